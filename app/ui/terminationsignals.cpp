#include "app/ui/terminationsignals.h"

#include <csignal>

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

namespace {

int g_signalPipe[2] = {-1, -1};
bool g_terminationRequested = false;
QPointer<QWidget> g_window;
QPointer<QSocketNotifier> g_notifier;
QPointer<QTimer> g_sweep;

// How often modal windows that open while the program ends are closed again.
constexpr int kModalSweepMs = 100;

void OnSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: the event loop reads the byte and ends the program.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

sigset_t TerminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, signal);
    return set;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

/// Rejects every modal window, innermost first; their event loops end when control returns to them.
void CloseModalWindows() {
    QWidget* previous = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == previous)
            break;  // a window that refuses to close: the next sweep tries again
        previous = modal;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

void CloseWindowLater() {
    // Queued, so that the modal loops closed just now unwind before the window's close check runs.
    QTimer::singleShot(0, qApp, [] {
        if (g_window)
            g_window->close();
    });
}

void OnTerminationRequest() {
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[1], &byte, 1);
    if (g_terminationRequested)
        return;
    g_terminationRequested = true;
    CloseModalWindows();
    CloseWindowLater();
    // A close the window refused (work still running) and messages of the exit path are retried
    // until the program has ended.
    g_sweep = new QTimer(qApp);
    QObject::connect(g_sweep, &QTimer::timeout, [] {
        CloseModalWindows();
        if (g_window && g_window->isVisible())
            g_window->close();
    });
    g_sweep->start(kModalSweepMs);
}

}  // namespace

void HoldTerminationSignals() {
    const sigset_t held = TerminationSignals();
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

TerminationSignalRoute::TerminationSignalRoute() {
    g_terminationRequested = false;
    // The handler's end never blocks: with unread bytes waiting, one more changes nothing.
    if (g_signalPipe[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) {
        return;
    }
    g_notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(g_notifier, &QSocketNotifier::activated, &OnTerminationRequest);
    SetHandler(&OnSignal);
    // A signal held back during start-up is delivered now, to the handler.
    const sigset_t held = TerminationSignals();
    pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

TerminationSignalRoute::~TerminationSignalRoute() {
    // From here on the signals end the process again as they normally do.
    SetHandler(SIG_DFL);
    delete g_notifier;
    delete g_sweep;
    g_window = nullptr;
    g_terminationRequested = false;
}

void CloseOnTerminationSignals(QWidget& window) {
    g_window = &window;
    if (g_terminationRequested)
        CloseWindowLater();
}

bool TerminationRequested() {
    return g_terminationRequested;
}
