#include "forms/helplauncher.h"

#include <mutex>

namespace forms {
namespace {

std::mutex g_mutex;
HelpLauncher g_launcher;

}  // namespace

void SetHelpLauncher(HelpLauncher launcher) {
    std::lock_guard lock(g_mutex);
    g_launcher = std::move(launcher);
}

HelpLauncher GetHelpLauncher() {
    std::lock_guard lock(g_mutex);
    return g_launcher;
}

}  // namespace forms
