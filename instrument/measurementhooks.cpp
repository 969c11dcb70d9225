#include "instrument/measurementhooks.h"

#include <mutex>

namespace {

std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

MeasurementHooks& Hooks() {
    static MeasurementHooks hooks;
    return hooks;
}

}  // namespace

void InstallMeasurementHooks(MeasurementHooks hooks) {
    std::lock_guard lock(HookMutex());
    Hooks() = std::move(hooks);
}

MeasurementHooks GetMeasurementHooks() {
    std::lock_guard lock(HookMutex());
    return Hooks();
}

void ShowProgress(int percent, std::string_view text) {
    const MeasurementHooks hooks = GetMeasurementHooks();
    if (hooks.showProgress)
        hooks.showProgress(percent, text);
}

void ShowCoordinates(std::string_view text) {
    const MeasurementHooks hooks = GetMeasurementHooks();
    if (hooks.showCoordinates)
        hooks.showCoordinates(text);
}
