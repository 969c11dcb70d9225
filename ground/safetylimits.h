#pragma once

struct GroundModelData;
struct SafetySettings;

/// The tolerable touch and step voltages of a ground model's safety settings (IEEE Std 80): the
/// body current a person of the body weight withstands for the shock duration, through the
/// resistance of the feet on the surface cover layer or, for the native-soil values, on the top
/// soil layer itself. Volts.
struct SafetyVoltageLimits {
    double touch = 0.0;
    double touchNativeSoil = 0.0;
    double step = 0.0;
    double stepNativeSoil = 0.0;
};
SafetyVoltageLimits ComputeSafetyVoltageLimits(const GroundModelData& data);
/// The same for settings over a top soil layer of `topSoilResistivity` ohm-metres.
SafetyVoltageLimits ComputeSafetyVoltageLimits(const SafetySettings& settings, double topSoilResistivity);

/// The limit the model's settings choose: the native-soil value while TV_NATIVE_SOIL (for the
/// touch voltage) or SV_NATIVE_SOIL (for the step voltage) is on.
double TouchVoltageLimit(const GroundModelData& data);
double StepVoltageLimit(const GroundModelData& data);

/// The earth-voltage limit the plots and the 3-D view's bands refer to, volts.
inline constexpr double kEarthVoltageLimit = 300.0;
