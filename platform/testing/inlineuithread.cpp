#include "platform/testing/inlineuithread.h"

namespace platform::testing {

void InlineUiThread::Run(std::function<void()> fn) {
    ++m_runs;
    std::lock_guard lock(m_mutex);
    fn();
}

void InlineUiThread::Post(std::function<void()> fn) {
    ++m_posts;
    std::lock_guard lock(m_mutex);
    fn();
}

bool InlineUiThread::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return PollUntil(done, timeout);
}

}  // namespace platform::testing
