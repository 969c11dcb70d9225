#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/editorhost.h"
#include "elements/editorviewstate.h"
#include "elements/elementeditstate.h"
#include "platform/api/geometrytypes.h"
#include "platform/api/image.h"
#include "render/viewtransform.h"

class Electrode;
class GroundCommit;
class PlotUpdatePass;
struct PlotUpdateResult;
class M139Data;
class M139Slvr;

namespace platform {
class Dc;
struct DeviceCaps;
}  // namespace platform

/// Key and button flags of the mouse messages, values as the elements' DragTo reads them.
namespace MouseKeys {
inline constexpr int kLeftButton = 0x1;
inline constexpr int kRightButton = 0x2;
inline constexpr int kShift = 0x4;
inline constexpr int kControl = 0x8;
inline constexpr int kMiddleButton = 0x10;
}  // namespace MouseKeys

/// The 2-D editor view of a study case without its window: the projection and zoom, the selection
/// by mode, picking, dragging with one undo step per drag, the rubber band, panning, the
/// perspective turn, the document message, the highlight flashing and the services every editing
/// command uses. The widget (editor/ui) feeds it input events, timer ticks and paints; the document
/// reaches it as its EditorHost. Several views may show one model: they share its element,
/// selection and undo lists and keep their own projection and interaction state.
/// User-interface thread only.
class M139View {
public:
    M139View(EditorHost& host, EditorWindow& window);
    ~M139View();
    M139View(const M139View&) = delete;
    M139View& operator=(const M139View&) = delete;

    // ---- Attachment and the document message ----

    /// Binds the view to the document's model (null: none) and its saved plan projection; the
    /// selection follows the elements' marks and the frame title the case.
    void AttachGroundSystem(M139Data* model);
    /// The window's client size in pixels; the projection reaches 2 pixels beyond every edge.
    void SetClientSize(int width, int height);
    /// The document message: targets 0 and 2 act (codes 0 and 7 repaint, 1 and 2 wait for the plot
    /// frames, 8 starts flashing, 9 rebuilds the selection, others are refused with a message and
    /// repaint); other targets belong to the case views and are ignored.
    void OnMmUpdateView(int target, int code);
    /// "Grounding System - Case: <case>".
    std::string BuildFrameTitle() const;

    // ---- Drawing ----

    /// Paints the window's picture: nothing while a printer draws.
    void OnDraw(platform::Dc& dc);
    /// The picture into any context with any projection (print and copy use it).
    void DrawGroundSystem(platform::Dc& dc, ViewTransform& view);
    /// One printed page on a printer context: the window's picture scaled into the page. False
    /// after "Print Setup Error in M139View::OnBeginPrinting()" when the window has no client area.
    bool PrintPage(platform::Dc& dc);
    /// Print (with the printer dialog) or its preview, and print to a PDF file without asking;
    /// true when printed.
    bool OnFilePrint(bool preview = false);
    bool PrintToPdf(const std::string& path);
    /// The selection or zoom band while one is dragged.
    std::optional<platform::IntRect> Band() const;

    // ---- Flashing ----

    void StartFlashTimer();
    /// Clear Highlights: the timer stops.
    void StopFlashTimer();
    bool IsFlashing() const { return m_flashing; }
    /// A tick: the shared phase advances and the window repaints with the highlighted elements in
    /// the phase's colours.
    void OnFlashTimer();
    /// Draws the highlighted visible elements in the colours of the current phase.
    void FlashHighlights(platform::Dc& dc);

    // ---- Services of the editing commands ----

    /// A commit over the selected elements, each already kept for undo, for a command that changes
    /// them (push it with the step's text); null with an empty selection, and null with a status
    /// text while a computation reads the model. Clears the drag start.
    std::unique_ptr<GroundCommit> BeginSelectionEdit();
    /// Removes the element (and the references of the others to it) as one undo step `text`; an
    /// element that is not in the list is left alone. 1 when it was removed.
    int DeleteElement(Electrode* element, const std::string& text = "Delete");
    /// Position in the element list, -1 when absent.
    int FindElementIndex(const Electrode* element) const;
    void ClearSelection();
    /// The selection becomes the marked elements, in list order.
    void RebuildSelection();
    /// The largest select group of all elements, 0 when none is above 0.
    int GetMaxSelectGroup() const;
    /// Appends the visible elements of the layer to the selection.
    void SelectLayerElements(int layer);
    void ClearStatusPane();
    void MarkModified();

    // ---- Mouse ----

