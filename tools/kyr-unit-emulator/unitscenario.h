#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string_view>
#include <vector>

namespace kyremu {

/// Models of the unit and their channel layouts.
int ModelOfSerial(int serialNumber);  ///< 1-35 2001, 36-50 3001, 51-96 4001, else 0
/// The serial number whose calibration files ship for the model: 17, 40 or 60; 0 for no model.
int ShippedSerialOfModel(int model);
int UnitChannelCount(int model);  ///< channels "DOWNLOAD" accepts: 4, 8 (3001: the spare), 8
int GainSteps(int model);         ///< 8, 4, 1

/// The Testing & Calibration unit wired to the unit's inputs in place of the probes: a square-wave
/// current through a known reference resistor, channel gain errors, input dividers and delays that
/// are all known in advance, so that every calibration procedure has a known answer.
struct TestKitFixture {
    bool enabled = false;
    double currentAmps = 1.5;  ///< current of the square wave at low voltage
    /// Share of that current the kit passes at the phase-test frequencies (256 Hz and up), so that
    /// the highest gains of a phase test stay within the converter's range.
    double phaseLevel = 1.0;
    double referenceOhms = 10.0;  ///< volts each voltage channel sees per ampere (before its gain error)
    /// A voltage channel reads referenceOhms x I / calFactor (by unit channel: model 2001 has three,
    /// shared by its two probe sets).
    std::array<double, 6> calFactor{1, 1, 1, 1, 1, 1};
    /// Input divider of each voltage channel: series R1 and shunt R2 (ohm) in front of the converter
    /// input resistance; the ratios the calibration paths present follow from them.
    std::array<double, 6> seriesOhms{10000, 10000, 10000, 10000, 10000, 10000};
    std::array<double, 6> shuntOhms{10500, 10500, 10500, 10500, 10500, 10500};
    double inputOhms = 1000000.0;  ///< converter input resistance behind each divider
    double loadOhms = 10000.0;     ///< the kit's load across a divider when the probes are connected
    /// Gain of the unit's reference divider on the current channel: a calibration path with ratio r
    /// carries r x I x referenceGain volts.
    double referenceGain = 1.0;
    bool probesConnected = true;        ///< false once the operator removed the kit's probe leads
    bool dividerSeesGainError = false;  ///< calibration paths read through the channel's gain error
    /// Delays in seconds by voltage channel and gain index, and of the current channel by gain index.
    std::array<std::array<double, 8>, 6> voltageDelay{};
    std::array<double, 8> currentDelay{};
    /// External CT (model 4001): the range the operator selected (0: 1 mV/A, 1: 10 mV/A, 2: 100 mV/A)
    /// and the gain error of the CT on each range.
    int ctRange = 0;
    std::array<double, 3> ctGain{1.0, 1.0, 1.0};
    /// A signal generator on every voltage input in place of the kit's probe leads: a sine of
    /// generatorVoltsRms at generatorHz that voltage channel k reads as generatorVoltsRms x
    /// scopeGain[k] (by unit channel, as calFactor); 0 volts: no generator connected.
    double generatorVoltsRms = 0.0;
    double generatorHz = 60.0;
    std::array<double, 6> scopeGain{1, 1, 1, 1, 1, 1};

