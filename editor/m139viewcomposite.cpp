// The composite library hands its parts to the view through this interface; the view's insertion
// code places them at the next left click (one undo step) or drops them at a right click.

#include "editor/m139view.h"
#include "elements/electrode.h"
#include "ground/m139data.h"

int M139View::IsInsertionPending() const {
    return IsCompositePending() ? 1 : 0;
}

void M139View::BeginPendingInsertion(std::vector<std::unique_ptr<Electrode>> elements) {
    for (auto& element : elements)
        element->pDocument = m_model;
    BeginCompositePending(std::move(elements));
    if (IsCompositePending())
        m_window.SetCursor(EditorWindow::Cursor::Insert);
}
