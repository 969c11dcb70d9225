/*
 * Runs one editor window onto a ground model: mouse, timer, printer and document messages become
 * changes of a projection, of a selection and of undoable commits, and the result is painted or
 * printed. The projection m_screen is the hub, since picking, dragging, zooming and painting
 * convert through it, and its state for a view type is kept in the model when the type changes.
 * The selection is held twice in the model, as iSelected on the elements and as the list
 * vSelection, while the drag state of picked elements stays in this view's m_edits. A left-button
 * drag takes three messages in order: the press picks and prepares, the first move opens the
 * commit, the release pushes it. The global flag g_bBusy means that a computation is reading the
 * model, and drags and deletions are refused while it is set.
 */
#include "editor/m139view.h"

#include <algorithm>
#include <cmath>

#include "common/cformat.h"
#include "common/elementdefaults.h"
#include "common/folders.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/numberformat.h"
#include "common/programsettings.h"
#include "common/statustext.h"
#include "editor/editorglobals.h"
#include "editor/editorswitches.h"
#include "editor/groundsolverun.h"
#include "editor/groundsystemdrawing.h"
#include "editor/plotupdatepass.h"
#include "editor/printlayout.h"
#include "editor/viewfit.h"
#include "elements/electrode.h"
#include "elements/grd_ge00.h"
#include "elements/grd_path.h"
#include "elements/groundlayer.h"
#include "forms/cxdialog.h"
#include "geometry/point3d.h"
#include "ground/ccmplibrary.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "platform/api/dc.h"
#include "platform/api/printing.h"
#include "platform/api/services.h"
#include "render/vectorglyph.h"
#include "solver/voltagegrid.h"

namespace {

// OnFlashTimer alternates two phases, so one flashing view needs two ticks, one second, for a full
// cycle.
constexpr int kFlashMilliseconds = 500;
/// Larger title-box pictures are refused: they would take more memory than a drawing is worth.
constexpr long long kMaxTitleImagePixels = 64LL * 1024 * 1024;
constexpr char kBusyText[] = "The ground model is in use by a computation: wait until it ends";
constexpr char kRegroupStep[] = "Node Interface Groups";
/// A right button that moves no farther than this before its release clicked rather than panned.
constexpr int kClickSlopPixels = 3;

}  // namespace

M139View::M139View(EditorHost& host, EditorWindow& window) : m_host(host), m_window(window) {
    // m_logo is tested before it is used: when it holds nothing, the drawing goes on with an empty
    // glyph, which means no logo.
    m_logo = LoadVectorGlyphFile(GetFactoryDataDir() + "Ziv_Logo.vic");
    // Every new editor view shows all elements.
    g_EditorViews.modelMode = 0;
}

// Takes the view apart in a fixed order: the model's notifications end first, then forms close
// while the view can still answer them, and the model is tidied last. The cut-short drag is pushed
// before the node groups are searched, so the undo list holds the move first and the regrouping
// that follows from it as a second step.
M139View::~M139View() {
    // What the closing view still changes (a drag cut short, the node groups) is for the others.
    m_modelObservation.Reset();
    DiscardCompositePending();
    // OnLayers hands this form a reference to the view, which must not outlive the view.
    g_LayersForm.Unregister(*this);
    // Open transformations and substitution forms close as with OK, which keeps their values.
    if (m_transformForm != nullptr)
        m_transformForm->CloseWithOK();
    if (m_substitutionForm != nullptr)
        m_substitutionForm->CloseWithOK();
    // The library is global and may be working for another view: it is closed and its pointers are
    // cleared only when they name this one.
    if (g_CmpLibrary.pView == this) {
        g_CmpLibrary.CloseLibraryDialog();
        g_CmpLibrary.pView = nullptr;
        g_CmpLibrary.pM139Data = nullptr;
    }
    // A drag cut short by the window closing keeps what it moved.
    if (m_dragCommit)
        PushDrag();
    // Composite parts still waiting must not stay in the model's selection.
    DiscardCompositePending();
    RegroupNodeInterfaces();
}

void M139View::RegroupNodeInterfaces() {
    // A computation reads the model: the groups are searched again at the next closing.
    if (m_model == nullptr || g_bBusy.load())
        return;
    // Conductors moved or renamed while the view was open: every node interface takes the group
    // of the element nearest to it now, as one undo step (none when every group holds).
    GroundCommit commit(*m_model);
    for (Electrode* element : m_model->Elements()) {
        auto* node = dynamic_cast<GRD_GE00*>(element);
        if (node == nullptr)
            continue;
        // When no nearest group is found the name falls back to the empty string, so a node that
        // still carries an old group name loses it.
        std::string group = node->NearestGroup().value_or(std::string());
        if (group == node->sGroup)
            continue;
        // The element is registered with the commit before it is changed, because the commit has
        // to know the old group to undo it. Nodes whose group already holds are not registered at
        // all.
        commit.Modify(*node);
        node->sGroup = std::move(group);
    }
    commit.Push(kRegroupStep);
}

// ---- Attachment and the document message ----

void M139View::AttachGroundSystem(M139Data* model) {
    // What waits for a placing click belongs to the model it was made for.
    DiscardCompositePending();
    m_insertElement.reset();
    m_placementMode = 1;
    m_model = model;
    // The callback captures this view, so the observation must end before the view does, which is
    // why the destructor resets it first. Without a model an empty observation takes the place of
    // the old one.
    m_modelObservation =
        model != nullptr
            ? ModelObservation(*model, [this](const ModelChange& change) { OnModelChange(change); })
            : ModelObservation();
    m_solver = m_host.Solver();
    if (m_model != nullptr) {
        // Index 0 belongs to projection 1, the plan. This is a copy: panning and zooming here
        // reach the model only through SaveViewToModel. If the stored scale is still 0,
        // DrawGroundSystem fits the view at its first picture.
        m_screen = m_model->projections[0];
        m_screen.iProjection = 1;
    }
    m_screen.iOutputFlag = 0;
    // The copied projection brought its own client rectangle along, so the size of this window is
    // put back over it.
    SetClientSize(m_clientWidth, m_clientHeight);
    RebuildSelection();
    m_window.Invalidate();
    m_window.SetFrameTitle(BuildFrameTitle());
}

