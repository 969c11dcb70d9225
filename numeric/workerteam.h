#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace numeric::detail {

/// A few helper threads kept for the length of one computation, so that its rounds of parallel work
/// do not each pay for starting threads. The caller's thread works alongside the helpers. Waiting
/// threads poll (yielding the processor) for a short while before they sleep, so that on a busy
/// machine a short gap between rounds does not send them to the back of the run queue.
class WorkerTeam {
public:
    explicit WorkerTeam(int helpers);
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    /// Runs job once on every helper and returns at once; job must not throw and must live until
    /// Wait returns.
    void Start(const std::function<void()>& job);
    /// Waits until every helper has returned from the job of the last Start.
    void Wait();

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void()>* job_ = nullptr;
    std::atomic<long long> round_{0};
    std::atomic<int> busy_{0};
    std::atomic<bool> quit_{false};
    std::vector<std::thread> threads_;
};

}  // namespace numeric::detail
