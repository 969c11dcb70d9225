#pragma once

class QWidget;

/// Closes `window` as the user would when the process receives SIGTERM, SIGINT or SIGHUP (a session
/// ending, Ctrl+C in a terminal), so that the program ends through its normal exit path. When the
/// window is destroyed the signals get their default action back.
void CloseOnTerminationSignals(QWidget& window);

/// Holds SIGTERM, SIGINT and SIGHUP back until CloseOnTerminationSignals is ready for them, so that a
/// signal arriving while the program starts up closes the window once it exists instead of killing
/// the process half-way. Call first in main, before any thread starts (threads inherit the mask).
void HoldTerminationSignals();
