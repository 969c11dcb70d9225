#pragma once

namespace platform {

class UserInteraction;

/// Shows the wait cursor of the user-interaction service for the life of the scope, also when the
/// scope is left early. Begin and end go to the service installed when the scope opened, so that
/// the cursor count stays balanced on it. Callable from any thread, as the service is.
class WaitCursorScope {
public:
    WaitCursorScope();
    ~WaitCursorScope();
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    UserInteraction& m_service;
};

}  // namespace platform
