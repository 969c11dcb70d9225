#pragma once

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
#include "platform/api/geometrytypes.h"
#include "platform/api/image.h"
#include "render/viewtransform.h"

class CxDialog;
class Electrode;
class GroundCommit;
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
class M139View : public CmpLibraryView, public LayerView {
public:
    M139View(EditorHost& host, EditorWindow& window);
    ~M139View() override;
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

    // ---- View commands ----

    /// 1 plan, 2 X-Z, 3 Y-Z, 4 perspective: the model's saved projection of the type or a fitted
    /// one; 0 fits the current type (Zoom All).
    void SetViewType(int type);
    void SaveViewToModel();
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomRectangle();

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
    void OnGroundingSystemName();
    void OnMathModel();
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

    // ---- View hand-overs ----

    void OnExportDxf();
    void OnImportDxf();
    void OnImportBravkFile();
    void OnSoil();
    void OnCompositeLibrary();

    // ---- Composite placement (CmpLibraryView) ----

    int IsInsertionPending() const override;
    void BeginPendingInsertion(std::vector<std::unique_ptr<Electrode>> elements) override;
    /// The placing click of a pending composite: its origin goes under the cursor and its parts
    /// into the model as one undo step. False when none is pending.
    bool PlacePendingComposite(int x, int y);
    /// Drops a pending composite (right or middle click); false when none was pending.
    bool CancelPendingComposite();

    // Insertion

    /// The insertion form of a category (0 electrodes, 1 aerial, 2 reference, 4 civil).
    void ShowInsertForm(int category);
    /// A new element of the type waits for the placing click.
    void BeginInsertElement(int typeCode);
    /// The type of the last element inserted in this view, 0 before the first.
    int iLastInsertType = 0;

    // ---- State ----

    ViewTransform& Screen() { return m_screen; }
    const ViewTransform& Screen() const { return m_screen; }
    EditorViewState& State() { return m_state; }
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
    /// A layer selection changed the marks since the last repaint for the layer forms.
    bool m_layerSelectionChanged = false;
    platform::IntPoint m_anchor{};
    platform::IntPoint m_bandCorner{};
    double m_azimuthOffset = 0.0;
    double m_elevationOffset = 0.0;
    /// What the last pick knows of each picked element, for the drag that follows.
    std::map<const Electrode*, ElementEditState> m_edits;
    std::unique_ptr<GroundCommit> m_dragCommit;
    /// The open transformations form (it owns itself), or null.
    CxDialog* m_transformForm = nullptr;

    /// Parts of a composite waiting for their placing click.
    std::vector<std::unique_ptr<Electrode>> m_pendingComposite;

    std::optional<std::vector<std::int16_t>> m_logo;
    std::string m_titleImagePath;
    std::optional<platform::Image> m_titleImage;
};
