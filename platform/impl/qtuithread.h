#pragma once

#include <mutex>

#include "platform/api/uithread.h"

class QObject;
class QThread;

namespace platform {

/// The Qt application's main thread. Work from other threads is delivered as queued calls to an
/// object living there; once the application object is gone, work runs inline, one call at a time.
class QtUiThread final : public UiThread {
public:
    /// Binds to the thread of the QApplication (create it on that thread, after the application).
    QtUiThread();
    ~QtUiThread() override;

    void Run(std::function<void()> fn) override;
    void Post(std::function<void()> fn) override;
    bool IsUiThread() const override;
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;

private:
    bool HasEventLoop() const;

    QObject* m_target = nullptr;  // owned by the application object
    QThread* m_thread = nullptr;
    std::recursive_mutex m_inlineMutex;
};

}  // namespace platform
