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
#include <thread>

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

// Runnable threads of this process (the caller's among them), from the state letter of each task.
int OwnRunnable() {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return 1;
    int running = 0;
    char path[300];
    char text[512];
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", entry->d_name);
        if (ReadSmallFile(path, text, sizeof text) <= 0)
            continue;
        // "tid (name) S ...": the name may hold spaces and brackets, the state follows the last ')'.
        const char* close = std::strrchr(text, ')');
        if (close != nullptr && close[1] == ' ' && close[2] == 'R')
            ++running;
    }
    closedir(tasks);
    return std::max(1, running);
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
    g_idleAt.store(0, std::memory_order_relaxed);
}

int IdleProcessors() {
    const int processors = Processors();
    if (processors <= 1)
        return 1;
    const long long now = Clock::now().time_since_epoch().count();
    const long long at = g_idleAt.load(std::memory_order_acquire);
    if (at != 0 && now - at < std::chrono::duration_cast<Clock::duration>(kIdleAnswerLife).count())
        return std::min(processors, g_idle.load(std::memory_order_relaxed));
    int idle = processors;
    const int machine = MachineRunnable();
    if (machine > 0) {
        const int others = std::max(0, machine - OwnRunnable());
        idle = std::clamp(AffinityProcessors() - others, 1, processors);
    }
    g_idle.store(idle, std::memory_order_relaxed);
    g_idleAt.store(now, std::memory_order_release);
    return idle;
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
