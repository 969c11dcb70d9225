#include "common/parallelfor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "common/parallelpolicy.h"

namespace {

// Work (seconds, all bodies of a call together) below which a call with a learned cost stays on the
// calling thread. Waking the workers for a round and gathering them costs some tens of microseconds
// on a quiet machine and much more on a busy one (bench_common --benchmark_filter=ParallelFor).
constexpr double kSerialBelowSeconds = 300e-6;
/// A call site whose rounds on the workers were slower than its bodies on the calling thread tries
/// the workers again at every this many calls.
constexpr unsigned kRetryRoundsEvery = 16;
/// Work above this (seconds, bodies one after another) always goes to the workers, whatever the
/// last round took: a round's own price is far below it.
constexpr double kLostRoundsBelowSeconds = 20e-3;
/// Bodies on the workers this many times slower than learned mean larger work, not contention.
constexpr double kWorkGrewFactor = 4.0;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Workers that wait for a round of indexes and take them one by one from a shared counter. The
/// caller takes indexes too and returns as soon as every index has run: a worker that wakes late
/// (a busy machine may keep it from a processor for milliseconds) finds nothing left and is not
/// waited for. A round wakes only the workers it may take, each on its own word: the others sleep
/// through it (waking all of them for every round cost a round of 2 or 4 indexes as much as one of
/// 16, and they queued on one lock).
class Pool {
public:
    Pool() : m_signals(static_cast<std::size_t>(std::max(0, parallel::MachineProcessors() - 1))) {
        // One worker per processor the process may use, the caller being one of them.
        for (int t = 0; t < static_cast<int>(m_signals.size()); ++t)
            m_threads.emplace_back([this, t] { Loop(t); });
    }
    ~Pool() {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        for (auto& signal : m_signals) {
            signal.round.fetch_add(1, std::memory_order_release);
            signal.round.notify_one();
        }
        for (auto& t : m_threads)
            t.join();
    }

    /// Runs the round on the caller and at most `helpers` workers; false when another round is
    /// running (the caller then runs its indexes itself).
    bool TryRun(int count, int helpers, const std::function<void(int)>& body) {
        std::unique_lock round(m_roundMutex, std::try_to_lock);
        if (!round.owns_lock() || m_threads.empty() || helpers < 1)
            return false;
        helpers = std::min(helpers, static_cast<int>(m_threads.size()));
        std::uint64_t ticket = 0;
        std::uint32_t number = 0;
        {
            std::lock_guard lock(m_mutex);
            m_body = &body;
            m_count = count;
            m_helpers = helpers;
            m_finished.store(0, std::memory_order_relaxed);
            ++m_round;
            number = static_cast<std::uint32_t>(m_round);
            ticket = m_round << 32;
            m_ticket.store(ticket, std::memory_order_release);
        }
        for (int t = 0; t < helpers; ++t) {
            m_signals[static_cast<std::size_t>(t)].round.store(number, std::memory_order_release);
            m_signals[static_cast<std::size_t>(t)].round.notify_one();
        }
        Work(ticket, body, count);
        // Every index has been taken; wait for the bodies still running on workers.
        for (int spin = 0; m_finished.load(std::memory_order_acquire) < count; ++spin) {
            if (spin < kSpins)
                continue;
            const int finished = m_finished.load(std::memory_order_acquire);
            if (finished < count)
                m_finished.wait(finished, std::memory_order_acquire);
        }
        return true;
    }

private:
    static constexpr int kSpins = 2000;

    // The word a worker sleeps on: the number of the last round it was asked into. A cache line
    // each, so that waking one worker does not disturb the others' lines.
    struct alignas(64) Signal {
        std::atomic<std::uint32_t> round{0};
    };

    /// Takes indexes of the round whose ticket base is `base` until none is left (or the round is
    /// over), running each.
    void Work(std::uint64_t base, const std::function<void(int)>& body, int count) {
        const bool outer = parallel::MarkParallelWork(true);
        std::uint64_t ticket = m_ticket.load(std::memory_order_acquire);
        for (;;) {
            if ((ticket >> 32) != (base >> 32) || static_cast<int>(ticket & 0xffffffffu) >= count)
                break;
            if (!m_ticket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel))
                continue;
            body(static_cast<int>(ticket & 0xffffffffu));
            if (m_finished.fetch_add(1, std::memory_order_acq_rel) + 1 == count)
                m_finished.notify_all();
            ticket = m_ticket.load(std::memory_order_acquire);
        }
        parallel::MarkParallelWork(outer);
    }

