#include "forms/helplauncher.h"

#include <utility>

#include "common/guarded.h"

namespace forms {
namespace {

common::Guarded<HelpLauncher> g_launcher;

}  // namespace

void SetHelpLauncher(HelpLauncher launcher) {
    g_launcher.Set(std::move(launcher));
}

HelpLauncher GetHelpLauncher() {
    return g_launcher.Get();
}

}  // namespace forms
