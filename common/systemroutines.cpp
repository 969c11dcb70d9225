#include "common/systemroutines.h"

#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "common/messagebox.h"

extern char** environ;

void BusyWait(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int WaitPumpingMessages(int milliseconds) {
    BusyWait(milliseconds);
    return 0;
}

void PowerOffComputer() {
    char program[] = "systemctl";
    char verb[] = "poweroff";
    char* argv[] = {program, verb, nullptr};
    pid_t pid = 0;
    int status = 0;
    const bool started = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0;
    const bool done =
        started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!done)
        KyrMessageBox("Opalakia...");
}

bool IsUserAdmin() {
    if (::geteuid() == 0)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (::getgroups(count, groups.data()) < 0)
        return false;
    for (gid_t gid : groups) {
        const group* g = ::getgrgid(gid);
        if (g == nullptr)
            continue;
        const std::string name = g->gr_name;
        if (name == "sudo" || name == "wheel" || name == "admin")
            return true;
    }
    return false;
}
