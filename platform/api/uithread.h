#pragma once

#include <chrono>
#include <functional>

namespace platform {

/// The user-interface thread: workers hand it work and may wait for it.
class UiThread {
public:
    virtual ~UiThread() = default;
    /// Runs `fn` on the UI thread and waits for it; runs inline when called on the UI thread.
    virtual void Run(std::function<void()> fn) = 0;
    /// Queues `fn` for the UI thread and returns at once.
    virtual void Post(std::function<void()> fn) = 0;
    virtual bool IsUiThread() const = 0;
    /// Waits until `done` holds or `timeout` passes, keeping the UI thread's events moving when called
    /// on it, so that a worker's UI calls cannot deadlock the wait. Returns the last value of `done`.
    virtual bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) = 0;
};

/// The wait of a UI thread that runs work inline: polls `done` every millisecond until it holds
/// or `timeout` passes, and returns its last value.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

}  // namespace platform
