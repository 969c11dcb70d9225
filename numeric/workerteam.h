#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace numeric::detail {

/// A few helper threads kept for the length of one computation, so that its rounds of parallel work
/// do not each pay for starting threads. The caller's thread works alongside the helpers.
class WorkerTeam {
public:
    explicit WorkerTeam(int helpers);
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    /// Runs job once on every helper and returns at once; job must not throw.
    void Start(const std::function<void()>& job);
    /// Waits until every helper has returned from the job of the last Start.
    void Wait();

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void()>* job_ = nullptr;
    long long round_ = 0;
    int busy_ = 0;
    bool quit_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace numeric::detail
