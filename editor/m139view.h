#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/editorcommands.h"
#include "editor/editorhost.h"
#include "elements/editorviewstate.h"
#include "elements/elementeditstate.h"
#include "ground/cmplibraryview.h"
#include "ground/layerforms.h"
#include "ground/modelobservation.h"
#include "platform/api/geometrytypes.h"
#include "platform/api/image.h"
#include "platform/api/mousekeys.h"
#include "render/viewtransform.h"

class CxDialog;
class Electrode;
class GroundCommit;
class GroundSolveRun;
class PlotUpdatePass;
struct PlotUpdateResult;
class M139Data;
class M139Slvr;

namespace platform {
class Dc;
struct DeviceCaps;
}  // namespace platform

/// Key and button flags of the mouse messages, values as the elements' DragTo reads them.
namespace MouseKeys = platform::MouseKeys;

/// The 2-D editor view of a study case without its window: the projection and zoom, the selection
/// by mode, picking, dragging with one undo step per drag, the rubber band, panning, the
/// perspective turn, the document message, the highlight flashing and the services every editing
/// command uses. The widget (editor/ui) feeds it input events, timer ticks and paints; the document
/// reaches it as its EditorHost. Several views may show one model: they share its element,
/// selection and undo lists and keep their own projection and interaction state.
/// User-interface thread only.
class M139View : public CmpLibraryView, public LayerView {
public:
    M139View(EditorHost& host, EditorWindow& window);
    /// Closes the view's forms and ends a drag; the node interfaces of the model take the groups
    /// found at them now (one undo step when one changes).
    ~M139View() override;
    M139View(const M139View&) = delete;
    M139View& operator=(const M139View&) = delete;

    // ---- Attachment and the document message ----

    /// Binds the view to the document's model (null: none) and its saved plan projection; the
    /// selection follows the elements' marks and the frame title the case. The view observes the
    /// model from then on (OnModelChange).
    void AttachGroundSystem(M139Data* model);
    /// A change of the attached model: the view repaints; after an undo, a redo or a file read,
    /// which replace element objects, it forgets what it knew of its picks and takes the
    /// selection from the elements' marks.
    void OnModelChange(const ModelChange& change);
    /// The window's client size in pixels; the projection reaches 2 pixels beyond every edge.
    void SetClientSize(int width, int height);
    /// A message of another view of the document: targets 0 and 2 act (codes 0 and 7 repaint, 1
    /// and 2 wait for the plot frames, 8 starts flashing, 9 rebuilds the selection, others are
    /// refused with a message and repaint); other targets belong to the case views and are ignored.
    /// Changes of the model do not come this way (OnModelChange).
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
    /// The page the drawing prints on: the program's page set-up, turned to the window's shape
    /// unless the user chose the orientation.
    platform::PageSetup PrintSetup() const;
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
    void ClearSelection() override;
    /// The selection becomes the marked elements, in list order.
    void RebuildSelection();
    /// The largest select group of all elements, 0 when none is above 0.
    int GetMaxSelectGroup() const;
    int GetMaxSelectGroup() override { return std::as_const(*this).GetMaxSelectGroup(); }
    /// Appends the visible elements of the layer that the view may edit to the selection: a locked
    /// layer's elements stay out of reach of Delete and Cut.
    void SelectLayerElements(int layer);
    /// Layers...: opens the program's layers form on the view's model unless it is open.
    void OnLayers();
    /// View Bill of Materials.
    void OnBillOfMaterials();

    // ---- The layer forms (LayerView) ----

    /// Repaints; after a layer selection the other views rebuild theirs too.
    void RepaintForLayers() override;
    void ClearLayerSelection() override;
    void SelectLayerForForm(int layer) override { SelectLayerElements(layer); }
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

    // Insertion
    /// The insertion form of a category (0 electrodes, 1 aerial, 2 reference, 3 plot objects,
    /// 4 civil).
    void ShowInsertForm(int category);
    /// A new element of the type waits for the placing click.
    void BeginInsertElement(int typeCode);