// Keeps the true size apart from the drawing rectangle, which reaches two pixels past each edge: a
// window of 800 by 600 gives {-2, -2, 802, 602}. Calculations that need the window's centre or
// extent must use m_clientWidth and m_clientHeight. The clip rectangle is set again after each
// change of rcClient.
void M139View::SetClientSize(int width, int height) {
    m_clientWidth = width;
    m_clientHeight = height;
    m_screen.rcClient = {-2, -2, width + 2, height + 2};
    m_screen.SetClipRect();
}

// Answers a document message meant for target 0 or 2 and ignores other targets. Codes 0 and 7 ask
// for nothing but a repaint, and an unknown code is reported and then repainted as well.
void M139View::OnMmUpdateView(int target, int code) {
    if (target != 0 && target != 2)
        return;
    // During a computation the code is dropped, not kept for later; the window is still repainted.
    if (!g_bBusy.load()) {
        switch (code) {
            case 0:
            case 7:
                break;
            case 1:
                InvalidatePlotGrids();
                break;
            case 2:
                UpdatePlotFrames();
                break;
            case 8:
                StartFlashTimer();
                break;
            case 9:
                RebuildSelection();
                break;
            default:
                KyrMessageBox("Invalid kode in M139View-OnMmUpdateView(...)");
                break;
        }
    }
    m_window.Invalidate();
    m_window.UpdateNow();
}

void M139View::OnModelChange(const ModelChange& change) {
    if (change.kind == ModelChange::Kind::Undo || change.kind == ModelChange::Kind::Redo ||
        change.kind == ModelChange::Kind::Replaced) {
        // Both m_edits and vSelection hold element pointers, which cannot be relied on after an
        // undo, a redo or a replacement. The drag states are dropped and the list is built again
        // from the elements now in the model; other kinds of change need only the repaint.
        m_edits.clear();
        RebuildSelection();
    }
    m_window.Invalidate();
    m_window.UpdateNow();
}

// Builds the caption that also names print, preview and PDF jobs. For a case "Yard" on page 2 with
// the quantity title "Touch" it reads "Grounding System - Case: Yard - Plot Page: Touch"; an empty
// quantity title leaves out the colon and what follows.
std::string M139View::BuildFrameTitle() const {
    std::string title = "Grounding System - Case: " + m_host.CaseName();
    // The plot pages name themselves, and the plot page the quantity its frames map.
    if (m_state.iCurrentPage == 2) {
        title += " - Plot Page";
        if (const std::string quantity = PlotQuantityTitle(m_state.iPlotQuantity); !quantity.empty())
            title += ": " + quantity;
    } else if (m_state.iCurrentPage == 3) {
        title += " - Profile Page";
    }
    return title;
}

// ---- Drawing ----

const platform::Image* M139View::TitleImage() {
    if (m_model == nullptr || !m_model->iUseTitleBoxImage)
        return nullptr;
    // The picture is cached by its path. A failed load is cached too, as an empty picture, so the
    // message box appears once and not at each repaint; the file is read again only after the path
    // in the model changes.
    if (!m_titleImage || m_titleImagePath != m_model->sTitleBoxImagePath) {
        m_titleImagePath = m_model->sTitleBoxImagePath;
        std::optional<platform::Image> image = platform::GetImageCodec().Load(m_titleImagePath);
        // The width is widened before the multiplication so that the product cannot overflow 32
        // bits. The limit is 67,108,864 pixels: 8192 by 8192 is just accepted, 8192 by 8193 is
        // refused.
        if (image && !image->IsNull() &&
            static_cast<long long>(image->width) * image->height <= kMaxTitleImagePixels) {
            m_titleImage = std::move(image);
        } else {
            // Said once for the path: the frame and the scale bar are drawn without the box.
            m_titleImage = platform::Image{};
            KyrMessageBox("The title box picture cannot be used (missing, damaged or too large):\r\n" +
                          m_titleImagePath);
        }
    }
    // The pointer leads into this view's cache and holds only until another path is loaded, so the
    // caller should use it for the current drawing and not keep it.
    return &*m_titleImage;
}

// Common path of the window and the printer: fits an unfitted projection, gathers what the drawing
// reads and passes it on. The sources point at members of this view and are used for this one
// call.
void M139View::DrawGroundSystem(platform::Dc& dc, ViewTransform& view) {
    // Written as a negation so that a scale that is not a number is fitted too, as zero and
    // negative scales are.
    if (!(view.dScale > 0.0)) {
        // A fresh view: the plan fitted to the drawing before its first picture.
        view.iProjection = 1;
        // The window's own client size; another projection (a print, a copy) fits its rectangle.
        const bool screen = &view == &m_screen;
        editor::FitView(view, m_model, m_state, screen ? m_clientWidth : view.rcClient.right,
                        screen ? m_clientHeight : view.rcClient.bottom);
    }
    // "Math Model" holds for every view: a view drawn after the switch follows it.
    m_state.iModelMode = g_EditorViews.modelMode;
    editor::DrawingSources sources;
    sources.model = m_model;
    sources.solver = m_solver;
    sources.state = &m_state;
    if (m_logo)
        sources.logo = *m_logo;
    sources.titleImage = TitleImage();
    sources.showTitleBlock = g_DrawingFrame != 0;
    editor::DrawGroundSystem(dc, view, sources);
}

// Paints in layers: the whole picture, then the flashing elements over it, then the rubber band on
// top. Nothing is painted while a page is being printed.
void M139View::OnDraw(platform::Dc& dc) {
    if (g_EditorViews.printing) {
        SetStatusText("Printing...");
        return;
    }
    m_screen.rcClient = {-2, -2, m_clientWidth + 2, m_clientHeight + 2};
    m_screen.SetClipRect();
    DrawGroundSystem(dc, m_screen);
    // Only a repaint that a timer tick asked for draws the flash. The flag is cleared before
    // drawing, so one tick gives one flash and later repaints show the normal colours.
    if (m_flashPending) {
        m_flashPending = false;
        FlashHighlights(dc);
    }
    // The null brush leaves the inside of the band unfilled, so the drawing under it stays
    // visible.
    if (const auto band = Band()) {
        dc.SelectPen({platform::PenStyle::Dot, 0, 0});
        dc.SelectBrush({platform::BrushStyle::Null, 0});
        dc.Rectangle(*band);
    }
}

