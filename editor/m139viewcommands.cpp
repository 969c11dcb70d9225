// The command table of the editor view: which handler each menu, toolbar and key command runs and
// how it shows. Commands of forms that do not exist yet are left out, so the frame greys them.

#include <algorithm>
#include <array>

#include "common/messagebox.h"
#include "common/programsettings.h"
#include "common/soundeffect.h"
#include "common/statustext.h"
#include "editor/editorglobals.h"
#include "editor/m139view.h"
#include "ground/dxfoptions.h"
#include "ground/m139data.h"

namespace {

using namespace editorcmd;

/// What a command's menu item or button shows besides being enabled.
enum class Rule {
    Always,
    /// Enabled while an element is selected.
    HasSelection,
    /// Enabled while the undo or redo list holds a step.
    CanUndo,
    CanRedo,
    /// Checked while the view's selection mode is `arg`.
    SelectMode,
    /// Checked while snap switch `arg` is on (0 grid, 1 line, 2 vertex, 3 orthogonal).
    Snap,
    /// Checked while only the grounding model is shown.
    MathModel,
    /// Checked while the strikes of every crest step are drawn.
    AllCrestValues,
    /// Enabled while the case's solver holds a solution.
    Solved,
    /// Enabled in the program's EDIT mode.
    EditMode,
    /// Enabled on the plot and profile pages while no solve or plot update runs.
    PlotPages,
};

struct Command {
    int id;
    void (*run)(M139View&, int arg);
    Rule rule = Rule::Always;
    int arg = 0;
};

template <void (M139View::*Handler)()>
void Call(M139View& view, int) {
    (view.*Handler)();
}

/// Runs a handler that takes the command's argument.
template <auto Handler>
void CallWith(M139View& view, int arg) {
    (view.*Handler)(arg);
}

void Nothing(M139View&, int) {}
constexpr auto ViewType = CallWith<&M139View::SetViewType>;
constexpr auto Rotate = CallWith<&M139View::RotateSelectionBy>;
constexpr auto SelectMode = CallWith<&M139View::OnSelectModeCommand>;
constexpr auto Snap = CallWith<&M139View::OnSnapCommand>;
constexpr auto Insert = CallWith<&M139View::ShowInsertForm>;
constexpr auto InsertType = CallWith<&M139View::BeginInsertElement>;
void Print(M139View& view, int preview) {
    view.OnFilePrint(preview != 0);
}
void Say(M139View&, int which) {
    KyrMessageBox(which == 0 ? "Plot element insertion not allowed in present mode\r\n\r\n"
                               "Choose View > Plot Page to insert a plot frame, or View > Profile Page "
                               "to insert a voltage profile line."
                             : "Command not available.");
}
void DxfParameters(M139View&, int) {
    if (g_ShowDxfOptionsDialog)
        g_ShowDxfOptionsDialog();
}
void Open3D(M139View& view, int) {
    view.Host().Open3DView();
}

// The named turns go the way their names say: a clockwise turn is a negative angle in the
// model's x-y plane, where positive angles run from +x towards +y.
constexpr int kClockwise = -1;

const std::array kCommands = {
    // File.
    Command{kNewCase, Nothing},
    Command{kImportDxf, Call<&M139View::OnImportDxf>},
    Command{kExportDxf, Call<&M139View::OnExportDxf>},
    Command{kDxfParameters, DxfParameters},
    Command{kImportBravk, Call<&M139View::OnImportBravkFile>},
    Command{kPrint, Print, Rule::Always, 0},
    Command{kPrintDirect, Print, Rule::Always, 0},
    Command{kPrintPreview, Print, Rule::Always, 1},
    // Edit.
    Command{kUndo, Call<&M139View::OnEditUndo>, Rule::CanUndo},
    Command{kRedo, Call<&M139View::OnEditRedo>, Rule::CanRedo},
    Command{kRevert, Call<&M139View::OnEditRevert>},
    Command{kCut, Call<&M139View::OnEditCut>},
    Command{kCopy, Call<&M139View::OnEditCopy>},
    Command{kPaste, Call<&M139View::OnEditPaste>},
    Command{kCopyPaste, Call<&M139View::OnEditCopyPaste>},
    Command{kSelectAll, Call<&M139View::OnEditSelectAll>},
    Command{kGroupSelectMode, SelectMode, Rule::SelectMode, 1},
    Command{kTypeSelectMode, SelectMode, Rule::SelectMode, 2},
    Command{kLayerSelectMode, SelectMode, Rule::SelectMode, 3},
    Command{kDepthSelectMode, SelectMode, Rule::SelectMode, 4},
    Command{kSizeSelectMode, SelectMode, Rule::SelectMode, 5},
    Command{kGroundingSystemName, Call<&M139View::OnGroundingSystemName>},
    Command{kGpsCoordinates, Call<&M139View::OnGpsCoordinates>},
    Command{kLayers, Call<&M139View::OnLayers>},
    Command{kAddVertex, Call<&M139View::OnAddVertex>},
    Command{kRemoveVertex, Call<&M139View::OnRemoveVertex>},
    Command{kRotate1Clockwise, Rotate, Rule::Always, kClockwise},
    Command{kRotate1Counterclockwise, Rotate, Rule::Always, -kClockwise},
    Command{kRotate45Clockwise, Rotate, Rule::Always, 45 * kClockwise},
    Command{kRotate45Counterclockwise, Rotate, Rule::Always, -45 * kClockwise},
    Command{kScaleRotate, Call<&M139View::OnScaleRotate>},
    Command{kExplode, Call<&M139View::OnExplode>},
    Command{kSubstitution, Call<&M139View::OnElementSubstitution>},
    Command{kMoveToBack, Call<&M139View::OnMoveToBack>},
    Command{kMoveToFront, Call<&M139View::OnMoveToFront>},
    Command{kClearHighlights, Call<&M139View::OnClearHighlights>},
    Command{kDelete, Call<&M139View::OnEditDelete>},
    Command{kEditParameters, Call<&M139View::EditParameters>, Rule::HasSelection},
    // View.
    Command{kZoomIn, Call<&M139View::OnZoomIn>},
    Command{kZoomOut, Call<&M139View::OnZoomOut>},
    Command{kZoomAll, ViewType, Rule::Always, 0},
    Command{kZoomRectangle, Call<&M139View::OnZoomRectangle>},
    Command{kTopView, ViewType, Rule::Always, 1},
    Command{kSideViewXZ, ViewType, Rule::Always, 2},
    Command{kSideViewYZ, ViewType, Rule::Always, 3},
    Command{kPerspectiveView, ViewType, Rule::Always, 4},
    Command{kBillOfMaterials, Call<&M139View::OnBillOfMaterials>},
    Command{kMathModel, Call<&M139View::OnMathModel>, Rule::MathModel},
    Command{kAllCrestValues, Call<&M139View::OnAllCrestValues>, Rule::AllCrestValues},
    Command{kClearShielding, Call<&M139View::OnClearShielding>},
    Command{kResetRotations, Call<&M139View::OnResetRotations>},
    // Insert and Soil.
    Command{kInsertElectrode, Insert, Rule::Always, 0},
    Command{kInsertAerial, Insert, Rule::Always, 1},
    Command{kInsertCivil, Insert, Rule::Always, 4},
    Command{kInsertReference, Insert, Rule::Always, 2},
    Command{kPlotFrame, Say, Rule::Always, 0},
    Command{kInsertPlotObject, Call<&M139View::OnInsertPlotObject>, Rule::PlotPages},
    Command{kLastInserted, Call<&M139View::OnLastInsertedElement>},
    Command{kSoil, Call<&M139View::OnSoil>},
    // Tools.
    Command{kModelOptions, Call<&M139View::OnModelOptions>, Rule::EditMode},
    Command{kPointToPointImpedance, Call<&M139View::OnPointToPointImpedance>, Rule::Solved},
    Command{kMaxConductorCurrent, Call<&M139View::OnMaxConductorCurrent>, Rule::Solved},
    // Toolbar only.
    Command{kCheckGroundSystem, Say, Rule::Always, 1},
    Command{kUnlink, Call<&M139View::OnUngroupElements>},
    Command{kLink, Call<&M139View::OnGroupElements>},
    Command{kGridSnap, Snap, Rule::Snap, 0},
    Command{kLineSnap, Snap, Rule::Snap, 1},
    Command{kVertexSnap, Snap, Rule::Snap, 2},
    Command{kOrthoSnap, Snap, Rule::Snap, 3},
    Command{kDimensionLine, InsertType, Rule::Always, 31},
    Command{kCompositeLibrary, Call<&M139View::OnCompositeLibrary>},
    Command{kOpen3dView, Open3D},
};

const Command* Find(int id) {
    const auto found =
        std::find_if(kCommands.begin(), kCommands.end(), [id](const Command& c) { return c.id == id; });
    return found == kCommands.end() ? nullptr : &*found;
}

}  // namespace