    // ---- Insertion (m139viewinsert.cpp) ----

    /// The placing click of the pending element: it joins the model selected alone as the step
    /// "Insert Element", and the drag that follows while the button is held belongs to that step.
    /// Nothing without a model or when the cursor has no model point (the element stays pending).
    void PlaceInsertElement(int x, int y);
    /// A further click of a vertex-by-vertex insertion: a vertex appended to the one selected
    /// element, dragged while the button is held; no undo step of its own.
    void AppendVertexAt(int x, int y);
    /// Hands the view the parts of a composite element (new, not in the model): they wait selected
    /// for the placing click, which puts the composite's model origin under the cursor.
    void BeginCompositePending(std::vector<std::unique_ptr<Electrode>> parts);
    /// The composite's parts moved under the cursor and added to the model as one step.
    void BeginCompositePlacement(int x, int y);
    /// The right button while a composite is pending: its parts are dropped.
    void DiscardCompositePending();
    Electrode* PendingInsertElement() const { return m_insertElement.get(); }
    bool IsCompositePending() const { return !m_compositeParts.empty(); }
    /// 1 one click, 2 two points, 3 vertex by vertex (clicks append vertices until the right button).
    int PlacementMode() const { return m_placementMode; }
    /// The type last chosen in the insertion form; none before the first (type 0, the node
    /// interface, is a type like any other).
    std::optional<int> LastInsertType() const { return m_lastInsertType; }
    // Callbacks of the insertion form.
    void OnInsertPickLayer(CxDialog& form);
    void OnInsertPickConductor(CxDialog& form);

    // ---- Edit Parameters (editparameters.cpp) ----

    /// A double click on the selection: one element opens its own form, several the common form.
    void EditParameters();
    /// Button 5 of the common form: every filled value applied to every selected element. The
    /// first Apply of a form records the undo step "Edit Parameters"; later ones join it. False
    /// (nothing set) after a message naming the first field whose text is not a number.
    bool ApplyCommonParameters(CxDialog& form);
    void OnCommonPickLayer(CxDialog& form);
    void OnCommonPickConductor(CxDialog& form);
    /// The colour dialog from button 4's colour; a chosen colour shows on the button with the
    /// caption "New Color", a cancelled dialog changes nothing.
    void OnCommonPickColor(CxDialog& form);

    // ---- View commands ----

    /// 1 plan, 2 X-Z, 3 Y-Z, 4 perspective: the model's saved projection of the type or a fitted
    /// one; 0 fits the current type (Zoom All).
    void SetViewType(int type);
    void SaveViewToModel();
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomRectangle();
    /// GPS Coordinates: the coordinate form, then on YES every unlocked reference point moved to its
    /// GPS position as one undo step.
    void OnGpsCoordinates();

    // ---- Commands of the menu, the toolbars and the keys ----

    /// How a command of the view shows (enabled, check mark); nullopt for a command the view does
    /// not handle, which the frame then routes on or greys.
    std::optional<EditorCommandState> QueryCommand(int id) const;
    /// Runs a command that QueryCommand answered for; false for any other.
    bool RunCommand(int id);

