#include "analysis/analysishooks.h"

#include <mutex>

namespace {
std::mutex g_hooksMutex;
AnalysisHooks g_analysisHooks;
MeasurementModelSteps g_modelSteps;
}  // namespace

void InstallAnalysisHooks(AnalysisHooks hooks) {
    std::lock_guard lock(g_hooksMutex);
    g_analysisHooks = std::move(hooks);
}

AnalysisHooks GetAnalysisHooks() {
    std::lock_guard lock(g_hooksMutex);
    return g_analysisHooks;
}

void InstallMeasurementModelSteps(MeasurementModelSteps steps) {
    std::lock_guard lock(g_hooksMutex);
    g_modelSteps = std::move(steps);
}

MeasurementModelSteps GetMeasurementModelSteps() {
    std::lock_guard lock(g_hooksMutex);
    return g_modelSteps;
}
