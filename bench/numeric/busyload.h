#pragma once

// A busy load beside a benchmark: separate processes that keep processors busy, as other programs
// of a shared machine do (threads of the benchmark's own process would not be told apart from the
// kernel's by the parallel policy, which leaves this process's threads out of its count).

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace benchload {

/// `count` processes that spin until the object is destroyed.
class BusyProcesses {
public:
    explicit BusyProcesses(int count) {
        char sh[] = "/bin/sh";
        char dashC[] = "-c";
        char loop[] = "while :; do :; done";
        char* argv[] = {sh, dashC, loop, nullptr};
        for (int i = 0; i < count; ++i) {
            pid_t pid = 0;
            if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) == 0)
                m_pids.push_back(pid);
        }
        // Let them reach the processors before the kernel asks how many are idle.
        usleep(50000);
    }
    ~BusyProcesses() {
        for (pid_t pid : m_pids)
            kill(pid, SIGKILL);
        for (pid_t pid : m_pids)
            waitpid(pid, nullptr, 0);
    }
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;

private:
    std::vector<pid_t> m_pids;
};

}  // namespace benchload
