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
    /// Runs job(id) on every helper (ids 1..helpers) and on the caller (id 0), and returns when all
    /// have returned.
    void RunAll(const std::function<void(int)>& job);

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

/// Meeting point of the threads of one team, for steps that must see each other's results. A
/// waiting thread spins briefly, then sleeps until the last one arrives.
class TeamBarrier {
public:
    explicit TeamBarrier(int threads) : threads_(threads) {}
    TeamBarrier(const TeamBarrier&) = delete;
    TeamBarrier& operator=(const TeamBarrier&) = delete;
    /// Returns once all threads have called it; writes made before the call are visible after it.
    void Wait();

private:
    const int threads_;
    alignas(64) std::atomic<int> arrived_{0};
    alignas(64) std::atomic<int> generation_{0};
    std::atomic<int> sleepers_{0};
};

}  // namespace numeric::detail
