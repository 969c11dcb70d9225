/*
 * Fetches the auto report's options and run flags through the analysis hooks at each call and
 * holds just the impedance plot mode itself.
 */
#include "analysis/reportsettings.h"

#include "analysis/analysishooks.h"

std::atomic<int> g_ImpedancePlotMode{0};

namespace {

// An empty std::function throws when called, so a missing hook is answered with false.
bool Ask(const std::function<bool()>& flag) {
    return flag && flag();
}

}  // namespace

AutoReportSettings GetAutoReportSettings() {
    const AnalysisHooks hooks = GetAnalysisHooks();
    return hooks.autoReportSettings ? hooks.autoReportSettings() : AutoReportSettings{};
}

bool AutoReportRowsRunning() {
    return Ask(GetAnalysisHooks().autoReportRows);
}

bool AutoReportFiguresRunning() {
    return Ask(GetAnalysisHooks().autoReportFigures);
}

bool AutoReportLocationsRunning() {
    return Ask(GetAnalysisHooks().autoReportLocations);
}

void ResetReportSettings() {
    g_ImpedancePlotMode = 0;
}
