#include "platform/testing/inlineuithread.h"

#include <thread>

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
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace platform::testing
