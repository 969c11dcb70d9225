#include "instrument/acquisitionhooks.h"

#include <mutex>

namespace {

std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

AcquisitionHooks& Hooks() {
    static AcquisitionHooks hooks;
    return hooks;
}

AcquisitionHooks Copy() {
    std::lock_guard lock(HookMutex());
    return Hooks();
}

}  // namespace

void InstallAcquisitionHooks(AcquisitionHooks hooks) {
    std::lock_guard lock(HookMutex());
    Hooks() = std::move(hooks);
}

void ShowAcquisitionGains(int voltage, int current, int third) {
    const AcquisitionHooks hooks = Copy();
    if (hooks.showVoltageGain)
        hooks.showVoltageGain(voltage);
    if (hooks.showCurrentGain)
        hooks.showCurrentGain(current);
    if (third >= 0 && hooks.showSGain)
        hooks.showSGain(third);
}

bool ForceHanning4Window() {
    std::function<bool()> fn;
    {
        std::lock_guard lock(HookMutex());
        fn = Hooks().forceHanning4Window;
    }
    return fn && fn();
}
