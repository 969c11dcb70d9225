#include "app/doceditorhost.h"

#include "app/kyrdoc.h"

M139Data* DocEditorHost::GroundModel() {
    return m_document.pM139Data;
}

M139Slvr* DocEditorHost::Solver() {
    return m_document.GetSolver();
}

std::string DocEditorHost::CaseName() const {
    return m_document.GetCaseName();
}

void DocEditorHost::BroadcastToViews(const void* sender, int target, int code) {
    m_document.BroadcastToViews(sender, target, code);
}

void DocEditorHost::SetModified() {
    m_document.SetModifiedFlag(true);
}

std::pair<int, int> DocEditorHost::EditorMessage(int code, int value) {
    if (code == kDocGroundModelChanged)
        return {2, 0};
    return {code, value};
}