    // ---- Editing commands ----

    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditCopyPaste();
    void OnEditDelete();
    void OnEditUndo();
    void OnEditRedo();
    void OnEditRevert();
    void OnEditSelectAll();
    void OnAddVertex();
    void OnRemoveVertex();
    /// Turns the editable selected elements about the centre of their plan extent; positive
    /// degrees turn counter-clockwise (from +x towards +y), as one undo step.
    void RotateSelectionBy(double degrees);
    void OnExplode();
    void OnGroupElements();
    void OnUngroupElements();
    void OnMoveToBack();
    void OnMoveToFront();
    void OnClearHighlights();
    /// "Reset Rotations": every element's solid stands untilted again (rotation off, angles 0,
    /// axes X, Y, Z); repaints. No menu item reaches it.
    void OnResetRotations();
    void OnGroundingSystemName();
    void OnMathModel();
    /// All Crest Values: the strikes of every crest step, or of the last; only in the lightning mode.
    void OnAllCrestValues();
    /// Removes the surfaces of the shielding-angle method from every view.
    void OnClearShielding();
    /// Mode 1 to 5: on, or back to 0 when it was on.
    void OnSelectModeCommand(int mode);
    /// Inverts a snap switch (0 grid, 1 line, 2 vertex, 3 orthogonal) and speaks its name or "off".
    void OnSnapCommand(int snap);
    void OnLastInsertedElement();
    /// Moves a pasted element by the paste offset in the plane of the view.
    void OffsetPastedElement(Electrode& element);

    // ---- 2-D transformations form ----

    /// Scale & Rotate: opens the view's transformations form unless it is open.
    void OnScaleRotate();
    /// The form's values become the kept settings and the view forgets the form.
    void OnTransformFormClose(CxDialog& form);
    /// The centre of the editable selection into the form; with an empty selection a message
    /// unless `quiet`.
    void SelectionCentreToForm(bool quiet);
    /// The form's buttons: each acts on the editable selected elements as one undo step (Scale,
    /// Rotate and Translate one step per set of copies).
    void ScaleSelection();
    void RotateSelection();
    void TranslateSelection();
    /// Kind 1 mirrors about the vertical line through the form's centre, 2 the horizontal one.
    void ReflectSelection(int kind);
    void AlignSelectionToGrid();
    void OrthogonalizeSelection();
    /// Developer tool: removes the selected short two-point lines as one undo step.
    void ConvertShortLines();
    /// The open transformations form, or null.
    CxDialog* TransformForm() const { return m_transformForm; }

    // ---- Element substitution form (m139viewsubstitution.cpp) ----

    /// Element Substitution: opens the view's substitution form unless it is open.
    void OnElementSubstitution();
    /// The open form's values become the kept substitution settings.
    void ReadSubstitutionForm();
    /// Apply: the chosen option on the selection as one undo step (see the form's code).
    void ApplyElementSubstitution();
    /// Rows of selected single rods become steel post arrays in one undo step; the number of rods
    /// converted (0: nothing changed, the selection as it was).
    int ConvertRodsToPostArrays();
    /// Every cluster of elements on the settings' layer is replaced by a copy of the selection.
    void SubstituteLayerSymbols();
    /// The conductor picker on the form's conductor buttons; a choice goes to the settings at once.
    void OnSubstitutionPickConductor();
    /// The angle box is open only for rows along the angle.
    void OnSubstitutionAlignMode();
    /// The form's values are kept and the view forgets the form.
    void OnSubstitutionClose(CxDialog& form);
    /// The open substitution form, or null.
    CxDialog* SubstitutionForm() const { return m_substitutionForm; }

    // ---- View hand-overs ----

    void OnExportDxf();
    void OnImportDxf();
    void OnImportBravkFile();
    void OnSoil();
    void OnCompositeLibrary();

    // ---- Tools (m139viewtools.cpp) ----

    /// Model Options: the solver's options forms (a message without a host record); EDIT mode only.
    void OnModelOptions();
    /// The point-to-point impedance form of the solved system.
    void OnPointToPointImpedance();
    /// The maximum conductor current report of the solved system; its markers go when it closes.
    void OnMaxConductorCurrent();
    /// True while the case holds a solution (M139Data::Solution) and no solve or plot update runs.
    bool HasSolution() const;
    /// True in the program's EDIT mode, where the ground model's options may change.
    static bool InEditMode();

    // ---- Composite placement (CmpLibraryView) ----

    int IsInsertionPending() const override;
    void BeginPendingInsertion(std::vector<std::unique_ptr<Electrode>> elements) override;