// Draws one page with a projection derived from the window's, so that the paper has its own scale
// and origin. The printing flag goes up only once that projection exists: after a setup error the
// function returns with the flag still clear and the window goes on painting.
bool M139View::PrintPage(platform::Dc& dc) {
    const platform::DeviceCaps caps = dc.GetDeviceCaps();
    std::optional<ViewTransform> print = editor::PrintProjection(m_screen, caps, g_DrawingFrame != 0);
    if (!print) {
        KyrMessageBox("Print Setup Error in M139View::OnBeginPrinting()");
        return false;
    }
    // A repaint of the window while the printer draws paints nothing.
    g_EditorViews.printing = 1;
    // Lines drawn one pixel wide on the screen print at the printed line weight.
    dc.SetMinimumPenWidth(print->iPenWidth);
    DrawGroundSystem(dc, *print);
    // The minimum width is a state of the device context, so it is taken back to 0 after the
    // drawing, as the printing flag is.
    dc.SetMinimumPenWidth(0);
    g_EditorViews.printing = 0;
    return true;
}

// Only a local copy of the host's page setup is turned. A square window, say 700 by 700, is not
// wider than tall and so gets a portrait page.
platform::PageSetup M139View::PrintSetup() const {
    platform::PageSetup setup = m_host.PrintPageSetup();
    // The window's picture is printed whole: unless the user chose, a wide window fills a
    // landscape page and a tall one a portrait page.
    if (!setup.orientationChosen)
        setup.orientation = m_clientWidth > m_clientHeight ? platform::PageOrientation::Landscape
                                                           : platform::PageOrientation::Portrait;
    return setup;
}

bool M139View::OnFilePrint(bool preview) {
    const auto page = [this](platform::Dc& dc, int) {
        PrintPage(dc);
        return false;  // one page
    };
    platform::Printing& printing = platform::GetPrinting();
    return preview ? printing.Preview(BuildFrameTitle(), PrintSetup(), page)
                   : printing.Print(BuildFrameTitle(), PrintSetup(), page);
}

// The page callback can only tell whether another page follows, so the success of PrintPage is
// carried out through a captured variable. A file that was written but whose page could not be
// drawn counts as a failure.
bool M139View::PrintToPdf(const std::string& path) {
    bool printed = false;
    const bool written =
        platform::GetPrinting().PrintToPdf(path, BuildFrameTitle(), PrintSetup(), [&](platform::Dc& dc, int) {
            printed = PrintPage(dc);
            return false;
        });
    return written && printed;
}

// Puts the two corners in order, since the user may drag in any direction, and adds a pixel at the
// right and bottom. Anchor (50, 80) and corner (20, 100) give {20, 80, 51, 101}; a band that has
// not moved yet is one pixel in size instead of empty.
std::optional<platform::IntRect> M139View::Band() const {
    if (!m_rubberBand)
        return std::nullopt;
    return platform::IntRect{std::min(m_anchor.x, m_bandCorner.x), std::min(m_anchor.y, m_bandCorner.y),
                             std::max(m_anchor.x, m_bandCorner.x) + 1,
                             std::max(m_anchor.y, m_bandCorner.y) + 1};
}

// ---- Flashing ----

void M139View::StartFlashTimer() {
    // A second request while the view is flashing is ignored, so repeated messages do not start
    // the interval over.
    if (m_flashing)
        return;
    m_flashing = true;
    m_window.StartTimer(kFlashMilliseconds);
}

void M139View::StopFlashTimer() {
    m_flashing = false;
    m_window.StopTimer();
}

// A tick that still arrives after StopFlashTimer is dropped. Otherwise the phase runs 1, 2, 1, 2,
// with 0 leading to 1, and the painting is left to OnDraw through m_flashPending, because the
// device context is available there.
void M139View::OnFlashTimer() {
    if (!m_flashing)
        return;
    // One phase for all editor views: each tick of any of them moves it on.
    g_EditorViews.flashPhase = g_EditorViews.flashPhase + 1 > 2 ? 1 : g_EditorViews.flashPhase + 1;
    m_flashPending = true;
    m_window.UpdateNow();
}

// Draws the visible highlighted elements once more in the colours of the current phase, over the
// picture that is already there.
void M139View::FlashHighlights(platform::Dc& dc) {
    if (m_model == nullptr)
        return;
    // The preset outlasts this function, so preset 1 is selected again at the end; without that,
    // later drawing would take over the colours of the flash phase.
    SetColorPreset(g_EditorViews.flashPhase);
    for (Electrode* element : m_model->Elements())
        if (element->iHighlight != 0 && element->IsVisible(m_state, m_screen.iProjection, 0)) {
            // A flashing profile line keeps the number the drawing gave it.
            if (const auto* path = dynamic_cast<const GRD_Path*>(element))
                g_PathNumber = path->iPathNumber;
            element->Draw2D(dc, m_screen);
        }
    SetColorPreset(1);
}

// ---- Services ----

bool M139View::RefuseWhileBusy() const {
    // True means that the caller must give up its change; the reason is then already in the status
    // line.
    if (!g_bBusy.load())
        return false;
    SetStatusText(kBusyText);
    return true;
}

// Opens one commit over the whole selection before any element is changed, so that a drag of many
// elements is a single undo step. Returns null without a model, with an empty selection or during
// a computation, and the caller must then change nothing. Clearing m_dragStart first means that a
// refused drag is not tried again until the next press.
std::unique_ptr<GroundCommit> M139View::BeginSelectionEdit() {
    m_dragStart = false;
    if (m_model == nullptr || m_model->vSelection.empty() || RefuseWhileBusy())
        return nullptr;
    auto commit = std::make_unique<GroundCommit>(*m_model);
    for (Electrode* element : m_model->vSelection)
        commit->Modify(*element);
    return commit;
}

