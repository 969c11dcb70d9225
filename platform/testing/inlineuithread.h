#pragma once

#include <atomic>
#include <mutex>

#include "platform/api/uithread.h"

namespace platform::testing {

/// Runs everything at once on the calling thread, one call at a time, and counts the calls.
class InlineUiThread final : public UiThread {
public:
    void Run(std::function<void()> fn) override;
    void Post(std::function<void()> fn) override;
    bool IsUiThread() const override { return true; }
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;

    int RunCount() const { return m_runs.load(); }
    int PostCount() const { return m_posts.load(); }

private:
    std::recursive_mutex m_mutex;
    std::atomic<int> m_runs{0};
    std::atomic<int> m_posts{0};
};

}  // namespace platform::testing
