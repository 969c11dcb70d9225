#pragma once

class QWidget;

/// Closes `window` as the user would when the process receives SIGTERM, SIGINT or SIGHUP (a session
/// ending, Ctrl+C in a terminal), so that the program ends through its normal exit path. The window
/// must outlive the event loop; installs the handlers once per process.
void CloseOnTerminationSignals(QWidget& window);
