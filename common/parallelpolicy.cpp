#include "common/parallelpolicy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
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

// Processors of the machine that are online; at least 1.
int OnlineProcessors() {
    static const int online = [] {
        const long count = sysconf(_SC_NPROCESSORS_ONLN);
        return count > 0 ? static_cast<int>(count) : 1;
    }();
    return online;
}

// The processors of the process's affinity mask.
std::vector<int> AffinityCpus() {
    std::vector<int> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            cpus.push_back(cpu);
    return cpus;
}

// Busy and total clock ticks of the processors `cpus` from the text of /proc/stat: the "cpuN" lines'
// user, nice, system, idle, iowait, irq, softirq and steal times (busy: all but idle and iowait; guest
// time is counted in user already). found: how many of the processors had a line.
struct CpuTicks {
    long long busy = 0;
    long long total = 0;
    std::size_t found = 0;
};

CpuTicks ReadCpuTicks(const char* text, const std::vector<int>& cpus) {
    CpuTicks ticks;
    for (const char* line = text; line != nullptr && *line != '\0';) {
        if (std::strncmp(line, "cpu", 3) == 0 && line[3] >= '0' && line[3] <= '9') {
            char* end = nullptr;
            const long cpu = std::strtol(line + 3, &end, 10);
            if (std::find(cpus.begin(), cpus.end(), cpu) != cpus.end()) {
                long long field[8] = {};
                int got = 0;
                for (const char* p = end; got < 8; ++got) {
                    char* next = nullptr;
                    field[got] = std::strtoll(p, &next, 10);
                    if (next == p)
                        break;
                    p = next;
                }
                if (got == 8) {
                    const long long busy = field[0] + field[1] + field[2] + field[5] + field[6] + field[7];
                    ticks.busy += busy;
                    ticks.total += busy + field[3] + field[4];
                    ++ticks.found;
                }
            }
        }
        line = std::strchr(line, '\n');
        if (line != nullptr)
            ++line;
    }
    return ticks;
}

// This process's user and system time in clock ticks, from /proc/self/stat; -1 when unreadable.
long long OwnTicks() {
    char text[1024];
    if (ReadSmallFile("/proc/self/stat", text, sizeof text) <= 0)
        return -1;
    return detail::ProcessTicks(text);
}

// Processors' worth of busy time of others: the busy ticks less the process's own over the ticks
// per processor.
double OthersBusyOf(long long busy, long long total, std::size_t processors, long long own) {
    const double perProcessor = static_cast<double>(total) / static_cast<double>(processors);
    return perProcessor > 0.0 ? std::max(0.0, static_cast<double>(busy - own) / perProcessor) : 0.0;
}

// Idle processors of a process whose affinity mask leaves out some of the machine's processors
// (taskset, a cpuset): the machine's runnable count would also count the threads running on the
// processors left out, so the busy time of the mask's own processors over the last interval (at
// least a few clock ticks per processor) less the process's own time tells what others keep busy.
// -1 until two readings far enough apart exist.
class MaskedLoad {
public:
    int Idle() {
        std::lock_guard lock(m_mutex);
        if (m_cpus.empty())
            m_cpus = AffinityCpus();
        if (m_cpus.empty())
            return -1;
        const int size = ReadFile("/proc/stat");
        const long long own = OwnTicks();
        if (size <= 0 || own < 0)
            return m_idle;
        const CpuTicks now = ReadCpuTicks(m_text.data(), m_cpus);
        if (now.found != m_cpus.size())
            return m_idle;
        if (m_before.found == m_cpus.size() &&
            now.total - m_before.total >= kMinimumTicksPerProcessor * static_cast<long long>(m_cpus.size())) {
            const double others = OthersBusyOf(now.busy - m_before.busy, now.total - m_before.total,
                                               m_cpus.size(), own - m_own);
            m_idle = static_cast<int>(m_cpus.size()) - static_cast<int>(std::lround(others));
            m_before = now;
            m_own = own;
        } else if (m_before.found != m_cpus.size()) {
            m_before = now;
            m_own = own;
        }
        return m_idle;
    }

private:
    static constexpr long long kMinimumTicksPerProcessor = 3;

    int ReadFile(const char* path) {
        // The processor lines come first; a machine with many processors needs a larger buffer.
        m_text.resize(
            std::max<std::size_t>(m_text.size(), 4096 + 128 * static_cast<std::size_t>(OnlineProcessors())));
        return ReadSmallFile(path, m_text.data(), static_cast<int>(m_text.size()));
    }

    std::mutex m_mutex;
    std::vector<int> m_cpus;
    std::vector<char> m_text;
    CpuTicks m_before;
    long long m_own = 0;
    int m_idle = -1;
};

int MaskedIdle() {
    static MaskedLoad load;
    return load.Idle();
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
        // A process held to some of the processors takes its first reading of their load here, when
        // the pool starts, so that its first factorisation (often after a long fill) has an interval.
        if (affinity < OnlineProcessors())
            MaskedIdle();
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
    const int masked = AffinityProcessors() < OnlineProcessors() ? MaskedIdle() : -1;
    const int machine = masked >= 0 ? 0 : MachineRunnable();
    // The caller is one of the machine's runnable threads: when the others leave every processor of
    // the process free whoever runs them, this process's own threads need not be counted (reading
    // their states costs about 0.1 ms, a sixth of a Cholesky factorisation of order 500).
    if (machine > 0 && machine - 1 > AffinityProcessors() - MachineProcessors()) {
        const int others = std::max(0, machine - OwnRunnable());
        idle = std::clamp(AffinityProcessors() - others, 1, MachineProcessors());
    }
    if (masked >= 0)
        idle = std::clamp(masked, 1, MachineProcessors());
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

namespace detail {

long long ProcessTicks(const char* statText) {
    // "pid (name) state ...": the name may hold spaces and brackets; fields count from the state, the
    // third. After the space that ends field k, p + 1 is the start of field k + 1.
    const char* p = std::strrchr(statText, ')');
    if (p == nullptr)
        return -1;
    long long utime = -1, stime = -1;
    for (int field = 2; field < 15; ++field) {
        p = std::strchr(p + 1, ' ');
        if (p == nullptr)
            return -1;
        if (field == 13)
            utime = std::atoll(p + 1);
        if (field == 14)
            stime = std::atoll(p + 1);
    }
    return utime + stime;
}

double OthersBusy(const char* before, const char* after, const std::vector<int>& cpus, long long ownTicks) {
    const CpuTicks first = ReadCpuTicks(before, cpus), second = ReadCpuTicks(after, cpus);
    if (cpus.empty() || first.found != cpus.size() || second.found != cpus.size() ||
        second.total <= first.total)
        return -1.0;
    return OthersBusyOf(second.busy - first.busy, second.total - first.total, cpus.size(), ownTicks);
}

}  // namespace detail

bool InsideParallelWork() {
    return t_insideParallelWork;
}

bool MarkParallelWork(bool inside) {
    const bool previous = t_insideParallelWork;
    t_insideParallelWork = inside;
    return previous;
}

}  // namespace parallel
