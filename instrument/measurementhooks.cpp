#include "instrument/measurementhooks.h"

#include <utility>

#include "common/guarded.h"

namespace {

common::Guarded<MeasurementHooks>& Hooks() {
    static common::Guarded<MeasurementHooks> hooks;
    return hooks;
}

}  // namespace

void InstallMeasurementHooks(MeasurementHooks hooks) {
    Hooks().Set(std::move(hooks));
}

MeasurementHooks GetMeasurementHooks() {
    return Hooks().Get();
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