    /// Ratio a calibration path presents on channel `k`: R2 in parallel with the converter input,
    /// divided by the series resistor, loaded by the kit while the probes are connected.
    double UnloadedRatio(int k) const;
    double LoadedRatio(int k) const;
};

/// A test kit for `model` with gain errors, dividers and delays that pass every check of the
/// calibration procedures; `inputOhms` and `referenceGain` are those of the unit's documented
/// constants for `serialNumber`.
TestKitFixture DefaultTestKit(int model, int serialNumber);

/// Frequency (Hz) a unit of `model` plays for "SQUARE WAVE divisor".
double SquareWaveFrequency(int model, int divisor);
double SamplingRate(int model);

/// A sine an input picks up from the ground whatever the source does (stray power-frequency
/// voltages and currents): amplitude in volts, amperes on the current and CT inputs, before the
/// input's gain; its phase is that of sample 0 of every record.
struct StraySignal {
    double amplitude = 0.0;
    double frequencyHz = 0.0;
    double phaseDegrees = 0.0;
};

/// What the unit measures: a current injected by the source and six voltage probes whose transfer
/// impedances are known, so that a measurement through the whole program has a known answer.
struct GroundingScenario {
    /// Source current of the square-wave sequence at low voltage: above the least operating current
    /// the program asks of a grounding measurement (2 A), as a real source gives it.
    double currentAmps = 3.0;
    double hiVoltageFactor = 2.0;          ///< current multiplier after "HI VOLTAGE"
    std::array<double, 6> transferOhms{};  ///< probes 1Y 2Y 3Y 1B 2B 3B: volts per ampere
    double calibrationOhms = 1.0;          ///< what every voltage channel sees on a calibration path
    double ctRatio = 1.0;                  ///< current transformer channel (model 4001), amperes per ampere
    double noiseCounts = 0.0;              ///< standard deviation of white noise added to every sample
    double voltsPerCount = 0.0;            ///< at gain 1
    double ampsPerCount = 0.0;             ///< at gain 1
    double ctAmpsPerCount = 0.0;
    /// DC offset in counts by gain index (row) and unit channel (column); model 4001 uses row 0.
    std::array<std::array<int, 10>, 8> dcOffsets{};
    unsigned seed = 1;
    std::array<StraySignal, 10> stray{};  ///< by unit channel; none by default
    TestKitFixture testKit;               ///< when enabled it replaces the probes and the current above
};

/// Reads transfer impedances given per probe as "1Y=0.52,2Y=0.31,3B=-0.1" (probe names 1Y 2Y 3Y
/// 1B 2B 3B in any letter case, ohms with a '.'): each named probe takes its value, the others keep
/// theirs in `ohms`. False (and `ohms` unchanged) for an unknown probe or a value that is no number.
bool ParseTransferOhms(std::string_view text, std::array<double, 6>& ohms);

/// The source current of a soil survey, whose small rods in the soil take less current from the
/// source than a grounding system does: the default when the probes are given transfer impedances.
constexpr double kSoilSurveyCurrentAmps = 1.0;

/// A plausible scenario for `model`: the model's scale factors, transfer impedances of some tenths of
/// an ohm, and small DC offsets that grow with the gain.
GroundingScenario DefaultScenario(int model);

/// Stray sines of `frequencyHz` on every input of `model`, known in advance: voltage input k
/// (1Y ... 3B; model 2001: V1 to V3) picks up 2 + k volts at 30 k degrees, the current input 0.5 A
/// at -45 degrees, the CT input of model 4001 0.25 A at 90 degrees; a spare input picks up nothing.
std::array<StraySignal, 10> StrayPickup(int model, double frequencyHz);

/// Amplification of gain index 0-7.
double GainFactor(int index);

/// The state of the unit's inputs when a record is taken.
struct AcquisitionState {
    int model = 2001;
    int samples = 2048;
    int voltageGain = 0;
    int currentGain = 0;
    int probeSet = 0;               ///< model 2001: 0 = "PROBE A", 1 = "PROBE B"
    int calibrationPath = -1;       ///< -1 measurement, 0-5 calibration path (the last one selected)
    unsigned calibrationPaths = 0;  ///< bit k: calibration path k selected (they add up)
    int squareWaveDivisor = 0;      ///< > 0 after "SQUARE WAVE": the source plays that square wave
    bool sourceOn = false;
    bool hiVoltage = false;
};

/// One record: per unit channel the samples as the unit sends them (model 4001: followed by the gain
/// exponent word). Counts = value x gain factor / units per count + DC offset of the gain (model 4001:
/// value / units per count + offset, divided by 2^exponent), plus noise, saturated to 16 bits. The
/// value is polarity x source current x transfer impedance on a voltage channel (calibration ohms on a
/// calibration path), minus polarity x current on the current channel on the measurement path (plus
/// on a calibration path), and polarity x current x CT ratio on the CT channel.
std::vector<std::vector<std::int16_t>> SynthesizeRecord(const GroundingScenario& scenario,
                                                        const AcquisitionState& state,
                                                        std::span<const std::int16_t> sequence,
                                                        std::mt19937& rng);

}  // namespace kyremu
