#pragma once

// An emulated unit of the given model (its usual serial number) whose inputs pick up a stray sine
// on transform bin `bin` of a 512-point record, with white noise of 3 counts on every sample: what
// the diagnostics window and its worker are shown.

#include <chrono>

#include "tools/kyr-unit-emulator/unitemulator.h"

namespace calibrationtest {

inline kyremu::UnitOptions StrayUnitOptions(int model, int bin) {
    kyremu::UnitOptions options;
    options.model = model;
    options.serialNumber = model == 2001 ? 17 : model == 3001 ? 40 : 60;
    options.chargeTime = std::chrono::milliseconds(30);
    options.scenario = kyremu::DefaultScenario(model);
    options.scenario.noiseCounts = 3;
    options.scenario.stray = kyremu::StrayPickup(model, bin * kyremu::SamplingRate(model) / 512);
    return options;
}

}  // namespace calibrationtest
