#pragma once

class QWidget;

/// Closes `window` as the user would when the process receives SIGTERM, SIGINT or SIGHUP (a session
/// ending, Ctrl+C in a terminal), so that the program ends through its normal exit path. When the
/// window is destroyed the signals get their default action back.
void CloseOnTerminationSignals(QWidget& window);
