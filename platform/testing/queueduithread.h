#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/api/uithread.h"

namespace platform::testing {

/// A user-interface thread that a test drives, as the desktop's event loop would: the thread that
/// made it is the UI thread; work handed over from other threads (Run, which then waits, and Post)
/// queues until that thread calls RunQueued or waits in WaitFor. Work posted by the UI thread itself
/// queues too, as a queued call does.
class QueuedUiThread final : public UiThread {
public:
    QueuedUiThread();

    void Run(std::function<void()> fn) override;
    void Post(std::function<void()> fn) override;
    bool IsUiThread() const override { return std::this_thread::get_id() == m_owner; }
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;

    /// On the UI thread: runs the work queued so far, in order; the number of calls run.
    int RunQueued();

private:
    const std::thread::id m_owner;
    std::mutex m_mutex;
    std::condition_variable m_ran;
    std::deque<std::function<void()>> m_queue;
    // Calls queued and calls run so far, in queue order: a Run waits until its own call has run.
    long m_queued = 0;
    long m_completed = 0;
};

}  // namespace platform::testing
