#pragma once

#include <functional>

// State of the program's case commands, kept here until the document's own folder holds it.

/// 1 when opening a case asks whether to keep the other cases open.
extern int g_AskKeepOtherCases;
/// Number of cases opened by the last open command (1).
extern int g_OpenCaseCount;
/// 1 while several soil cases are being opened at once.
extern int g_MultiSoilOpen;

/// Set by the development options (their owner installs it): clears the development option
/// flags when InitAppDefaults runs.
extern std::function<void()> g_ResetDevelopmentOptionsHook;

/// For tests: the state above back to its start-up values (the hook stays as it is).
void ResetSessionState();
