#include "platform/impl/qtuithread.h"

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
    QMetaObject::invokeMethod(m_target, std::move(fn), Qt::BlockingQueuedConnection);
}

void QtUiThread::Post(std::function<void()> fn) {
    if (!HasEventLoop()) {
        std::lock_guard lock(m_inlineMutex);
        fn();
        return;
    }
    QMetaObject::invokeMethod(m_target, std::move(fn), Qt::QueuedConnection);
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