std::optional<EditorCommandState> M139View::QueryCommand(int id) const {
    const Command* command = Find(id);
    if (command == nullptr)
        return std::nullopt;
    EditorCommandState state;
    switch (command->rule) {
        case Rule::Always:
            break;
        case Rule::HasSelection:
            state.enabled = m_model != nullptr && !m_model->vSelection.empty();
            break;
        case Rule::CanUndo:
            state.enabled = m_model != nullptr && !m_model->vUndoList.empty();
            break;
        case Rule::CanRedo:
            state.enabled = m_model != nullptr && !m_model->vRedoList.empty();
            break;
        case Rule::SelectMode:
            state.checkable = true;
            state.checked = m_state.iSelectMode == command->arg;
            break;
        case Rule::Snap: {
            const std::array<int, 4> switches = {g_Snapping, m_state.iLineSnap, m_state.iVertexSnap,
                                                 m_state.iOrthoSnap};
            state.checkable = true;
            state.checked = switches[static_cast<std::size_t>(command->arg)] != 0;
            break;
        }
        case Rule::MathModel:
            state.checkable = true;
            state.checked = g_EditorViews.modelMode != 0;
            break;
        case Rule::AllCrestValues:
            state.checkable = true;
            state.checked = m_state.iAllCrestValues != 0;
            break;
        case Rule::Solved:
            state.enabled = HasSolution();
            break;
        case Rule::EditMode:
            state.enabled = InEditMode();
            break;
        case Rule::PlotPages:
            state.enabled = (m_state.iCurrentPage == 2 || m_state.iCurrentPage == 3) && !PlotUpdateRunning();
            break;
    }
    return state;
}

bool M139View::RunCommand(int id) {
    const Command* command = Find(id);
    if (command == nullptr)
        return false;
    command->run(*this, command->arg);
    return true;
}