// Returns 0 when nothing was removed: without a model or element, during a computation, or when
// the element is not in the model's list. Otherwise the result is that of the pushed commit, which
// appears in the undo list under the given text.
int M139View::DeleteElement(Electrode* element, const std::string& text) {
    if (m_model == nullptr || element == nullptr || RefuseWhileBusy())
        return 0;
    m_model->RemoveElementReferences(element);
    if (FindElementIndex(element) < 0)
        return 0;
    // The pointer leaves the selection and the drag states before the commit takes the element
    // out, so that neither still names an element that is no longer in the model.
    std::erase(m_model->vSelection, element);
    m_edits.erase(element);
    GroundCommit commit(*m_model);
    commit.Remove(*element);
    return commit.Push(text);
}

int M139View::FindElementIndex(const Electrode* element) const {
    if (m_model == nullptr)
        return -1;
    const auto elements = m_model->Elements();
    const auto found = std::find(elements.begin(), elements.end(), element);
    return found == elements.end() ? -1 : static_cast<int>(found - elements.begin());
}

void M139View::ClearSelection() {
    if (m_model != nullptr)
        m_model->DeselectAll();
    // The drag states belong to this view and not to the model, so they have to be dropped here
    // separately.
    m_edits.clear();
}

// Takes the iSelected flags as the truth and fills the list from them. The list then follows the
// order of the model's elements, not the order in which they were picked.
void M139View::RebuildSelection() {
    if (m_model == nullptr)
        return;
    m_model->vSelection.clear();
    for (Electrode* element : m_model->Elements())
        if (element->iSelected)
            m_model->vSelection.push_back(element);
}

// Group 0 means not linked, so the result is 0 without a model as well as when no element is
// linked.
int M139View::GetMaxSelectGroup() const {
    int most = 0;
    if (m_model != nullptr)
        for (const Electrode* element : m_model->Elements())
            most = std::max(most, element->iSelectGroup);
    return most;
}

void M139View::SelectLayerElements(int layer) {
    if (m_model == nullptr)
        return;
    for (Electrode* element : m_model->Elements()) {
        // Adds to the selection that is there. Testing iSelected keeps an element from entering
        // the list twice, and hidden or locked elements are passed over even when they lie in the
        // layer.
        if (element->iGndLayer == layer && !element->iSelected &&
            element->IsVisible(m_state, m_screen.iProjection, 0) &&
            element->IsEditable(m_state, m_screen.iProjection, 0)) {
            m_model->vSelection.push_back(element);
            element->SetSelected(1);
        }
    }
}

void M139View::OnLayers() {
    if (m_model != nullptr)
        g_LayersForm.OpenFor(*m_model, *this, false);
}

// Other views are not told here: the flag makes the next RepaintForLayers do it, so several
// changes in a row cost one message.
void M139View::ClearLayerSelection() {
    ClearSelection();
    m_layerSelectionChanged = true;
}

void M139View::RepaintForLayers() {
    m_window.Invalidate();
    if (m_layerSelectionChanged) {
        m_layerSelectionChanged = false;
        // Code 9 makes the receiving views rebuild the selection list, as OnMmUpdateView shows.
        m_host.BroadcastToViews(this, 2, 9);
    }
}

void M139View::ClearStatusPane() {
    SetStatusPaneText("");
}

void M139View::MarkModified() {
    m_host.SetModified();
    if (m_model != nullptr)
        m_model->bModified = 1;
}

void M139View::RepaintAllViews() {
    // Code 0 carries no work besides the repaint.
    m_host.BroadcastToViews(nullptr, 2, 0);
}

// ---- Picking and selection ----

template <typename Test>
auto M139View::AtGroundLevel(const Electrode& element, Test test) {
    // Lowers the centre of the projection by the element's ground level while the test runs: with
    // a centre at 10 and a level of 4 the test sees 6, and afterwards the centre is 10 again. The
    // element's own coordinates are not touched. The test has to return a value, which is why
    // callers with nothing to report return 0.
    const double saved = m_screen.dCentreZ;
    m_screen.dCentreZ -= element.dGroundLevel;
    auto result = test();
    m_screen.dCentreZ = saved;
    return result;
}

// Names the property by which the current mode would extend a selection; mode 0 and unknown modes
// give the element's own description. A model must be attached, since mode 3 looks up the layer in
// it.
std::string M139View::ModeStatusText(Electrode& element) const {
    switch (m_state.iSelectMode) {
        case 1:
            return "Group " + element.sGroup;
        case 2:
            return "Type " + element.sClassLabel;
        case 3: {
            const GroundLayer* layer = m_model->GetGroundLayer(element.iGndLayer);
            return (layer != nullptr ? layer->sTitle : std::string()) + " Layer";
        }
        case 4:
            return common::CFormat("Depth %.2f %s", LengthToDisplayUnits(1, element.GetDepth()),
                                   LengthUnitName(1, true).c_str());
        case 5:
            return "Size " + element.sCondSize;
        default: {
            std::string text;
            element.GetDescription(text);
            return text;
        }
    }
}

// Tells whether b, a picked element, draws a into the selection under the current mode. Unknown
// modes match nothing.
bool M139View::MatchesByMode(Electrode& a, Electrode& b) const {
    switch (m_state.iSelectMode) {
        case 0:
            // The test for a positive group keeps unlinked elements apart: they share group 0, and
            // without it a click on one linkless element would select them all.
            return b.iSelectGroup > 0 && a.iSelectGroup == b.iSelectGroup;
        case 1:
            return a.sGroup == b.sGroup;
        case 2:
            return a.iType == b.iType;
        case 3:
            return a.iGndLayer == b.iGndLayer;
        case 4:
            // The comparison is exact, while the status line rounds to two decimals: depths of
            // 0.500 and 0.501 both read 0.50 and still do not match.
            return a.GetDepth() == b.GetDepth();
        case 5:
            return a.sCondSize == b.sCondSize;
        default:
            return false;
    }
}