    // ---- Plot pages (m139viewplots.cpp) ----

    /// Page 1 the ground system, 2 the plot frames, 3 the profile lines; false for other pages.
    bool SetCurrentPage(int page);
    /// The quantity the frames map (PlotQuantity 0 to 4); false for other values.
    bool SetPlotQuantity(int quantity);
    /// Starts the plot-update pass over the visible frames that lack a map of the quantity from the
    /// case's solution (M139Data::Solution) and the visible report elements (earth current frames,
    /// profile lines), which it computes every time. A model without a solution is first solved on
    /// a worker with the case's fault current (GroundSolveRun), and the pass follows when the
    /// solution is there; a solution of another fault current is scaled to it.
    void UpdatePlotFrames();
    /// Stops a running solution or pass; the frame the pass was computing gets no map.
    void StopPlotUpdate();
    /// True while the solution of Update Plots or the plot-update pass runs.
    bool PlotUpdateRunning() const;
    /// The case's fault current form, refused while a run is busy; the case's solution is scaled to
    /// a new current at once (no solve), and every map computed with the old one is out of date.
    void OnFaultCurrent();
    /// Frees the maps of the frames that take the current quantity.
    void InvalidatePlotGrids();
    /// On pages 2 and 3: the value of the visible map under the cursor in the status bar.
    bool ShowPlotValueAt(int x, int y);
    /// On the plot page (2): starts the insertion of a rectangular plot frame, drawn by the next
    /// press and drag from corner to corner; elsewhere a status text and nothing. True when one is
    /// pending.
    bool InsertPlotFrame();
    /// On the profile page (3): starts the insertion of a voltage profile line, placed by the
    /// next click and drag; elsewhere a status text and nothing. True when one is pending.
    bool InsertProfileLine();
    /// Insert > Plot Object: on the plot and profile pages the insertion form of the plot objects,
    /// whose chosen type each class then places by the mouse (a polygonal frame vertex by vertex,
    /// ended by the right button); elsewhere a status text.
    void OnInsertPlotObject();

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
    /// Whether an element may be inserted on the current page: page `page` shows and no
    /// computation reads the model; else false, with `refusal` in the status bar off that page.
    bool CanInsertOnPage(int page, const char* refusal);
    /// Undo or redo (`step`) on the model, when no computation reads it; pending edits are dropped.
    void StepEditHistory(void (M139Data::*step)());
    /// The other views, the frame title and the picture follow a new page or plot quantity.
    void OnPlotPageChanged();
    std::string ModeStatusText(Electrode& element) const;
    bool MatchesByMode(Electrode& a, Electrode& b) const;
    /// Every view of the document repaints: for what the model does not announce (selection
    /// marks, a drag inside an insertion step, the math-model switch, the shielding).
    void RepaintAllViews();
    void PushDrag();
    /// The closing view's re-grouping of the node interfaces to the groups found at them now.
    void RegroupNodeInterfaces();
    EditorWindow::Cursor ModeCursor() const;
    void StartPanOrRotate(int x, int y, bool rotate);
    /// Stages the removal of a selected or listed element: the others' references to it go, and
    /// it leaves the selection and the pick records.
    void StageRemoval(GroundCommit& commit, Electrode& element);
    /// Pushes a commit as one step and tells the views; empty commits record nothing.
    void PushEdit(GroundCommit& commit, const std::string& text);
    void MoveSelection(bool toBack);
    /// The selected elements the view may edit, in selection order.
    std::vector<Electrode*> EditableSelection();
    /// True (after the message unless `quiet`) when nothing is selected.
    bool RefuseEmptySelection(bool quiet);
    /// One undo step `text` applying the operation to every editable selected element.
    void TransformEditableSelection(const std::string& text,
                                    const std::function<void(Electrode&)>& operation);
    /// The same, or by the form's copy count that many sets of transformed copies, one step each.
    void TransformWithCopies(const std::string& text, const std::function<void(Electrode&)>& operation);
    template <typename Test>
    auto AtGroundLevel(const Electrode& element, Test test);
    /// The grid steps of the projection (x, y, z; 0 for an axis the view does not show) that
    /// drags round to when grid snapping is on.
    Point3D GridSteps() const;
    /// The snaps measure in the plane the view shows (see EditorViewState::iSnapPlane).
    void TakeSnapPlane();
    /// True when a click at the point hits an element the view may edit.
    bool HitsEditableElement(int x, int y);
    /// A right click: the element under the cursor is picked unless it is selected already, then
    /// the window shows the view's menu.
    void OpenContextMenu(int x, int y);
    /// Where a placing click puts a new element or vertex: the model point the line or vertex snap
    /// finds near the cursor, else with grid snapping on the nearest grid point, else the cursor.
    Point3D SnapPlacementPoint(const Point3D& cursor);
    /// The insertion clicks of a left press (composite, pending element, vertex); true when used.
    bool HandleInsertionClick(int x, int y);
    /// The right press of an insertion: ends a vertex-by-vertex insertion or drops a composite;
    /// true when used.
    bool HandleInsertionRightClick();
    /// After a release: the model hears of a drag that reshaped a just-inserted element.
    void EndInsertionDrag();
    /// True when the newest undo step is still the one this view recorded at `revision`.
    /// The first move of the drag that places a vertex-by-vertex element: a second vertex at the
    /// first one, dragged from then on.
    void PullOutFirstSegment();
    bool IsOwnNewestStep(std::uint64_t revision) const;
    void OnPlotUpdateDone(const PlotUpdateResult& result);
    /// The completion of the solution of Update Plots: its figures in the status field, then the pass.
    void OnSolveDone(bool solved);
    /// "Ground Resistance = ..., GPR = ..." of the case's solution; empty without one.
    std::string SolutionText() const;
    /// Gives the maps of the frames shown their common range.
    void ShareShownRange();

