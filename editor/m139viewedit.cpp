// The editor view's commands that change the ground model or the view's editing switches: delete,
// undo, redo, revert, select all, the vertex commands, the fixed turns, explode, link, the order
// commands, highlights, the drawing titles, the model mode, selection modes and snaps. Each change
// of the model is one commit, so one Undo takes back one command.

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_set>
#include <utility>

#include "common/angleunits.h"
#include "common/messagebox.h"
#include "common/programsettings.h"
#include "common/soundeffect.h"
#include "common/speechvoice.h"
#include "common/statustext.h"
#include "editor/editorglobals.h"
#include "editor/m139view.h"
#include "editor/viewfit.h"
#include "elements/electrode.h"
#include "geometry/point3d.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "ground/shieldingangle.h"
#include "solver/programmodes.h"

namespace {}  // namespace

// ---- Helpers ----

void M139View::StageRemoval(GroundCommit& commit, Electrode& element) {
    m_model->RemoveElementReferences(&element);
    std::erase(m_model->vSelection, &element);
    m_edits.erase(&element);
    commit.Remove(element);
}

void M139View::PushEdit(GroundCommit& commit, const std::string& text) {
    commit.Push(text);
}

// ---- Delete, undo, redo, revert ----

void M139View::OnEditDelete() {
    if (m_model == nullptr || m_model->vSelection.empty() || RefuseWhileBusy())
        return;
    if (m_model->vSelection.size() == 1 && m_model->vSelection.front()->RemoveVertex(0) == 1) {
        auto commit = BeginSelectionEdit();
        m_model->vSelection.front()->RemoveVertex(1);
        PushEdit(*commit, "Remove Vertex");
    } else {
        GroundCommit commit(*m_model);
        for (Electrode* element : std::vector<Electrode*>(m_model->vSelection))
            StageRemoval(commit, *element);
        ClearSelection();
        SetStatusText("");
        PushEdit(commit, "Delete");
    }
    PlaySoundEffect(6);
    m_window.Invalidate();
}

void M139View::StepEditHistory(void (M139Data::*step)()) {
    if (m_model == nullptr || RefuseWhileBusy())
        return;
    m_edits.clear();
    (m_model->*step)();
    SetStatusText("");
}

void M139View::OnEditUndo() {
    StepEditHistory(&M139Data::Undo);
}

void M139View::OnEditRedo() {
    StepEditHistory(&M139Data::Redo);
}

void M139View::OnEditRevert() {
    if (m_model == nullptr || RefuseWhileBusy())
        return;
    if (KyrMessageBox("Revert to saved grounding system data?", platform::MessageButtons::YesNo) !=
        platform::MessageResult::Yes)
        return;
    // The file is read over the model's values as they are: what it holds replaces them, and what
    // it does not hold stays.
    M139Data saved;
    saved.SetModelData(m_model->CopyModelData());
    const int read = m_host.ReadSavedGroundModel(saved);
    if (read < 0) {
        KyrMessageBox(kNoGroundDataFileText);
        return;
    }
    if (read == 0)
        return;
    // The whole model as the file holds it (elements, soil, options, titles, layers and views) is
    // swapped in one commit, so one Undo brings back the edited model.
    ClearSelection();
    GroundCommit commit(*m_model);
    commit.ReplaceModelData(saved.CopyModelData());
    for (Electrode* element : m_model->Elements())
        StageRemoval(commit, *element);
    for (Electrode* element : saved.Elements()) {
        std::unique_ptr<Electrode> copy = element->Clone();
        if (copy == nullptr)
            continue;
        copy->pDocument = m_model;
        copy->SetSelected(0);
        commit.Add(std::move(copy));
    }
    PushEdit(commit, "Revert");
    m_window.Invalidate();
}

// ---- Selection ----

void M139View::OnEditSelectAll() {
    if (m_model == nullptr)
        return;
    ClearSelection();
    const int type = m_screen.iProjection;
    for (Electrode* element : m_model->Elements()) {
        if (element->IsEditable(m_state, type, 0)) {
            m_model->vSelection.push_back(element);
            element->SetSelected(1);
        }
    }
    m_window.Invalidate();
    SetStatusText("");
}

