#pragma once

class QWidget;

/// While it lives, SIGTERM, SIGINT and SIGHUP (a session ending, Ctrl+C in a terminal) go into the
/// event loop: on the first of them every modal window is closed as with Escape and the window
/// given to CloseOnTerminationSignals is closed, so that the program ends through its normal exit
/// path. Modal windows that open while the program ends (a message of the exit path) are closed as
/// well. Made once the application object exists, before the first window shows; when it goes the
/// signals get their default action back.
class TerminationSignalRoute {
public:
    TerminationSignalRoute();
    ~TerminationSignalRoute();
    TerminationSignalRoute(const TerminationSignalRoute&) = delete;
    TerminationSignalRoute& operator=(const TerminationSignalRoute&) = delete;
};

/// Closes `window` when a termination signal arrives (at once when one arrived before).
void CloseOnTerminationSignals(QWidget& window);

/// Whether a termination signal arrived: the program is ending and asks no more questions.
bool TerminationRequested();

/// Holds SIGTERM, SIGINT and SIGHUP back until a TerminationSignalRoute is ready for them, so that a
/// signal arriving while the program starts up ends it through its exit path instead of killing
/// the process half-way. Call first in main, before any thread starts (threads inherit the mask).
void HoldTerminationSignals();