    void OnLButtonDown(int x, int y, int keys);
    void OnLButtonUp(int x, int y, int keys);
    void OnLButtonDblClk(int x, int y, int keys);
    void OnRButtonDown(int x, int y, int keys);
    void OnRButtonUp(int x, int y, int keys);
    void OnRButtonDblClk(int x, int y, int keys);
    void OnMButtonDown(int x, int y, int keys);
    void OnMButtonUp(int x, int y, int keys);
    void OnMouseMove(int x, int y, int keys);
    void OnMouseWheel(int x, int y, int delta, int keys);

    int PickElement(int x, int y);
    int ToggleElementAt(int x, int y);
    void ExtendSelectionByMode();
    void BeginDragSelection(int x, int y, int vertexFlag);
    void DragSelection(int x, int y, int keys);
    int SelectInRectangle(int x, int y);
    void ZoomToRectangle(int x, int y);
    /// The coordinates text of the cursor ("x=12.50, z=-0.50, (m)"), also shown in the dialog bar.
    std::string ShowCursorPosition(int x, int y);

    // ---- View commands ----

    /// 1 plan, 2 X-Z, 3 Y-Z, 4 perspective: the model's saved projection of the type or a fitted
    /// one; 0 fits the current type (Zoom All).
    void SetViewType(int type);
    void SaveViewToModel();
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomRectangle();

    // ---- Plot pages (m139viewplots.cpp) ----

    /// Page 1 the ground system, 2 the plot frames, 3 the profile lines; false for other pages.
    bool SetCurrentPage(int page);
    /// The quantity the frames map (PlotQuantity 0 to 4); false for other values.
    bool SetPlotQuantity(int quantity);
    /// Starts the plot-update pass over the visible frames that lack a map of the quantity.
    void UpdatePlotFrames();
    /// Stops a running pass; the frame it was computing gets no map.
    void StopPlotUpdate();
    bool PlotUpdateRunning() const;
    /// Frees the maps of the frames that take the current quantity.
    void InvalidatePlotGrids();
    /// On pages 2 and 3: the value of the visible map under the cursor in the status bar.
    bool ShowPlotValueAt(int x, int y);
    /// On the plot page: a rectangular plot frame over the middle of the window, selected, as one
    /// undo step; elsewhere a status text and nothing.
    Electrode* InsertPlotFrame();

    // ---- State ----

    ViewTransform& Screen() { return m_screen; }
    const ViewTransform& Screen() const { return m_screen; }
    EditorViewState& State() { return m_state; }
    const EditorViewState& State() const { return m_state; }
    M139Data* Model() const { return m_model; }
    EditorHost& Host() const { return m_host; }
    int SelectMode() const { return m_state.iSelectMode; }
    void SetSelectMode(int mode) { m_state.iSelectMode = mode; }
    bool IsDragging() const { return m_dragCommit != nullptr; }
    bool IsZoomRectMode() const { return m_zoomRectMode; }
    /// The title-box picture the drawing uses: null for the text box, an empty picture when the
    /// model's picture could not be loaded (said once per path).
    const platform::Image* TitleImage();

private:
    /// A status text when a computation reads the model; true then.
    bool RefuseWhileBusy() const;
    std::string ModeStatusText(Electrode& element) const;
    bool MatchesByMode(Electrode& a, Electrode& b) const;
    void NotifyViews();
    void PushDrag();
    EditorWindow::Cursor ModeCursor() const;
    void StartPanOrRotate(int x, int y, bool rotate);
    template <typename Test>
    auto AtGroundLevel(const Electrode& element, Test test);
    void OnPlotUpdateDone(const PlotUpdateResult& result);

    EditorHost& m_host;
    EditorWindow& m_window;
    M139Data* m_model = nullptr;
    M139Slvr* m_solver = nullptr;
    ViewTransform m_screen;
    EditorViewState m_state;
    int m_clientWidth = 0;
    int m_clientHeight = 0;

    bool m_zoomRectMode = false;
    bool m_panning = false;
    bool m_rotating = false;
    bool m_rubberBand = false;
    bool m_buttonDown = false;
    bool m_dragStart = false;
    bool m_flashing = false;
    bool m_flashPending = false;
    platform::IntPoint m_anchor{};
    platform::IntPoint m_bandCorner{};
    double m_azimuthOffset = 0.0;
    double m_elevationOffset = 0.0;
    /// What the last pick knows of each picked element, for the drag that follows.
    std::map<const Electrode*, ElementEditState> m_edits;
    std::unique_ptr<GroundCommit> m_dragCommit;

    std::optional<std::vector<std::int16_t>> m_logo;
    std::string m_titleImagePath;
    std::optional<platform::Image> m_titleImage;
    /// Last member: stopped first when the view goes away.
    std::unique_ptr<PlotUpdatePass> m_plotPass;
};