void M139View::OnSelectModeCommand(int mode) {
    m_state.iSelectMode = m_state.iSelectMode == mode ? 0 : mode;
    m_window.SetCursor(ModeCursor());
}

void M139View::OnSnapCommand(int snap) {
    static constexpr std::array<const char*, 4> kNames = {"Grid Snap", "Line Snap", "Vertex Snap",
                                                          "Orthogonal Snap"};
    const std::array<int*, 4> switches = {&g_Snapping, &m_state.iLineSnap, &m_state.iVertexSnap,
                                          &m_state.iOrthoSnap};
    if (snap < 0 || snap >= static_cast<int>(switches.size()))
        return;
    int& on = *switches[static_cast<std::size_t>(snap)];
    on = on != 0 ? 0 : 1;
    SpeakStatus(on != 0 ? kNames[static_cast<std::size_t>(snap)] : "off", 1);
}

void M139View::OnMathModel() {
    g_EditorViews.modelMode = g_EditorViews.modelMode == 0 ? 1 : 0;
    m_state.iModelMode = g_EditorViews.modelMode;
    RepaintAllViews();
    m_window.Invalidate();
}

void M139View::OnAllCrestValues() {
    if (g_LsaMode == 0) {
        KyrMessageBox("This command is only available in LSA mode of the Tools Environment");
        return;
    }
    m_state.iAllCrestValues = m_state.iAllCrestValues ? 0 : 1;
    m_window.Invalidate();
}

void M139View::OnClearShielding() {
    g_ShieldingAngle.ClearElements();
    RepaintAllViews();
    m_window.Invalidate();
}

// ---- Vertices ----

void M139View::OnAddVertex() {
    if (m_model == nullptr || m_model->vSelection.size() != 1) {
        KyrMessageBox("An existing vertex near the new vertex location must be selected first...");
        return;
    }
    auto commit = BeginSelectionEdit();
    if (commit == nullptr)
        return;
    m_model->vSelection.front()->InsertVertex();
    PushEdit(*commit, "Add Vertex");
    m_window.Invalidate();
}

void M139View::OnRemoveVertex() {
    if (m_model == nullptr || m_model->vSelection.empty()) {
        KyrMessageBox("Nothing selected...");
        return;
    }
    if (m_model->vSelection.size() > 1) {
        KyrMessageBox("A single vertex must be selected...");
        return;
    }
    // Asked first, so that a refusal leaves no step behind.
    const int removable = m_model->vSelection.front()->RemoveVertex(0);
    if (removable != 1) {
        KyrMessageBox(removable == 0
                          ? "Please select vertex to be removed, and try again..."
                          : "Selected vertex cannot be removed\r\n(Minimum Number of Vertices is 2)");
        return;
    }
    auto commit = BeginSelectionEdit();
    if (commit == nullptr)
        return;
    m_model->vSelection.front()->RemoveVertex(1);
    PushEdit(*commit, "Remove Vertex");
    m_window.Invalidate();
}

// ---- Turns and explode ----

void M139View::RotateSelectionBy(double degrees) {
    if (m_model == nullptr || m_model->vSelection.empty() || RefuseWhileBusy())
        return;
    const int type = m_screen.iProjection;
    std::vector<Electrode*> turned;
    for (Electrode* element : m_model->vSelection)
        if (element->IsEditable(m_state, type, 0))
            turned.push_back(element);
    if (turned.empty())
        return;
    double cx = 0.0, cy = 0.0;
    editor::GetPlanCentre(turned, cx, cy);
    GroundCommit commit(*m_model);
    for (Electrode* element : turned) {
        commit.Modify(*element);
        element->Rotate(cx, cy, 0.0, degrees * kRadiansPerDegree);
    }
    PushEdit(commit, "Rotate");
}

