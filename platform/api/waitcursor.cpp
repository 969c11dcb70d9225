#include "platform/api/waitcursor.h"

#include "platform/api/services.h"
#include "platform/api/userinteraction.h"

namespace platform {

WaitCursorScope::WaitCursorScope() : m_service(GetUserInteraction()) {
    m_service.BeginWaitCursor();
}

WaitCursorScope::~WaitCursorScope() {
    m_service.EndWaitCursor();
}

}  // namespace platform