// Selects what lies under the point and returns 1, or clears the selection and returns 0. The
// present selection is tried first, and only when it is missed are all editable elements searched.
int M139View::PickElement(int x, int y) {
    if (m_model == nullptr)
        return 0;
    const int type = m_screen.iProjection;
    auto& selection = m_model->vSelection;
    // A click on the selection keeps it whole, so that a multiple selection can be dragged.
    for (Electrode* element : selection) {
        if (!element->IsEditable(m_state, type, 0))
            continue;
        // Each hit test gets a fresh state, which is kept only after a hit, so a miss leaves
        // nothing behind in m_edits.
        ElementEditState edit;
        if (AtGroundLevel(*element, [&] { return element->HitTest(x, y, m_screen, edit); })) {
            m_edits[element] = edit;
            element->AcceptPick(edit);
            if (selection.size() == 1) {
                std::string text;
                element->GetDescription(text);
                SetStatusText(text);
            }
            return 1;
        }
    }
    for (Electrode* element : selection)
        element->SetSelected(0);
    selection.clear();
    m_edits.clear();

    // Candidates are compared before any is selected: hits with priorities 1, 3 and 3 in list
    // order leave the second one. Its hit state is remembered with it, because the drag needs to
    // know which part was hit.
    Electrode* best = nullptr;
    ElementEditState bestEdit;
    for (Electrode* element : m_model->Elements()) {
        if (!element->IsEditable(m_state, type, 0))
            continue;
        ElementEditState edit;
        if (!AtGroundLevel(*element, [&] { return element->HitTest(x, y, m_screen, edit); }))
            continue;
        SetStatusText(ModeStatusText(*element));
        // The highest pick priority wins, the first in list order among equals.
        if (best == nullptr || element->iPickPriority > best->iPickPriority) {
            best = element;
            bestEdit = edit;
        }
    }
    if (best == nullptr)
        return 0;
    selection.assign(1, best);
    best->SetSelected(1);
    best->AcceptPick(bestEdit);
    m_edits[best] = bestEdit;
    return 1;
}

// Takes the first hit in list order without regard to pick priority and leaves the rest of the
// selection alone. The result is 1 after a deselection too: it says that an element was hit, not
// that one is now selected.
int M139View::ToggleElementAt(int x, int y) {
    if (m_model == nullptr)
        return 0;
    for (Electrode* element : m_model->Elements()) {
        if (!element->IsEditable(m_state, m_screen.iProjection, 0))
            continue;
        ElementEditState edit;
        if (!AtGroundLevel(*element, [&] { return element->HitTest(x, y, m_screen, edit); }))
            continue;
        if (element->iSelected) {
            element->SetSelected(0);
            std::erase(m_model->vSelection, element);
            m_edits.erase(element);
        } else {
            m_model->vSelection.push_back(element);
            element->SetSelected(1);
            m_edits[element] = edit;
        }
        return 1;
    }
    return 0;
}

void M139View::ExtendSelectionByMode() {
    if (m_model == nullptr)
        return;
    auto& selection = m_model->vSelection;
    // Only the elements picked by the user are compared against, not those added on the way. The
    // loop uses an index because push_back may move the list's storage, which would invalidate
    // iterators.
    const std::size_t picked = selection.size();
    for (Electrode* element : m_model->Elements()) {
        if (element->iSelected || !element->IsEditable(m_state, m_screen.iProjection, 0))
            continue;
        for (std::size_t i = 0; i < picked; ++i) {
            if (MatchesByMode(*element, *selection[i])) {
                selection.push_back(element);
                element->SetSelected(1);
                break;
            }
        }
    }
}

void M139View::BeginDragSelection(int x, int y, int vertexFlag) {
    if (m_model == nullptr)
        return;
    Point3D point{};
    m_screen.ScreenToWorld(x, y, point);
    const auto& selection = m_model->vSelection;
    // Drag mode 0 moves the whole element. It is forced for two or more elements and for a
    // Shift-click, so that a part grabbed on one of them does not bend it while the others move.
    const bool whole = selection.size() >= 2 || vertexFlag == 1;
    for (Electrode* element : selection) {
        // Elements that joined by mode had no hit test; for them the lookup creates a fresh state.
        ElementEditState& edit = m_edits[element];
        // Several elements, or a Shift-click, move whole; one element alone moves the part it was
        // picked at.
        if (whole)
            edit.iDragMode = 0;
        element->BeginDrag(edit, point.x, point.y, point.z);
    }
    m_window.UpdateNow();
}

// Handles one mouse move of a drag. The first move opens the commit and later moves work within
// it; a move with neither a commit nor an insertion drag changes nothing, which covers the rest of
// a refused drag.
void M139View::DragSelection(int x, int y, int keys) {
    if (m_model == nullptr || m_model->vSelection.empty())
        return;
    Point3D point{};
    // A cursor position without a world point is skipped, and the elements stay where the last
    // valid move put them.
    if (!m_screen.ScreenToWorld(x, y, point))
        return;
    if (m_dragStart) {
        // The first step of a drag keeps the elements for its one undo step "Move".
        m_dragCommit = BeginSelectionEdit();
        if (!m_dragCommit)
            return;
    }
    // A just-placed element is reshaped within its insertion step.
    if (!m_dragCommit && !m_insertDragging)
        return;
    // Runs only before the first movement of an insertion drag, because m_insertDragMoved is set
    // right after it.
    if (m_insertDragging && !m_insertDragMoved)
        PullOutFirstSegment();
    if (m_insertDragging)
        m_insertDragMoved = true;
    const int type = m_screen.iProjection;
    const Point3D step = GridSteps();
    // Must come before DragTo, which receives m_state and with it the snap plane of this
    // projection.
    TakeSnapPlane();
    for (Electrode* element : m_model->vSelection) {
        ElementEditState& edit = m_edits[element];
        AtGroundLevel(*element, [&] {
            // Rounding follows each move rather than the release, so an unlinked element is
            // already shown at its rounded place during the drag.
            element->DragTo(edit, m_state, point.x, point.y, point.z, keys);
            // Linked elements move rigidly, without grid rounding.
            if (element->iSelectGroup == 0)
                element->EndDrag(edit, step.x, step.y, step.z);
            element->RefreshAfterCommonEdit(type);
            return 0;
        });
    }
    if (m_model->vSelection.size() == 1) {
        std::string text;
        m_model->vSelection.front()->GetDescription(text);
        SetStatusText(text);
    }
    m_window.UpdateNow();
}

