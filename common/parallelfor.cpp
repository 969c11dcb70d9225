#include "common/parallelfor.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

thread_local bool t_insideBody = false;

unsigned ProcessorsAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

/// Workers that wait for a round of indexes, take them one by one from a shared counter and
/// report when the round is finished.
class Pool {
public:
    Pool() {
        // One worker per processor the process may run on, the caller being one of them.
        const unsigned helpers = ProcessorsAvailable() - 1;
        for (unsigned t = 0; t < helpers; ++t)
            m_threads.emplace_back([this] { Loop(); });
    }
    ~Pool() {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads)
            t.join();
    }

    /// False when another round is running (the caller then runs its indexes itself).
    bool TryRun(int count, const std::function<void(int)>& body) {
        std::unique_lock round(m_roundMutex, std::try_to_lock);
        if (!round.owns_lock() || m_threads.empty())
            return false;
        {
            std::lock_guard lock(m_mutex);
            m_body = &body;
            m_count = count;
            m_next = 0;
            m_active = static_cast<int>(m_threads.size());
            ++m_round;
        }
        m_wake.notify_all();
        Work();
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_active == 0; });
        m_body = nullptr;
        return true;
    }

private:
    void Work() {
        t_insideBody = true;
        for (int i = m_next.fetch_add(1); i < m_count; i = m_next.fetch_add(1))
            (*m_body)(i);
        t_insideBody = false;
    }

    void Loop() {
        long long seen = 0;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_quit || m_round != seen; });
                if (m_quit)
                    return;
                seen = m_round;
            }
            Work();
            std::lock_guard lock(m_mutex);
            if (--m_active == 0)
                m_done.notify_one();
        }
    }

    std::mutex m_roundMutex;  // one round at a time
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::function<void(int)>* m_body = nullptr;
    int m_count = 0;
    std::atomic<int> m_next{0};
    int m_active = 0;
    long long m_round = 0;
    bool m_quit = false;
    std::vector<std::thread> m_threads;
};

}  // namespace

void ParallelFor(int count, const std::function<void(int)>& body) {
    if (count <= 0)
        return;
    if (count > 1 && !t_insideBody) {
        static Pool pool;
        if (pool.TryRun(count, body))
            return;
    }
    for (int i = 0; i < count; ++i)
        body(i);
}