void M139View::OnExplode() {
    if (m_model == nullptr || RefuseWhileBusy())
        return;
    std::vector<Electrode*> explodable;
    for (Electrode* element : m_model->vSelection)
        if (element->Explode(nullptr))
            explodable.push_back(element);
    if (explodable.empty()) {
        KyrMessageBox("No Explodable Elements Selected...");
        return;
    }
    ClearSelection();
    // The pieces come in and the exploded elements go out in one step: one Undo restores them.
    GroundCommit commit(*m_model);
    std::vector<Electrode*> pieces;
    for (Electrode* element : explodable) {
        std::vector<std::unique_ptr<Electrode>> made;
        element->Explode(&made);
        for (auto& piece : made) {
            piece->SetSelected(1);
            pieces.push_back(commit.Add(std::move(piece)));
        }
        StageRemoval(commit, *element);
    }
    PushEdit(commit, "Explode");
    m_model->vSelection = pieces;
    m_window.Invalidate();
}

// ---- Link and order ----

void M139View::OnGroupElements() {
    if (m_model == nullptr || m_model->vSelection.size() < 2)
        return;
    auto commit = BeginSelectionEdit();
    if (commit == nullptr)
        return;
    for (Electrode* element : m_model->vSelection)
        element->iSelectGroup = 0;
    const int group = std::as_const(*this).GetMaxSelectGroup() + 1;
    for (Electrode* element : m_model->vSelection)
        element->iSelectGroup = group;
    SetStatusText("");
    PushEdit(*commit, "Group");
    m_window.Invalidate();
}

void M139View::OnUngroupElements() {
    auto commit = BeginSelectionEdit();
    if (commit == nullptr)
        return;
    for (Electrode* element : m_model->vSelection)
        element->iSelectGroup = 0;
    SetStatusText("");
    PushEdit(*commit, "Ungroup");
    m_window.Invalidate();
}

void M139View::MoveSelection(bool toBack) {
    if (m_model == nullptr || m_model->vSelection.empty() || RefuseWhileBusy())
        return;
    // In list order, so that the moved elements keep their order among themselves.
    const std::unordered_set<Electrode*> selected(m_model->vSelection.begin(), m_model->vSelection.end());
    std::vector<Electrode*> moved;
    for (Electrode* element : m_model->Elements())
        if (selected.contains(element))
            moved.push_back(element);
    GroundCommit commit(*m_model);
    commit.Reorder(std::move(moved), toBack ? GroundCommit::Order::ToBack : GroundCommit::Order::ToFront);
    PushEdit(commit, toBack ? "Move To Back" : "Move to Front");
    m_window.Invalidate();
}

void M139View::OnMoveToBack() {
    MoveSelection(true);
}

void M139View::OnMoveToFront() {
    MoveSelection(false);
}

// ---- Highlights, titles, insertion hand-overs ----

void M139View::OnClearHighlights() {
    if (m_model != nullptr)
        for (Electrode* element : m_model->Elements())
            element->iHighlight = 0;
    if (m_flashing)
        StopFlashTimer();
    m_window.Invalidate();
}

void M139View::OnResetRotations() {
    if (m_model == nullptr || RefuseWhileBusy())
        return;
    // One undo step brings every turned solid back; a model with none records nothing.
    GroundCommit commit(*m_model);
    for (Electrode* element : m_model->Elements())
        if (element->HasSurfaceRotation()) {
            commit.Modify(*element);
            element->ResetSurfaceModel();
        }
    PushEdit(commit, "Reset Rotations");
    m_window.Invalidate();
}

void M139View::OnGroundingSystemName() {
    m_host.EditSystemName();
    // The title-box picture is loaded again at the next drawing: the dialog may have changed it.
    m_titleImage.reset();
    m_window.SetFrameTitle(BuildFrameTitle());
    m_window.Invalidate();
}

void M139View::OnLastInsertedElement() {
    if (!m_lastInsertType) {
        SetStatusText("Invalid Command - No elements have been inserted");
        PlaySoundEffect(1);
        return;
    }
    // An element waiting for its placing click stays: starting again would throw it away.
    if (m_insertElement)
        return;
    BeginInsertElement(*m_lastInsertType);
    if (m_insertElement) {
        std::string description;
        m_insertElement->GetDescription(description);
        SetStatusText("Inserting " + description);
    }
}
