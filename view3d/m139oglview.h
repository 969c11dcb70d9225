#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "elements/editorviewstate.h"
#include "geometry/point3d.h"
#include "ground/layerforms.h"
#include "ground/modelobservation.h"
#include "platform/api/mousekeys.h"
#include "render/gldrawcontext.h"
#include "view3d/oglsettings.h"
#include "view3d/view3dhost.h"

class Electrode;
class GlRenderer;
namespace platform {
class Dc;
struct Image;
struct IntSize;
}  // namespace platform
class M139Data;
struct Scene3DSetup;

/// Key and button flags of the 3-D view's mouse messages.
namespace View3dKeys = platform::MouseKeys;

/// The rendered 3-D view of a study case's ground model without its window: camera, light, the
/// passes of a frame, picking, mouse and wheel, the rotation timer, the document message and the
/// view commands. The widget (view3d/ui) feeds it input, timer ticks and paints with its context
/// current; the document reaches it as its View3dHost. Every view keeps its own camera, model mode
/// and settings. User-interface thread only.
class M139OglView : public LayerView {
public:
    static constexpr int kTimerMilliseconds = 100;

    /// Reads the settings file; every new view shows all elements.
    M139OglView(View3dHost& host, View3dWindow& window);
    ~M139OglView() override;
    M139OglView(const M139OglView&) = delete;
    M139OglView& operator=(const M139OglView&) = delete;

    // ---- Model, window and settings ----

    /// Binds the model (null: none) and observes it (OnModelChange); the first attach fits the
    /// scene, then a camera stored in the model replaces the fitted one.
    void AttachGroundSystem(M139Data* model);
    /// A change of the attached model: the scene is drawn again (its element lists follow the
    /// model's revision).
    void OnModelChange(const ModelChange& change);
    void SetClientSize(int width, int height);
    /// "Grounding System 3-D View - Case: <case>": the 3-D view's own, so that the Window menu
    /// tells it from the editor of the same case.
    std::string GetTitleText() const;
    OglSettings& Settings() { return m_settings; }
    const OglSettings& Settings() const { return m_settings; }
    /// Back to the built-in settings, wire frame off and smooth surfaces on.
    void SetDefaultSettings();
    /// Writes the settings file (the window does so when it closes).
    bool WriteSettings() const;

    // ---- Drawing (the context current) ----

    /// One frame: scene set-up and every pass.
    void Paint();
    void SetUpScene();
    /// The element pass. Its drawing is recorded once and replayed while the model, the marks,
    /// the visibility and the draw context's values other than the camera angles stay the same:
    /// elements must draw the same whatever the camera (the plot frames, which read the angles,
    /// are drawn anew every frame).
    void DrawElements();
    /// The window's context was made anew: what was recorded in the old one is gone.
    void ForgetRecordedDrawing() { m_elementList = 0; }
    /// Deletes what was recorded; the context must be current.
    void DeleteRecordedDrawing();
    /// The plot frames' maps as surfaces, then, with the second frame pass, the planes of their
    /// permissible voltages.
    void DrawPlotFrames();
    void DrawSurfaces();
    /// The lightning protection cones and wedges of g_ShieldingAngle, translucent, while shown.
    void DrawShielding();
    void DrawDataRangeText();
    /// The renderer's fonts again after the text options changed; the context must be current.
    void RebuildFonts();

    // ---- Pictures: copies, bitmap files and prints ----

    /// The scene drawn in an off-screen context of width x height pixels (the client size follows
    /// the picture meanwhile), with the texts when `withText` (the font lists are built in that
    /// context too) and a white background when `white`. A null image when no context was made.
    platform::Image RenderPicture(int width, int height, bool withText, bool white);
    /// The size of a copy for the bitmap size choice (0, 1 or 2): 1, 2 or 4 times the client
    /// size, the width rounded up to a multiple of 4.
    platform::IntSize CopySize(int choice) const;
    /// Copy Drawing: asks the size through the host and puts the picture on the clipboard; false
    /// when cancelled or failed (then the clipboard is unchanged).
    bool CopyDrawing();
    /// Writes the picture at the client size, its width rounded up to a multiple of 4, as a BMP
    /// file; with `report` the result or the failure is shown.
    bool WriteBitmapFile(const std::string& path, bool report);
    /// Print to a Bitmap File: "<case base path>.BMP" beside the case; a case never stored asks
    /// where to write it.
    bool PrintToBitmapFile();
    /// Prints the picture fitted to 90 % of the page, white behind it, rendered in bands of 128
    /// rows so that a large page needs little memory; a preview context gets the picture at the
    /// client size, texts included, stretched. False when no context could be made.
    bool PrintPage(platform::Dc& dc);

