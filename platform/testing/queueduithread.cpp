#include "platform/testing/queueduithread.h"

namespace platform::testing {

QueuedUiThread::QueuedUiThread() : m_owner(std::this_thread::get_id()) {}

void QueuedUiThread::Run(std::function<void()> fn) {
    if (IsUiThread()) {
        fn();
        return;
    }
    std::unique_lock lock(m_mutex);
    const long ticket = ++m_queued;
    m_queue.push_back(std::move(fn));
    m_ran.wait(lock, [&] { return m_completed >= ticket; });
}

void QueuedUiThread::Post(std::function<void()> fn) {
    std::lock_guard lock(m_mutex);
    ++m_queued;
    m_queue.push_back(std::move(fn));
}

int QueuedUiThread::RunQueued() {
    int count = 0;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return count;
            fn = std::move(m_queue.front());
            m_queue.pop_front();
        }
        fn();
        ++count;
        {
            std::lock_guard lock(m_mutex);
            ++m_completed;
        }
        m_ran.notify_all();
    }
}

bool QueuedUiThread::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (IsUiThread())
            RunQueued();
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace platform::testing
