// The editor view's clipboard commands: Copy, Cut, Paste and Copy and Paste of ground elements as
// one element block (ground/elementclipboard.h). Pasted elements land g_EditorViews.pasteOffset pixels away
// in the plane of the view, so repeated pastes fan out and a paste after Cut puts them back.

#include <cstdint>
#include <vector>

#include "common/statustext.h"
#include "editor/editorglobals.h"
#include "editor/m139view.h"
#include "elements/electrode.h"
#include "elements/grd_ge00.h"
#include "elements/xferblock.h"
#include "ground/elementclipboard.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"

namespace {

/// Pixels between the copies of successive pastes.
constexpr double kPasteStep = 20.0;

}  // namespace

void M139View::OnEditCopy() {
    if (m_model == nullptr)
        return;
    // Nothing selected: the block holds its end marker only, so that a paste (F3 among them)
    // brings back nothing of an older copy.
    CopyElementsToClipboard(m_model->vSelection);
    g_EditorViews.pasteOffset = kPasteStep;
}

void M139View::OnEditCut() {
    if (m_model == nullptr || m_model->vSelection.empty() || RefuseWhileBusy())
        return;
    // The whole block is written before anything goes: an element whose image fails keeps the
    // model, the clipboard and the undo list as they were.
    const std::vector<Electrode*> cut = m_model->vSelection;
    std::size_t imageBytes = 0;
    for (Electrode* element : cut)
        imageBytes += static_cast<std::size_t>(element->XferSize());
    XferBlock block = WriteElementBlock(cut);
    if (block.Position() != imageBytes)
        return;
    CloseClipBoard1(block, kElementClipboardFormat);
    GroundCommit commit(*m_model);
    for (Electrode* element : cut)
        StageRemoval(commit, *element);
    ClearSelection();
    SetStatusText("");
    PushEdit(commit, "Cut");
    g_EditorViews.pasteOffset = 0.0;
    m_window.Invalidate();
}

void M139View::OnEditPaste() {
    if (m_model == nullptr || RefuseWhileBusy())
        return;
    std::vector<std::unique_ptr<Electrode>> read;
    // A missing, damaged or foreign block has said so and pastes nothing.
    if (!PasteElementsFromClipboard(m_model, read))
        return;
    ClearSelection();
    const int group = std::as_const(*this).GetMaxSelectGroup();
    const int type = m_screen.iProjection;
    GroundCommit commit(*m_model);
    std::vector<Electrode*> pasted;
    for (auto& element : read) {
        // An element of a layer that cannot be edited here is left out.
        if (!element->IsEditable(m_state, type, 0))
            continue;
        element->UpdateConductorRadius();
        OffsetPastedElement(*element);
        // A copied bus is a new bus: it takes the next name.
        if (auto* node = dynamic_cast<GRD_GE00*>(element.get()))
            node->NextBusName();
        element->SetSelected(1);
        // Linked elements stay linked, under a group above every group of the model.
        if (element->iSelectGroup > 0 && element->iSelectGroup <= group)
            element->iSelectGroup += group;
        pasted.push_back(commit.Add(std::move(element)));
    }
    SetStatusText("");
    PushEdit(commit, "Paste");
    m_model->vSelection = pasted;
    g_EditorViews.pasteOffset += kPasteStep;
    m_window.Invalidate();
}

void M139View::OnEditCopyPaste() {
    OnEditCopy();
    OnEditPaste();
}

void M139View::OffsetPastedElement(Electrode& element) {
    if (!(m_screen.dScale > 0.0))
        return;
    const double d = g_EditorViews.pasteOffset / m_screen.dScale;
    Point3D offset{};
    switch (m_screen.iProjection) {
        case 1:
        case 4:
            offset = {d, d, 0.0};
            break;
        case 2:
            offset = {d, 0.0, d};
            break;
        case 3:
            offset = {0.0, d, d};
            break;
        default:
            return;
    }
    // The whole element moves, without snapping: the copies keep the shape and spacing copied.
    ElementEditState edit;
    element.BeginDrag(edit, 0.0, 0.0, 0.0);
    element.DragTo(edit, EditorViewState{}, offset.x, offset.y, offset.z, 0);
}
