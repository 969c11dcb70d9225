#include "platform/impl/qtuithread.h"

#include <atomic>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace platform {

QtUiThread::QtUiThread() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        m_thread = app->thread();
        m_target = new QObject(app);
    } else {
        m_thread = QThread::currentThread();
    }
}

QtUiThread::~QtUiThread() = default;

bool QtUiThread::HasEventLoop() const {
    return m_target != nullptr && QCoreApplication::instance() != nullptr && !QCoreApplication::closingDown();
}

bool QtUiThread::IsUiThread() const {
    return QThread::currentThread() == m_thread;
}

void QtUiThread::Run(std::function<void()> fn) {
    if (IsUiThread()) {
        fn();
        return;
    }
    if (!HasEventLoop()) {
        std::lock_guard lock(m_inlineMutex);
        fn();
        return;
    }
    // Qt's own locks order the two threads, but ThreadSanitizer cannot see them; the atomic pair
    // states that order for it, so what the worker hands over (and what the call leaves behind for
    // the worker, freed or read once Run returns) is not reported as a race.
    std::atomic<int> handOver{0};
    handOver.store(1, std::memory_order_release);
    QMetaObject::invokeMethod(
        m_target,
        [&handOver, &fn] {
            (void)handOver.load(std::memory_order_acquire);
            fn();
            handOver.store(2, std::memory_order_release);
        },
        Qt::BlockingQueuedConnection);
    (void)handOver.load(std::memory_order_acquire);
}

void QtUiThread::Post(std::function<void()> fn) {
    if (!HasEventLoop()) {
        std::lock_guard lock(m_inlineMutex);
        fn();
        return;
    }
    auto handOver = std::make_shared<std::atomic<int>>(0);
    handOver->store(1, std::memory_order_release);
    QMetaObject::invokeMethod(
        m_target,
        [handOver, fn = std::move(fn)] {
            (void)handOver->load(std::memory_order_acquire);
            fn();
        },
        Qt::QueuedConnection);
}

bool QtUiThread::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + timeout;
    if (done())
        return true;
    if (IsUiThread() && HasEventLoop()) {
        // A nested loop delivers the workers' queued calls (user input stays queued, so no new
        // command starts while the caller waits); a short timer re-checks the condition.
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(2);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done() || Clock::now() >= end)
                loop.quit();
        });
        poll.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        return done();
    }
    while (!done()) {
        if (Clock::now() >= end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace platform
