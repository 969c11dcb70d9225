#include "numeric/workerteam.h"

#include <chrono>

namespace numeric::detail {
namespace {

// Spins at a barrier before a waiting thread sleeps: most waits between the column steps of a
// panel are shorter than a trip through the scheduler.
constexpr int kBarrierSpins = 2000;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// How long a waiting thread polls before it sleeps.
constexpr std::chrono::microseconds kPollTime(20000);

// Polls done() with yields for up to kPollTime; true when it became true meanwhile.
template <class Done>
bool PollFor(Done done) {
    const auto until = std::chrono::steady_clock::now() + kPollTime;
    for (int i = 0;; ++i) {
        if (done())
            return true;
        if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::yield();
    }
}

}  // namespace

WorkerTeam::WorkerTeam(int helpers) {
    threads_.reserve(static_cast<std::size_t>(helpers > 0 ? helpers : 0));
    for (int t = 0; t < helpers; ++t)
        threads_.emplace_back([this] { Loop(); });
}

WorkerTeam::~WorkerTeam() {
    Wait();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_.store(true);
    }
    wake_.notify_all();
    for (auto& t : threads_)
        t.join();
}

void WorkerTeam::Start(const std::function<void()>& job) {
    if (threads_.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        busy_.store(static_cast<int>(threads_.size()));
        round_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_all();
}

void WorkerTeam::Wait() {
    if (PollFor([this] { return busy_.load(std::memory_order_acquire) == 0; }))
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_.load(std::memory_order_acquire) == 0; });
}

void WorkerTeam::Loop() {
    long long seen = 0;
    for (;;) {
        const auto started = [&] { return quit_.load() || round_.load(std::memory_order_acquire) != seen; };
        if (!PollFor(started)) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, started);
        }
        if (quit_.load())
            return;
        const std::function<void()>* job = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen = round_.load();
            job = job_;
        }
        (*job)();
        if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_all();
        }
    }
}

void WorkerTeam::RunAll(const std::function<void(int)>& job) {
    std::atomic<int> nextId{1};
    const std::function<void()> helperJob = [&] { job(nextId.fetch_add(1, std::memory_order_relaxed)); };
    Start(helperJob);
    job(0);
    Wait();
}

void TeamBarrier::Wait() {
    if (threads_ <= 1)
        return;
    const int generation = generation_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) == threads_ - 1) {
        arrived_.store(0, std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_seq_cst);
        // Sequentially consistent with the sleepers' count, so that a thread about to sleep either
        // sees the new generation or is counted here and woken.
        if (sleepers_.load(std::memory_order_seq_cst) > 0)
            generation_.notify_all();
        return;
    }
    for (int i = 0; i < kBarrierSpins; ++i) {
        if (generation_.load(std::memory_order_acquire) != generation)
            return;
        CpuRelax();
    }
    // The last thread is late (a long step, or a busy machine that took its processor): sleep
    // rather than take processor time from it.
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    while (generation_.load(std::memory_order_seq_cst) == generation)
        generation_.wait(generation, std::memory_order_acquire);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace numeric::detail
