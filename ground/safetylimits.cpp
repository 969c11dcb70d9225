/*
 * Computes tolerable touch and step voltages from body weight, shock duration and the surface
 * layer over the soil. Both overloads meet in one formula, and the two limit functions pick the
 * native-soil or surface value by the model's switches.
 */
#include "ground/safetylimits.h"

#include <algorithm>
#include <cmath>

#include "ground/groundmodeldata.h"
#include "ground/safetysettings.h"

SafetyVoltageLimits ComputeSafetyVoltageLimits(const GroundModelData& data) {
    const double soil = data.vSoilLayers.empty() ? 100.0 : data.vSoilLayers.front().dResistivity;
    return ComputeSafetyVoltageLimits(SafetySettingsOf(data), soil);
}

// For 50 kg, 0.5 s, cover 2500 at 0.1 and soil 100, cs is about 0.702, touch about 596 and step
// about 1892.
SafetyVoltageLimits ComputeSafetyVoltageLimits(const SafetySettings& data, double soil) {
    // Tolerable body current factor: 0.157 for a person of 70 kg, 0.116 for 50 kg.
    const double k = data.dBodyWeight >= 70.0 ? 0.157 : 0.116;
    // The floor of 1 ms prevents division by zero.
    const double perCurrent = k / std::sqrt(std::max(data.dShockDuration, 1e-3));
    // At depth 0, a positive cover derates exactly to the soil's resistivity, giving the native
    // limits.
    const double cover = data.dRhoCover;
    // Derating of the cover layer's resistivity by its thickness over the soil beneath.
    const double cs = cover > 0.0 ? 1.0 - 0.09 * (1.0 - soil / cover) / (2.0 * data.dDepthCover + 0.09) : 1.0;
    SafetyVoltageLimits limits;
    limits.touch = (1000.0 + 1.5 * cs * cover) * perCurrent;
    limits.step = (1000.0 + 6.0 * cs * cover) * perCurrent;
    limits.touchNativeSoil = (1000.0 + 1.5 * soil) * perCurrent;
    limits.stepNativeSoil = (1000.0 + 6.0 * soil) * perCurrent;
    return limits;
}

double TouchVoltageLimit(const GroundModelData& data) {
    const SafetyVoltageLimits limits = ComputeSafetyVoltageLimits(data);
    return data.iTvNativeSoil != 0 ? limits.touchNativeSoil : limits.touch;
}

double StepVoltageLimit(const GroundModelData& data) {
    const SafetyVoltageLimits limits = ComputeSafetyVoltageLimits(data);
    return data.iSvNativeSoil != 0 ? limits.stepNativeSoil : limits.step;
}