    /// Worker `id` (0-based) takes part in the rounds that ask for more than id helpers.
    void Loop(int id) {
        std::atomic<std::uint32_t>& signal = m_signals[static_cast<std::size_t>(id)].round;
        std::uint32_t seen = 0;
        for (;;) {
            signal.wait(seen, std::memory_order_acquire);
            seen = signal.load(std::memory_order_acquire);
            const std::function<void(int)>* body = nullptr;
            int count = 0;
            std::uint64_t base = 0;
            {
                std::lock_guard lock(m_mutex);
                if (m_quit)
                    return;
                // A round that has been followed by another is over; the later one signals the
                // worker again if it wants it.
                if (static_cast<std::uint32_t>(m_round) != seen || id >= m_helpers)
                    continue;
                body = m_body;
                count = m_count;
                base = m_round << 32;
            }
            // The body stays alive while an index of its round is untaken or running: a worker
            // runs it only after taking an index of that round.
            Work(base, *body, count);
        }
    }

    std::mutex m_roundMutex;  // one round at a time
    std::mutex m_mutex;
    std::vector<Signal> m_signals;
    const std::function<void(int)>* m_body = nullptr;
    int m_count = 0;
    int m_helpers = 0;
    std::uint64_t m_round = 0;
    // The round in the high half, the next index in the low half.
    std::atomic<std::uint64_t> m_ticket{0};
    std::atomic<int> m_finished{0};
    bool m_quit = false;
    std::vector<std::thread> m_threads;
};

// Runs the indexes on the caller and at most `helpers` workers of the pool.
void RunOnPool(int count, int helpers, const std::function<void(int)>& body) {
    if (count > 1 && helpers > 0 && !parallel::InsideParallelWork()) {
        static Pool pool;
        if (pool.TryRun(count, std::min(helpers, count - 1), body))
            return;
    }
    for (int i = 0; i < count; ++i)
        body(i);
}

}  // namespace

void ParallelFor(int count, const std::function<void(int)>& body) {
    if (count <= 0)
        return;
    RunOnPool(count, parallel::Processors() - 1, body);
}

void ParallelFor(ParallelCost& cost, int count, const std::function<void(int)>& body) {
    if (count <= 0)
        return;
    double perIndex = cost.secondsPerIndex.load(std::memory_order_relaxed);
    int first = 0;
    if (perIndex < 0.0) {
        const auto start = Clock::now();
        body(0);
        perIndex = SecondsSince(start);
        cost.secondsPerIndex.store(perIndex, std::memory_order_relaxed);
        first = 1;
    }
    const int rest = count - first;
    const double round = cost.roundSecondsPerIndex.load(std::memory_order_relaxed);
    const bool roundsLost = round >= 0.0 && round >= perIndex && perIndex * rest < kLostRoundsBelowSeconds &&
                            (cost.calls.fetch_add(1, std::memory_order_relaxed) + 1) % kRetryRoundsEvery != 0;
    if (perIndex * rest < kSerialBelowSeconds || parallel::InsideParallelWork() || roundsLost) {
        // Timed, so that a call site whose work grows goes back to the workers.
        const auto start = Clock::now();
        for (int i = first; i < count; ++i)
            body(i);
        if (rest > 0)
            cost.secondsPerIndex.store(SecondsSince(start) / rest, std::memory_order_relaxed);
        return;
    }
    // The round's wall time against the bodies' time on this thread decides the next calls. On the
    // workers the bodies' own durations include what they lose to each other, so they replace the
    // learned duration only at first and when the work has plainly shrunk or grown.
    std::atomic<long long> nanoseconds{0};
    const auto start = Clock::now();
    RunOnPool(rest, parallel::Processors() - 1, [&](int i) {
        const auto begin = Clock::now();
        body(first + i);
        nanoseconds.fetch_add(
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - begin).count(),
            std::memory_order_relaxed);
    });
    cost.roundSecondsPerIndex.store(SecondsSince(start) / rest, std::memory_order_relaxed);
    const double bodies = 1e-9 * static_cast<double>(nanoseconds.load()) / rest;
    if (first == 1 || round < 0.0 || bodies < perIndex || bodies > kWorkGrewFactor * perIndex)
        cost.secondsPerIndex.store(bodies, std::memory_order_relaxed);
}
