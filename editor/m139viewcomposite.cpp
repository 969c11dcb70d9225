// Placing a composite element from the library: its parts wait, selected, for the next left click
// in the view, which puts the composite's model origin under the cursor and adds the parts as one
// undo step.

#include <algorithm>

#include "editor/m139view.h"
#include "elements/electrode.h"
#include "geometry/point3d.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"

int M139View::IsInsertionPending() const {
    return m_pendingComposite.empty() ? 0 : 1;
}

void M139View::BeginPendingInsertion(std::vector<std::unique_ptr<Electrode>> elements) {
    CancelPendingComposite();
    for (auto& element : elements)
        element->pDocument = m_model;
    m_pendingComposite = std::move(elements);
    if (!m_pendingComposite.empty())
        m_window.SetCursor(EditorWindow::Cursor::Insert);
}

bool M139View::PlacePendingComposite(int x, int y) {
    if (m_pendingComposite.empty())
        return false;
    Point3D point{};
    if (m_model == nullptr || !m_screen.ScreenToWorld(x, y, point))
        return true;  // stays pending until a click lands in the model
    GroundCommit commit(*m_model);
    std::vector<Electrode*> placed;
    for (auto& part : m_pendingComposite) {
        ElementEditState edit;
        part->BeginDrag(edit, 0.0, 0.0, 0.0);
        part->DragTo(edit, EditorViewState{}, point.x, point.y, point.z, 0);
        part->SetSelected(1);
        placed.push_back(commit.Add(std::move(part)));
    }
    m_pendingComposite.clear();
    PushEdit(commit, "Insert");
    m_model->vSelection = placed;
    m_window.SetCursor(EditorWindow::Cursor::Arrow);
    m_window.Invalidate();
    return true;
}

bool M139View::CancelPendingComposite() {
    if (m_pendingComposite.empty())
        return false;
    if (m_model != nullptr)
        for (const auto& part : m_pendingComposite)
            std::erase(m_model->vSelection, part.get());
    m_pendingComposite.clear();
    m_window.SetCursor(EditorWindow::Cursor::Arrow);
    m_window.Invalidate();
    return true;
}
