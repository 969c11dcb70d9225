#pragma once

// An emulated model 4001 (serial number 60) with the test kit wired to its inputs: the kit drives
// 1.5 A through its 10 ohm reference, so channel 1Y reads 10 / calFactor x 1.5 V, the current
// channel -1.5 A and the external CT, on the 10 mV/A range, ctGain x 1.5 A; white noise of 40 counts
// on every sample. The test source flows only after "SOURCE ON".

#include <chrono>
#include <memory>

#include "tools/kyr-unit-emulator/unitemulator.h"

namespace calibrationtest {

inline std::unique_ptr<kyremu::UnitEmulator> StartKitUnit4001() {
    kyremu::UnitOptions options;
    options.model = 4001;
    options.serialNumber = 60;
    options.chargeTime = std::chrono::milliseconds(30);
    options.scenario = kyremu::DefaultScenario(4001);
    options.scenario.noiseCounts = 40;
    options.scenario.testKit = kyremu::DefaultTestKit(4001, 60);
    options.scenario.testKit.ctRange = 1;  // the 10 mV/A range a new case starts with
    return kyremu::UnitEmulator::Start(options);
}

/// Volts the kit puts on 1Y and amperes it passes through the external CT.
inline double KitVolts(const kyremu::UnitEmulator& unit) {
    const auto& kit = unit.Scenario().testKit;
    return kit.currentAmps * kit.referenceOhms / kit.calFactor[0];
}
inline double KitCtAmps(const kyremu::UnitEmulator& unit) {
    const auto& kit = unit.Scenario().testKit;
    return kit.currentAmps * kit.ctGain[1];
}

}  // namespace calibrationtest