// Gives a step for the axes that the cursor moves along and 0 for the remaining one. With 0.5 for
// XY and 0.1 for Z, projection 2 gives {0.5, 0, 0.1}, projection 3 gives {0, 0.5, 0.1}, and the
// plan and perspective views give {0.5, 0.5, 0}.
Point3D M139View::GridSteps() const {
    const int type = m_screen.iProjection;
    return {type == 3 ? 0.0 : g_SnapSizeXY, type == 2 ? 0.0 : g_SnapSizeXY,
            type == 2 || type == 3 ? g_SnapSizeZ : 0.0};
}

void M139View::TakeSnapPlane() {
    // The perspective view's cursor lies on the ground: its snaps measure in space.
    m_state.iSnapPlane = m_screen.iProjection == 4 ? 0 : m_screen.iProjection;
}

// A snap to an existing element goes before the grid, and a point found that way is returned
// unrounded, since rounding would pull it off the element again. The grid applies only when no
// element point was found.
Point3D M139View::SnapPlacementPoint(const Point3D& cursor) {
    TakeSnapPlane();
    if (m_model != nullptr && (m_state.iLineSnap || m_state.iVertexSnap)) {
        Point3D found = cursor;
        if (m_model->FindNearestElementPoint(m_state, cursor, found))
            return found;
    }
    Point3D point = cursor;
    if (g_Snapping) {
        const Point3D step = GridSteps();
        SnapToGrid(point, step.x, step.y, step.z);
    }
    return point;
}

// The member is emptied before the push, so a call that comes back into the view during it finds
// no open drag. Without a commit, as after a mere click, nothing happens.
void M139View::PushDrag() {
    std::unique_ptr<GroundCommit> commit = std::move(m_dragCommit);
    if (commit)
        commit->Push("Move");
}

// Replaces the selection with the editable elements that lie wholly inside the band; touching it
// is not enough. The band is widened by 5 pixels on each side: anchor (100, 100) and release (50,
// 160) give {45, 95, 105, 165}.
int M139View::SelectInRectangle(int x, int y) {
    if (m_model == nullptr)
        return 0;
    const platform::IntRect band{std::min(m_anchor.x, x) - 5, std::min(m_anchor.y, y) - 5,
                                 std::max(m_anchor.x, x) + 5, std::max(m_anchor.y, y) + 5};
    ClearSelection();
    for (Electrode* element : m_model->Elements()) {
        if (!element->IsEditable(m_state, m_screen.iProjection, 0))
            continue;
        platform::IntRect rect{};
        AtGroundLevel(*element, [&] {
            element->GetScreenRect(rect, m_screen, 0);
            return 0;
        });
        if (rect.left >= band.left && rect.right <= band.right && rect.top >= band.top &&
            rect.bottom <= band.bottom) {
            m_model->vSelection.push_back(element);
            element->SetSelected(1);
        }
    }
    SetStatusText("");
    return m_model->vSelection.empty() ? 0 : 1;
}

void M139View::ZoomToRectangle(int x, int y) {
    const double w = std::abs(x - m_anchor.x);
    const double h = std::abs(y - m_anchor.y);
    // The client size, not the right and bottom of the drawing rectangle, which reach past the
    // window's edge: the rectangle's centre must come to the window's centre.
    const double width = m_clientWidth;
    const double height = m_clientHeight;
    // The smaller factor wins so that the whole rectangle fits: 200 by 100 in a window of 800 by
    // 600 gives 4 and 6, hence 4. A side of length zero gets a huge factor, which leaves the
    // choice to the other side; when both are zero the test below ends the zoom.
    const double fx = w != 0.0 ? width / w : 1e20;
    const double fy = h != 0.0 ? height / h : 1e20;
    const double f = std::min(fx, fy);
    if (f > 5e19)
        return;
    const double s = m_screen.dScale;
    const double scale = std::min(editor::kMaxScale, std::max(editor::kMinScale, s * f));
    const double cx = 0.5 * (x + m_anchor.x);
    const double cy = 0.5 * (y + m_anchor.y);
    // Brings the rectangle's centre to the window's centre. With width 800, origin 100, centre 300
    // and a fourfold scale, the centre lies 200 pixels from the origin before and 800 after, so
    // the origin becomes 400 - 800 = -400. The ratio uses the limited scale, not f, and so stays
    // right at the zoom limits.
    m_screen.dOriginX = width / 2 - (cx - m_screen.dOriginX) * scale / s;
    m_screen.dOriginY = (m_screen.dOriginY - cy) * scale / s + height / 2;
    m_screen.dScale = scale;
    m_window.UpdateNow();
}

// Shows the position in the two axes of the projection and also returns the text, for example
// "x=12.50, z=-0.60" followed by the unit in brackets. The perspective view shows x and y like the
// plan, because its cursor lies on the ground.
std::string M139View::ShowCursorPosition(int x, int y) {
    Point3D point{};
    std::string text;
    if (!m_screen.ScreenToWorld(x, y, point)) {
        text = "Out of range";
    } else {
        const std::string unit = LengthUnitName(1, true);
        const auto format = [&](const char* first, double a, const char* second, double b) {
            return common::CFormat("%s=%.2f, %s=%.2f, (%s)", first, LengthToDisplayUnits(1, a), second,
                                   LengthToDisplayUnits(1, b), unit.c_str());
        };
        switch (m_screen.iProjection) {
            case 2:
                text = format("x", point.x, "z", point.z);
                break;
            case 3:
                text = format("y", point.y, "z", point.z);
                break;
            default:
                text = format("x", point.x, "y", point.y);
                break;
        }
    }
    SetCoordinatesText(text);
    return text;
}

// ---- Mouse messages ----