    EditorHost& m_host;
    EditorWindow& m_window;
    M139Data* m_model = nullptr;
    ModelObservation m_modelObservation;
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
    /// A layer selection changed the marks since the last repaint for the layer forms.
    bool m_layerSelectionChanged = false;
    platform::IntPoint m_anchor{};
    /// Where the right button went down, while its press may still end as a click.
    std::optional<platform::IntPoint> m_rightClick;
    platform::IntPoint m_bandCorner{};
    double m_azimuthOffset = 0.0;
    double m_elevationOffset = 0.0;
    /// What the last pick knows of each picked element, for the drag that follows.
    std::map<const Electrode*, ElementEditState> m_edits;
    std::unique_ptr<GroundCommit> m_dragCommit;
    /// The open transformations form (it owns itself), or null.
    CxDialog* m_transformForm = nullptr;
    /// The open substitution form (it owns itself), or null.
    CxDialog* m_substitutionForm = nullptr;

    /// The element waiting for its placing click; the view owns it until then.
    std::unique_ptr<Electrode> m_insertElement;
    std::vector<std::unique_ptr<Electrode>> m_compositeParts;
    int m_placementMode = 1;
    std::optional<int> m_lastInsertType;
    /// While the button that placed an element is held, drags reshape it within its insertion step.
    bool m_insertDragging = false;
    bool m_insertDragMoved = false;
    /// The model revision right after this view's last insertion or Edit Parameters step.
    std::uint64_t m_ownStepRevision = 0;
    /// The common form's Apply has recorded its step (once per opening).
    bool m_commonStepRecorded = false;

    std::optional<std::vector<std::int16_t>> m_logo;
    std::string m_titleImagePath;
    std::optional<platform::Image> m_titleImage;
    std::unique_ptr<GroundSolveRun> m_solveRun;
    /// Last member: stopped first when the view goes away.
    std::unique_ptr<PlotUpdatePass> m_plotPass;
};
