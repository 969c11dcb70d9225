/*
 * Keeps one process-wide set of hooks behind a mutex, so installing it and copying it exclude each
 * other.
 */
#include "analysis/analysishooks.h"

#include <mutex>

namespace {
std::mutex g_hooksMutex;
AnalysisHooks g_analysisHooks;
}  // namespace

void InstallAnalysisHooks(AnalysisHooks hooks) {
    std::lock_guard lock(g_hooksMutex);
    g_analysisHooks = std::move(hooks);
}

AnalysisHooks GetAnalysisHooks() {
    std::lock_guard lock(g_hooksMutex);
    return g_analysisHooks;
}