void M139View::OnLButtonDown(int x, int y, int keys) {
    m_buttonDown = true;
    const bool control = (keys & MouseKeys::kControl) != 0;
    const bool shift = (keys & MouseKeys::kShift) != 0;
    // Zooming takes the press before insertion and picking do, so the selection does not change
    // while a zoom rectangle is drawn.
    if (m_zoomRectMode) {
        m_anchor = m_bandCorner = {x, y};
        m_rubberBand = true;
        return;
    }
    if (HandleInsertionClick(x, y))
        return;
    int picked = 0;
    int vertexFlag = 0;
    // Ctrl alone toggles one element and Shift alone picks for a move of whole elements. With both
    // held the press acts like a plain click.
    if (control && !shift) {
        picked = ToggleElementAt(x, y);
    } else {
        picked = PickElement(x, y);
        vertexFlag = shift && !control ? 1 : 0;
    }
    if (picked) {
        ExtendSelectionByMode();
        // This only arms the drag: the commit is opened by the first move, so that a click leaves
        // no undo step.
        m_dragStart = true;
        BeginDragSelection(x, y, vertexFlag);
        // With the mouse captured, moves and the release reach this window even when the cursor
        // leaves it.
        m_window.Capture(true);
    } else if (!(control && !shift)) {
        // Reached when nothing was hit, except with Ctrl alone: a Ctrl-click that misses keeps the
        // selection and starts no band.
        m_anchor = m_bandCorner = {x, y};
        m_rubberBand = true;
        m_window.SetCursor(EditorWindow::Cursor::SelectRectangle);
    }
    RepaintAllViews();
}

void M139View::OnLButtonUp(int x, int y, int) {
    m_window.Capture(false);
    if (m_zoomRectMode) {
        m_rubberBand = false;
        ZoomToRectangle(x, y);
    } else if (m_rubberBand) {
        m_rubberBand = false;
        if (SelectInRectangle(x, y)) {
            ExtendSelectionByMode();
            m_window.UpdateNow();
        }
    }
    // A click without movement made no commit: no undo step.
    PushDrag();
    EndInsertionDrag();
    m_dragStart = false;
    // Clearing m_zoomRectMode here makes the zoom command good for a single rectangle.
    m_rubberBand = m_zoomRectMode = m_panning = m_rotating = m_buttonDown = false;
    RepaintAllViews();
}

void M139View::OnLButtonDblClk(int, int, int) {
    m_buttonDown = true;
    if (m_model == nullptr)
        return;
    // The first click of the pair has already picked, so an empty selection means that the double
    // click met the background.
    if (m_model->vSelection.empty())
        OnGroundingSystemName();
    else
        EditParameters();
}

// Starts one of two gestures and captures the mouse until a button is released. Both remember an
// offset between the cursor and the quantity they change, so the picture does not jump at the
// first move.
void M139View::StartPanOrRotate(int x, int y, bool rotate) {
    if (rotate) {
        m_rotating = true;
        m_panning = false;
        // The factor makes 100 pixels of movement change an angle by 1.0 in its own unit;
        // OnMouseMove must use the same factor or the view would jump.
        m_azimuthOffset = m_screen.dAzimuth - 0.01 * x;
        m_elevationOffset = m_screen.dElevation - 0.01 * y;
        m_window.SetCursor(EditorWindow::Cursor::Rotate);
    } else {
        m_panning = true;
        // For a pan the anchor is the origin minus the cursor, not a cursor position as for the
        // band. Origin 400 and a press at 150 store 250; moving to 170 puts the origin at 420.
        m_anchor = {static_cast<int>(m_screen.dOriginX - x), static_cast<int>(m_screen.dOriginY - y)};
        m_window.SetCursor(EditorWindow::Cursor::Pan);
    }
    m_window.Capture(true);
}

void M139View::OnRButtonDown(int x, int y, int keys) {
    m_buttonDown = true;
    m_rightClick.reset();
    const bool rotate = (keys & MouseKeys::kShift) != 0 && m_screen.iProjection == 4;
    // A right click belongs to an insertion in progress and then neither pans nor opens the menu.
    // A Shift-drag in the perspective view may still turn the picture while a composite waits, but
    // not in placement mode 3.
    if (m_placementMode == 3 || (!rotate && IsCompositePending())) {
        HandleInsertionRightClick();
        return;
    }
    StartPanOrRotate(x, y, rotate);
    // Released where it was pressed, the pan becomes a click that opens the view's menu.
    if (!rotate)
        m_rightClick = platform::IntPoint{x, y};
}

void M139View::OnMButtonDown(int x, int y, int keys) {
    m_buttonDown = true;
    StartPanOrRotate(x, y, (keys & MouseKeys::kShift) != 0 && m_screen.iProjection == 4);
}

void M139View::OnRButtonDblClk(int x, int y, int) {
    m_buttonDown = true;
    // The release of the second press must not count as a click, or the menu would open after the
    // view was turned.
    m_rightClick.reset();
    if (m_screen.iProjection == 4)
        StartPanOrRotate(x, y, true);
}

void M139View::OnRButtonUp(int x, int y, int keys) {
    // Copied first, because OnMButtonUp clears the member.
    const std::optional<platform::IntPoint> click = m_rightClick;
    OnMButtonUp(x, y, keys);
    if (click)
        OpenContextMenu(x, y);
}

void M139View::OnMButtonUp(int, int, int) {
    m_window.Capture(false);
    m_rightClick.reset();
    // Releasing the middle or right button also gives up a zoom rectangle that has not been
    // finished.
    m_zoomRectMode = m_panning = m_rotating = m_rubberBand = m_buttonDown = false;
}

// Asks the same question as a pick but changes neither the selection nor m_edits; the hit states
// are thrown away.
bool M139View::HitsEditableElement(int x, int y) {
    if (m_model == nullptr)
        return false;
    const int type = m_screen.iProjection;
    return std::ranges::any_of(m_model->Elements(), [&](Electrode* element) {
        ElementEditState edit;
        return element->IsEditable(m_state, type, 0) &&
               AtGroundLevel(*element, [&] { return element->HitTest(x, y, m_screen, edit); }) != 0;
    });
}

// While an element is being inserted the picking is left out, so the selection stays as it is and
// only the menu is shown.
void M139View::OpenContextMenu(int x, int y) {
    // On an element the menu acts on it, picked as a left click picks (a selection it belongs to
    // stays whole); on the background the selection stays as it is.
    if (!m_insertElement && HitsEditableElement(x, y)) {
        if (PickElement(x, y))
            ExtendSelectionByMode();
        RepaintAllViews();
    }
    // In the perspective view a second right click turns the view: the menu waits for it.
    m_window.ShowContextMenu(x, y, m_screen.iProjection == 4);
}

