#include "common/parallelpolicy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace parallel {
namespace {

thread_local bool t_insideParallelWork = false;

std::atomic<int> g_limit{0};

int AffinityProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The thread count the user set for OpenBLAS, in the order OpenBLAS reads its variables; 0 when none.
int BlasEnvironmentThreads() {
    for (const char* name : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"}) {
        const char* text = std::getenv(name);
        if (text == nullptr)
            continue;
        const int threads = std::atoi(text);
        if (threads > 0)
            return threads;
    }
    return 0;
}

// Reads a small file of /proc whole into buffer (NUL-terminated); its length, or -1.
int ReadSmallFile(const char* path, char* buffer, int size) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const ssize_t got = read(fd, buffer, static_cast<std::size_t>(size - 1));
    close(fd);
    if (got < 0)
        return -1;
    buffer[got] = '\0';
    return static_cast<int>(got);
}

// Runnable threads of the whole machine: the fourth field of /proc/loadavg, "running/total".
int MachineRunnable() {
    char text[128];
    if (ReadSmallFile("/proc/loadavg", text, sizeof text) <= 0)
        return -1;
    double a = 0, b = 0, c = 0;
    int running = 0;
    if (std::sscanf(text, "%lf %lf %lf %d/", &a, &b, &c, &running) != 4)
        return -1;
    return running;
}

// The number of threads of this process: field 20 of /proc/self/stat; -1 when unreadable.
int OwnThreadCount(int statFd) {
    char text[1024];
    const ssize_t got = pread(statFd, text, sizeof text - 1, 0);
    if (got <= 0)
        return -1;
    text[got] = '\0';
    // "pid (name) state ppid ...": the name may hold spaces and brackets; fields count from the state.
    const char* p = std::strrchr(text, ')');
    if (p == nullptr)
        return -1;
    for (int field = 2; field < 20; ++field) {
        p = std::strchr(p + 1, ' ');
        if (p == nullptr)
            return -1;
    }
    return std::atoi(p + 1);
}

// Runnable threads of this process (the caller's among them), from the state letter of each task.
// The tasks' stat files stay open between calls: reading one again costs a few microseconds, and
// opening and closing it twice as much again (with some 30 threads, 0.13 ms against 0.32 ms). The
// list of tasks is read again when the process's thread count changes or a task has gone.
class OwnTasks {
public:
    ~OwnTasks() {
        CloseTasks();
        if (m_statFd >= 0)
            close(m_statFd);
    }

    int Runnable() {
        std::lock_guard lock(m_mutex);
        if (m_statFd < 0)
            m_statFd = open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
        const int threads = m_statFd >= 0 ? OwnThreadCount(m_statFd) : -1;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (threads < 0 || threads != m_threads || attempt > 0)
                ListTasks(threads);
            int running = 0;
            bool gone = false;
            for (const int fd : m_fds) {
                const int state = State(fd);
                gone = gone || state < 0;
                running += state == 'R' ? 1 : 0;
            }
            if (!gone)
                return std::max(1, running);
        }
        return 1;
    }

private:
    // The state letter of the task whose stat file is open at fd; -1 when it has gone.
    static int State(int fd) {
        char text[512];
        const ssize_t got = pread(fd, text, sizeof text - 1, 0);
        if (got <= 0)
            return -1;
        text[got] = '\0';
        // "tid (name) S ...": the name may hold spaces and brackets, the state follows the last ')'.
        const char* close = std::strrchr(text, ')');
        return close != nullptr && close[1] == ' ' ? close[2] : 0;
    }

    void CloseTasks() {
        for (const int fd : m_fds)
            close(fd);
        m_fds.clear();
    }

    void ListTasks(int threads) {
        CloseTasks();
        m_threads = threads;
        DIR* tasks = opendir("/proc/self/task");
        if (tasks == nullptr)
            return;
        char path[300];
        while (const dirent* entry = readdir(tasks)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
                continue;
            std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", entry->d_name);
            const int fd = open(path, O_RDONLY | O_CLOEXEC);
            if (fd >= 0)
                m_fds.push_back(fd);
        }
        closedir(tasks);
    }

    std::mutex m_mutex;
    int m_statFd = -1;
    int m_threads = -1;
    std::vector<int> m_fds;
};

int OwnRunnable() {
    static OwnTasks tasks;
    return tasks.Runnable();
}

using Clock = std::chrono::steady_clock;

// The last answer of IdleProcessors and when it was found: the machine's load changes over tens of
// milliseconds, and a loop of small factorisations should not read /proc for each.
constexpr auto kIdleAnswerLife = std::chrono::milliseconds(20);
std::atomic<long long> g_idleAt{0};
std::atomic<int> g_idle{0};

}  // namespace

int MachineProcessors() {
    static const int processors = [] {
        const int affinity = AffinityProcessors();
        const int blas = BlasEnvironmentThreads();
        return blas > 0 ? std::min(affinity, blas) : affinity;
    }();
    return processors;
}

int Processors() {
    const int limit = g_limit.load(std::memory_order_relaxed);
    const int processors = MachineProcessors();
    return limit > 0 ? std::min(limit, processors) : processors;
}

void SetProcessorLimit(int limit) {
    g_limit.store(std::max(0, limit), std::memory_order_relaxed);
}

int IdleProcessors() {
    const int processors = Processors();
    if (processors <= 1)
        return 1;
    const long long now = Clock::now().time_since_epoch().count();
    const long long at = g_idleAt.load(std::memory_order_acquire);
    if (at != 0 && now - at < std::chrono::duration_cast<Clock::duration>(kIdleAnswerLife).count())
        return std::min(processors, g_idle.load(std::memory_order_relaxed));
    // Kept without the limit, which does not change what the machine has idle.
    int idle = MachineProcessors();
    const int machine = MachineRunnable();
    // The caller is one of the machine's runnable threads: when the others leave every processor of
    // the process free whoever runs them, this process's own threads need not be counted (reading
    // their states costs about 0.1 ms, a sixth of a Cholesky factorisation of order 500).
    if (machine > 0 && machine - 1 > AffinityProcessors() - MachineProcessors()) {
        const int others = std::max(0, machine - OwnRunnable());
        idle = std::clamp(AffinityProcessors() - others, 1, MachineProcessors());
    }
    g_idle.store(idle, std::memory_order_relaxed);
    g_idleAt.store(now, std::memory_order_release);
    return std::min(processors, idle);
}

int ThreadsForWork(double work, double workPerThread) {
    const double bySize = workPerThread > 0.0 ? work / workPerThread : 1.0;
    if (!(bySize >= 2.0))
        return 1;
    const int processors = Processors();
    if (processors <= 1)
        return 1;
    const int wanted = bySize >= processors ? processors : static_cast<int>(bySize);
    return std::max(1, std::min(wanted, IdleProcessors()));
}

bool InsideParallelWork() {
    return t_insideParallelWork;
}

bool MarkParallelWork(bool inside) {
    const bool previous = t_insideParallelWork;
    t_insideParallelWork = inside;
    return previous;
}

}  // namespace parallel