    // ---- Recording ----

    /// Record to AVI: starts a film of this view beside the case (20 frames a second, the
    /// program's codec), or stops the one it records. A start that fails says why.
    void ToggleAviRecording();
    /// True while this view's frames go to the program's recorder.
    bool IsRecording() const { return m_recording; }
    /// After a frame was drawn (its context still current): hands it to the recorder. A failed
    /// write ends the recording, says why and clears the check mark.
    void RecordFrame();

    // ---- Scene geometry ----

    /// Box of the visible elements of pages 0 and 1, their ground level added; +inf/-inf when none.
    void GetModelExtent(Point3D& minimum, Point3D& maximum);
    /// Centre, radius, zoom and its limits from the model's box; nothing without a visible element.
    void FitSceneToModel();
    void RestoreCamera();
    void StoreCamera();
    double FieldOfView() const;
    /// The camera distance along z: focal length x zoom.
    double CameraDistance() const { return m_settings.dFocalLength * m_zoom; }

    // ---- Picking and selection ----

    /// The element under the client point, or null; the window's context is made current.
    Electrode* PickElementAt(int x, int y);
    void ClearSelection();
    /// Selects the visible elements of the layer.
    void SelectLayer(int layer);
    /// Layers...: opens the program's layers form on this view's model unless it is open.
    void OnLayers();

    // ---- The layer forms (LayerView) ----

    void RepaintForLayers() override { Repaint(); }
    void ClearLayerSelection() override { ClearSelection(); }
    /// The visible elements of the layer that may be edited: a locked layer's elements stay out
    /// of the selection that Delete and Cut reach.
    void SelectLayerForForm(int layer) override;

    // ---- Input ----

    void OnLButtonDown(int x, int y, int keys);
    void OnRButtonDown(int x, int y, int keys);
    void OnButtonUp();
    void OnMouseMove(int x, int y, int keys);
    void OnMouseWheel(int delta, int keys);
    void OnLButtonDblClk(int x, int y, int keys);
    void OnTimer();
    /// A message of another view of the document: target 6 sets continuous update; targets 0 and 2
    /// repaint; an editor's plot page and quantity (kPlotPageTarget) choose the plot frames shown.
    /// Changes of the model do not come this way (OnModelChange).
    void OnMmUpdateView(int target, int code);
    /// Shows the plot frames of an editor page (2 the plot frames) and plot quantity.
    void ShowPlotPage(int page, int quantity);

    // ---- Commands ----

    void ZoomIn();
    void ZoomOut();
    void ZoomPage();
    void ToggleWireFrame();
    void ToggleSmooth();
    void ToggleTimeDomain();
    void ToggleSecondFramePass();
    /// View Math Model: by the editor's mode, the grounding (1) or structural (2) model only, or all.
    void ToggleMathModel();
    void ToggleSpinRotation();
    void ToggleTiltRotation();
    void ToggleLightRotation();
    /// Surface Colors...: the bands of the plotted surfaces (switch, colours, voltages) in the
    /// ground model, changed as the form is used and given back on Cancel; nothing without a model
    /// or when the form cannot be loaded.
    void SurfaceColorsForm();

    // ---- Lightning (the case's analysis and the shielding-angle method) ----

    /// The lightning options form over the case's parameters; the case is marked changed on OK.
    void EditLightningOptions();
    /// Shows the shielding surfaces, clears them and opens the shielding options form, whose
    /// Apply runs the method over this view's case.
    void ShowShieldingAngle();
    void ToggleShieldingDisplay();
    void ClearShielding();
    /// Starts the rolling-sphere analysis of the case on its worker; the view repaints when it ends.
    void RunLightningAnalysis();
    /// The strike table (or plot) of the last analysis over the selected elements (all when none).
    void ShowStrikeTable();
    void ShowStrikePlot();
    /// Shows or hides the striking spheres of the elements with a striking factor above 1.
    void ToggleStrikeMarkers();