EditorWindow::Cursor M139View::ModeCursor() const {
    using C = EditorWindow::Cursor;
    // The order must follow the values of iSelectMode as MatchesByMode reads them, from 0 for
    // plain picking to 5 for size. Values outside the table get the arrow.
    static constexpr C kCursors[] = {C::Arrow,     C::ModeGroup, C::ModeType,
                                     C::ModeLayer, C::ModeDepth, C::ModeSize};
    const int mode = m_state.iSelectMode;
    return mode >= 0 && mode < 6 ? kCursors[mode] : C::Arrow;
}

void M139View::OnMouseMove(int x, int y, int keys) {
    if (m_zoomRectMode) {
        if (m_buttonDown && m_rubberBand) {
            m_bandCorner = {x, y};
            m_window.Invalidate();
        }
        m_window.SetCursor(EditorWindow::Cursor::ZoomRectangle);
    } else if (m_panning && m_buttonDown) {
        // Up to 3 pixels on either axis still count as a click, and 4 make it a pan. Once cleared,
        // the click does not come back even if the cursor returns to where it was pressed.
        if (m_rightClick && (std::abs(x - m_rightClick->x) > kClickSlopPixels ||
                             std::abs(y - m_rightClick->y) > kClickSlopPixels))
            m_rightClick.reset();
        m_screen.dOriginX = m_anchor.x + x;
        m_screen.dOriginY = m_anchor.y + y;
        m_window.UpdateNow();
    } else if (m_rotating && m_buttonDown) {
        m_screen.dAzimuth = 0.01 * x + m_azimuthOffset;
        m_screen.dElevation = 0.01 * y + m_elevationOffset;
        editor::UpdateViewAngles(m_screen);
        m_window.UpdateNow();
    } else if (m_rubberBand && m_buttonDown) {
        m_bandCorner = {x, y};
        m_window.Invalidate();
    } else if ((keys & MouseKeys::kLeftButton) && m_buttonDown) {
        // Disarming the drag limits the refusal to one message per press; the moves that follow
        // find no commit and do nothing.
        if (m_dragStart && RefuseWhileBusy()) {
            m_dragStart = false;
        } else {
            DragSelection(x, y, keys);
        }
    } else if (!(keys & MouseKeys::kLeftButton)) {
        // With no left button down and no other gesture running, the cursor tells whether a click
        // would insert or select.
        const bool inserting = m_insertElement || IsCompositePending() || m_placementMode == 3;
        m_window.SetCursor(inserting ? EditorWindow::Cursor::Insert : ModeCursor());
    }
    ShowCursorPosition(x, y);
    ShowPlotValueAt(x, y);
}

// Zooms about the cursor. A delta of 120 gives a factor of 1.12, or 1.012 with Ctrl for fine
// steps, and -120 gives 0.88.
void M139View::OnMouseWheel(int x, int y, int delta, int keys) {
    double f = 1.0 + delta * ((keys & MouseKeys::kControl) ? 0.0001 : 0.001);
    const double scale = m_screen.dScale;
    if (!(scale > 0.0))
        return;
    // The factor is limited before the origin is computed, so at the largest or smallest scale it
    // becomes 1 and the picture stands still instead of drifting.
    if (delta > 0)
        f = std::min(f, editor::kMaxScale / scale);
    else if (delta < 0)
        f = std::max(f, editor::kMinScale / scale);
    // Keeps the point under the cursor in place: origin 100, cursor 300 and factor 1.12 give (100
    // - 300) * 1.12 + 300 = 76.
    m_screen.dOriginX = (m_screen.dOriginX - x) * f + x;
    m_screen.dOriginY = (m_screen.dOriginY - y) * f + y;
    m_screen.dScale = scale * f;
    m_window.Invalidate();
}

// ---- View commands ----

void M139View::SaveViewToModel() {
    // Projections 1 to 4 go to indices 0 to 3. A view that was never fitted is not stored, so it
    // cannot replace a usable one with a scale of 0.
    const int type = m_screen.iProjection;
    if (m_model != nullptr && m_screen.dScale > 0.0 && type >= 1 && type <= 4)
        m_model->projections[static_cast<std::size_t>(type - 1)] = m_screen;
}

// Stores the present view, then brings back the last state of the requested type or, if that has
// no scale yet, fits it anew. A type outside 1 to 4 keeps the current projection and only refits
// it.
void M139View::SetViewType(int type) {
    SaveViewToModel();
    // The stored projection may come from a window of another size, so the present rectangle is
    // kept and put back after the copy.
    const platform::IntRect client = m_screen.rcClient;
    if (type >= 1 && type <= 4) {
        if (m_model != nullptr) {
            const ViewTransform& saved = m_model->projections[static_cast<std::size_t>(type - 1)];
            if (saved.dScale > 0.0) {
                m_screen = saved;
                m_screen.iProjection = type;
                m_screen.iOutputFlag = 0;
                m_screen.rcClient = client;
                m_screen.SetClipRect();
                editor::UpdateViewAngles(m_screen);
                m_window.UpdateNow();
                return;
            }
        }
        m_screen.iProjection = type;
    }
    editor::FitView(m_screen, m_model, m_state, m_clientWidth, m_clientHeight);
    m_window.UpdateNow();
}

void M139View::OnZoomIn() {
    // Only the scale changes, so the picture grows about the projection's origin and not about the
    // window's centre. One step in and one step out do not cancel: 1.25 * 0.75 = 0.9375.
    m_screen.dScale = std::min(editor::kMaxScale, m_screen.dScale * 1.25);
    m_window.UpdateNow();
}

void M139View::OnZoomOut() {
    m_screen.dScale = std::max(editor::kMinScale, m_screen.dScale * 0.75);
    m_window.UpdateNow();
}

void M139View::OnZoomRectangle() {
    // Only sets the mode: the next left press starts the rectangle, and its release zooms and ends
    // the mode.
    m_zoomRectMode = true;
    m_window.UpdateNow();
}
