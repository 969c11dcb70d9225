#include "instrument/acquisitionhooks.h"

#include <utility>

#include "common/guarded.h"

namespace {

common::Guarded<AcquisitionHooks>& Hooks() {
    static common::Guarded<AcquisitionHooks> hooks;
    return hooks;
}

AcquisitionHooks Copy() {
    return Hooks().Get();
}

}  // namespace

void InstallAcquisitionHooks(AcquisitionHooks hooks) {
    Hooks().Set(std::move(hooks));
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
    const std::function<bool()> fn = Copy().forceHanning4Window;
    return fn && fn();
}