    // ---- State ----

    M139Data* Model() const { return m_model; }
    EditorViewState& ViewState() { return m_state; }
    GlDrawContext& DrawContext() { return m_draw; }
    double Radius() const { return m_radius; }
    const Point3D& Centre() const { return m_centre; }
    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom) { m_zoom = zoom; }
    double ZoomUpperLimit() const { return m_zoomUpper; }
    double ZoomLowerLimit() const { return m_zoomLower; }
    double Spin() const { return m_spin; }
    double Tilt() const { return m_tilt; }
    void SetAngles(double spin, double tilt) {
        m_spin = spin;
        m_tilt = tilt;
    }
    double PanX() const { return m_panX; }
    double PanY() const { return m_panY; }
    int DataIndex() const { return m_dataIndex; }
    void SetDataIndex(int index) { m_dataIndex = index; }
    bool IsSpinRotating() const { return m_spinRotation; }
    bool IsTiltRotating() const { return m_tiltRotation; }
    bool IsLightRotating() const { return m_lightRotation; }
    bool IsTimerRunning() const { return m_timerRunning; }
    bool IsSecondFramePass() const { return m_secondFramePass; }
    bool IsShieldingShown() const { return m_showShielding; }
    void ShowShielding(bool show) { m_showShielding = show; }
    bool IsContinuousUpdate() const { return m_continuousUpdate; }
    GlRenderer& Renderer() { return *m_renderer; }
    /// The camera and light of the next frame.
    Scene3DSetup SceneSetup() const;

private:
    /// Draws the passes of a picture into the current off-screen context.
    void DrawPicturePasses(bool withText);
    /// The model's surface colours and permissible voltages into the draw context.
    void TakeSurfaceSettings();
    template <typename Visit>
    void ForVisibleElements(bool plotFrames, Visit visit);
    /// The element pass drawn primitive by primitive; `only` (when given) picks the elements by
    /// index. `names` loads each element's index as its selection name, which picks need; a
    /// recording leaves them out, since a name between two elements splits the batches it merges.
    void DrawElementsNow(const std::vector<char>* only, bool names);
    /// The draw context's values and the spheres' screen size for the element pass.
    void PrepareElementPass();
    /// What the recorded element pass depends on.
    std::uint64_t ElementPassKey();
    /// The elements whose box, seen through the camera, may cover the client point.
    std::vector<char> ElementsNear(int x, int y);
    void ClampZoom();
    void ToggleRotation(bool& flag);
    void StartDrag(int x, int y);
    void Repaint() { m_window.Invalidate(); }

    View3dHost& m_host;
    View3dWindow& m_window;
    M139Data* m_model = nullptr;
    ModelObservation m_modelObservation;
    OglSettings m_settings;
    EditorViewState m_state;
    GlDrawContext m_draw;
    std::unique_ptr<GlRenderer> m_renderer;

    Point3D m_centre;
    double m_radius = 1.0;
    double m_zoom = -3.5355339059327378;
    double m_zoomUpper = 0.1;
    double m_zoomLower = -1.0;
    double m_spin = 0.0;
    double m_tilt = -60.0;
    double m_panX = 0.0;
    double m_panY = 0.0;
    int m_width = 1;
    int m_height = 1;

    int m_lastX = 0;
    int m_lastY = 0;
    bool m_rotateDrag = false;
    bool m_zoomDrag = false;
    bool m_panDrag = false;

    bool m_spinRotation = false;
    bool m_tiltRotation = false;
    bool m_lightRotation = false;
    bool m_timerRunning = false;

    int m_dataIndex = 0;
    bool m_secondFramePass = false;
    bool m_showShielding = false;
    bool m_continuousUpdate = false;
    bool m_rebuildPending = true;
    /// Lives as long as the view: what the view hands to forms and workers checks it first.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    bool m_recording = false;

    unsigned m_elementList = 0;
    std::uint64_t m_elementKey = 0;
};
