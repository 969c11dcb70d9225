#include "app/docview3dhost.h"

#include "app/kyrdoc.h"

M139Data* DocView3dHost::GroundModel() {
    return m_document.pM139Data;
}

std::string DocView3dHost::CaseName() const {
    return m_document.GetCaseName();
}

void DocView3dHost::BroadcastToViews(int target, int code) {
    m_document.BroadcastToViews(m_sender, target, code);
}

void DocView3dHost::SetModified() {
    m_document.SetModifiedFlag(true);
}
