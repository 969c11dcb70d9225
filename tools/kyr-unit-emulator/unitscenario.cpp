#include "tools/kyr-unit-emulator/unitscenario.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace kyremu {

namespace {

/// What tells the unit models apart: their serial numbers, the serial whose calibration files are
/// shipped, the channels "DOWNLOAD" accepts and the gain steps.
struct UnitModel {
    int model;
    int firstSerial, lastSerial;
    int shippedSerial;
    int channels;
    int gainSteps;
};

constexpr UnitModel kUnitModels[] = {
    {2001, 1, 35, 17, 4, 8},
    {3001, 36, 50, 40, 8, 4},
    {4001, 51, 96, 60, 8, 1},
};

const UnitModel* FindModel(int model) {
    for (const UnitModel& unit : kUnitModels)
        if (unit.model == model)
            return &unit;
    return nullptr;
}

}  // namespace

int ModelOfSerial(int serialNumber) {
    for (const UnitModel& unit : kUnitModels)
        if (serialNumber >= unit.firstSerial && serialNumber <= unit.lastSerial)
            return unit.model;
    return 0;
}

int ShippedSerialOfModel(int model) {
    const UnitModel* unit = FindModel(model);
    return unit != nullptr ? unit->shippedSerial : 0;
}

int UnitChannelCount(int model) {
    const UnitModel* unit = FindModel(model);
    return unit != nullptr ? unit->channels : 0;
}

int GainSteps(int model) {
    const UnitModel* unit = FindModel(model);
    return unit != nullptr ? unit->gainSteps : 1;
}

double GainFactor(int index) {
    return std::ldexp(1.0, std::clamp(index, 0, 7));
}

bool ParseTransferOhms(std::string_view text, std::array<double, 6>& ohms) {
    static constexpr std::array<std::string_view, 6> kProbes = {"1Y", "2Y", "3Y", "1B", "2B", "3B"};
    std::array<double, 6> parsed = ohms;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t equals = item.find('=');
        if (equals != 2)
            return false;
        std::string name(item.substr(0, 2));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        const auto probe = std::find(kProbes.begin(), kProbes.end(), name);
        const std::string_view number = item.substr(3);
        double value = 0.0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (probe == kProbes.end() || number.empty() || error != std::errc() ||
            end != number.data() + number.size() || !std::isfinite(value))
            return false;
        parsed[static_cast<std::size_t>(probe - kProbes.begin())] = value;
    }
    ohms = parsed;
    return true;
}

GroundingScenario DefaultScenario(int model) {
    GroundingScenario s;
    s.transferOhms = {0.50, 0.40, 0.30, 0.45, 0.35, 0.25};
    switch (model) {
        case 3001:
            s.voltsPerCount = 0.004615;
            s.ampsPerCount = 0.0005894;
            s.ctAmpsPerCount = 0.0005894;
            break;
        case 4001:
            s.voltsPerCount = 2.0086e-05;
            s.ampsPerCount = 4.9961e-06;
            s.ctAmpsPerCount = 2.012e-07;
            break;
        default:
            s.voltsPerCount = 0.00592254;
            s.ampsPerCount = 0.00071452;
            s.ctAmpsPerCount = 0.00071452;
            break;
    }
    const std::array<int, 10> base = {12, -7, 5, -3, 9, -11, 4, -6, 2, 0};
    for (int g = 0; g < 8; ++g) {
        for (int c = 0; c < 10; ++c)
            s.dcOffsets[g][c] = base[c] * (1 + g);
    }
    return s;
}

double SamplingRate(int model) {
    return model == 4001 ? 6655.92 : 8192.0;
}

double SquareWaveFrequency(int model, int divisor) {
    // The host asks for a period of n samples with the divisor fs / (n - 2); the unit inverts it.
    const double fs = SamplingRate(model);
    if (divisor <= 0)
        return 0.0;
    return fs / (std::lround(fs / divisor) + 2);
}

double TestKitFixture::UnloadedRatio(int k) const {
    const auto i = static_cast<std::size_t>(std::clamp(k, 0, 5));
    const double parallel = shuntOhms[i] * inputOhms / (shuntOhms[i] + inputOhms);
    return parallel / (seriesOhms[i] + parallel);
}

double TestKitFixture::LoadedRatio(int k) const {
    const double u = UnloadedRatio(k);
    const double r1 = seriesOhms[static_cast<std::size_t>(std::clamp(k, 0, 5))];
    return u * loadOhms / (r1 * u + loadOhms);
}

TestKitFixture DefaultTestKit(int model, int serialNumber) {
    // The unit's reference divider on the current channel (series, shunt, input, sample resistor)
    // and the converter input resistance, as the unit's documented constants give them.
    double series = 475000, shunt = 9760, input = 48700, sample = 1.0;
    TestKitFixture kit;
    kit.enabled = true;
    kit.inputOhms = 1000000.0;
    switch (model) {
        case 3001:
            series = 100000, shunt = 1530, input = 88600;
            if (serialNumber >= 39)
                kit.inputOhms = 520000.0;
            break;
        case 4001:
            series = 100080, shunt = 1575, input = 20000;
            kit.inputOhms = 523000.0;
            break;
        default:
            kit.dividerSeesGainError = true;
            kit.phaseLevel = 0.08;
            break;
    }
    const double parallel = shunt * input / (shunt + input);
    kit.referenceGain = (parallel + series) * sample / parallel;
    kit.calFactor = {1.02, 0.98, 1.05, 0.97, 1.03, 0.99};
    kit.seriesOhms = {9800, 10000, 10200, 9900, 10100, 10300};
    kit.shuntOhms = {10500, 10400, 10600, 10300, 10700, 10450};
    // Delays small enough for every phase limit; the three channels of each group add up at gain 0
    // to the phase reference the estimate is tied to (3 x f / 50000 radians at f).
    const double base = 1.0 / (2.0 * 3.14159265358979323846 * 50000.0);
    constexpr std::array<double, 3> kSpread = {-0.5e-6, 0.0, 0.5e-6};
    for (int k = 0; k < 6; ++k)
        for (int g = 0; g < 8; ++g)
            kit.voltageDelay[static_cast<std::size_t>(k)][static_cast<std::size_t>(g)] =
                base + kSpread[static_cast<std::size_t>(k % 3)] + 1.0e-6 * g + 0.2e-6 * (k / 3);
    for (int g = 0; g < 8; ++g)
        kit.currentDelay[static_cast<std::size_t>(g)] = 0.3e-6 * g;
    kit.ctGain = {1.05, 0.95, 1.10};
    kit.scopeGain = {1.03, 0.97, 1.01, 0.96, 1.04, 0.98};
    return kit;
}

namespace {

std::int16_t Saturate(double v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -32767.0, 32767.0)));
}

/// Volts (or amperes, for current channels) per count seen by unit channel `channel` of a model, and
/// the physical value the channel carries for a unit current `i`.
struct ChannelRole {
    enum Kind { Voltage, Current, Ct, Spare } kind;
    int probe;  ///< voltage probe 0-5
};

ChannelRole RoleOf(int model, int channel, int probeSet) {
    if (model == 2001) {
        if (channel == 0)
            return {ChannelRole::Current, -1};
        return {ChannelRole::Voltage, probeSet * 3 + channel - 1};
    }
    if (channel == 6)
        return {ChannelRole::Current, -1};
    if (channel == 7)
        return {model == 3001 ? ChannelRole::Spare : ChannelRole::Ct, -1};
    return {ChannelRole::Voltage, channel};
}

}  // namespace

std::array<StraySignal, 10> StrayPickup(int model, double frequencyHz) {
    std::array<StraySignal, 10> stray{};
    for (int c = 0; c < UnitChannelCount(model); ++c) {
        const ChannelRole role = RoleOf(model, c, 0);
        StraySignal& s = stray[static_cast<std::size_t>(c)];
        s.frequencyHz = frequencyHz;
        switch (role.kind) {
            case ChannelRole::Voltage:
                s.amplitude = 2.0 + role.probe;
                s.phaseDegrees = 30.0 * role.probe;
                break;
            case ChannelRole::Current:
                s.amplitude = 0.5;
                s.phaseDegrees = -45.0;
                break;
            case ChannelRole::Ct:
                s.amplitude = 0.25;
                s.phaseDegrees = 90.0;
                break;
            case ChannelRole::Spare:
                break;
        }
    }
    return stray;
}

namespace {

/// A square wave of `frequency` with its harmonics up to half the sampling rate, delayed by `delay`
/// seconds: a delay then shifts every harmonic exactly, as an analogue input stage does.
std::vector<double> BandLimitedSquareWave(int n, double frequency, double fs, double delay) {
    constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
    std::vector<double> wave(static_cast<std::size_t>(n), 0.0);
    for (int h = 1; h * frequency < 0.5 * fs; h += 2) {
        const double w = kTwoPi * h * frequency;
        const double a = 4.0 / (3.14159265358979323846 * h);
        for (int k = 0; k < n; ++k)
            wave[static_cast<std::size_t>(k)] += a * std::sin(w * (k / fs - delay));
    }
    return wave;
}

/// The unit channel (0-5) whose gain errors voltage probe `probe` reads through: model 2001
/// measures both probe sets through its three voltage channels 1-3.
std::size_t GainErrorChannel(int model, int probe, int c) {
    return model == 2001 ? static_cast<std::size_t>(std::clamp(c - 1, 0, 2))
                         : static_cast<std::size_t>(std::clamp(probe, 0, 5));
}

/// The generator's sine as voltage channel `c` reads it, in volts.
std::vector<double> GeneratorSine(const TestKitFixture& kit, int model, int probe, int c, int n) {
    constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
    const double peak =
        kit.generatorVoltsRms * std::sqrt(2.0) * kit.scopeGain[GainErrorChannel(model, probe, c)];
    const double w = kTwoPi * kit.generatorHz / SamplingRate(model);
    std::vector<double> wave(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        wave[static_cast<std::size_t>(k)] = peak * std::sin(w * k);
    return wave;
}

/// Physical value per ampere of kit current that channel `c` carries with the test kit wired in,
/// and its delay.
double TestKitScale(const TestKitFixture& kit, const AcquisitionState& state, const ChannelRole& role, int c,
                    double& delay) {
    const auto gainIndex = [](int g) { return static_cast<std::size_t>(std::clamp(g, 0, 7)); };
    const bool model4001 = state.model == 4001;
    const bool calibration = state.calibrationPaths != 0;
    switch (role.kind) {
        case ChannelRole::Current:
            delay = kit.currentDelay[gainIndex(model4001 ? 0 : state.currentGain)];
            return calibration ? 1.0 : -1.0;
        case ChannelRole::Ct: {
            constexpr std::array<double, 3> kRangeAmps = {1000.0, 100.0, 10.0};
            const auto range = static_cast<std::size_t>(std::clamp(kit.ctRange, 0, 2));
            return kit.ctGain[range] / kRangeAmps[range];
        }
        case ChannelRole::Spare:
            return 0.0;
        case ChannelRole::Voltage:
            break;
    }
    const int probe = role.probe;
    const auto unitChannel = GainErrorChannel(state.model, probe, c);
    const double calFactor = kit.calFactor[unitChannel];
    delay = kit.voltageDelay[unitChannel][gainIndex(model4001 ? 0 : state.voltageGain)];
    if (!calibration)
        return kit.probesConnected ? kit.referenceOhms / calFactor : 0.0;
    // Model 2001 numbers its three paths 1-3 within the selected probe set.
    const int path = state.model == 2001 ? c : probe;
    if (path < 0 || path > 31 || !(state.calibrationPaths & (1u << path)))
        return 0.0;
    const double ratio = kit.probesConnected ? kit.LoadedRatio(probe) : kit.UnloadedRatio(probe);
    return ratio * kit.referenceGain / (kit.dividerSeesGainError ? calFactor : 1.0);
}

}  // namespace

std::vector<std::vector<std::int16_t>> SynthesizeRecord(const GroundingScenario& scenario,
                                                        const AcquisitionState& state,
                                                        std::span<const std::int16_t> sequence,
                                                        std::mt19937& rng) {
    const int n = std::max(1, state.samples);
    const int channels = UnitChannelCount(state.model);
    const bool flows = state.model == 2001 || state.sourceOn;
    const double amps =
        flows ? scenario.currentAmps * (state.hiVoltage ? scenario.hiVoltageFactor : 1.0) : 0.0;
    std::normal_distribution<double> noise(0.0, scenario.noiseCounts > 0 ? scenario.noiseCounts : 1.0);

    const TestKitFixture& kit = scenario.testKit;
    const double squareWave = SquareWaveFrequency(state.model, state.squareWaveDivisor);
    const double kitAmps = flows ? kit.currentAmps * (state.hiVoltage ? scenario.hiVoltageFactor : 1.0) *
                                       (squareWave >= 256.0 ? kit.phaseLevel : 1.0)
                                 : 0.0;

    // Source polarity per sample: the uploaded bridge sequence (a zero word drives nothing), or a
    // 64 Hz square wave without one.
    std::vector<double> polarity(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        if (state.squareWaveDivisor <= 0 && static_cast<int>(sequence.size()) >= n) {
            polarity[static_cast<std::size_t>(k)] =
                (sequence[static_cast<std::size_t>(k)] > 0) - (sequence[static_cast<std::size_t>(k)] < 0);
        } else {
            polarity[static_cast<std::size_t>(k)] = (k / 64) % 2 == 0 ? 1.0 : -1.0;
        }
    }

    std::vector<std::vector<std::int16_t>> record;
    for (int c = 0; c < channels; ++c) {
        const ChannelRole role = RoleOf(state.model, c, state.probeSet);
        double unitsPerCount = scenario.voltsPerCount;
        double scale = 0.0;  // physical value per ampere of source current
        int gain = state.voltageGain;
        switch (role.kind) {
            case ChannelRole::Voltage:
                scale = state.calibrationPath >= 0
                            ? scenario.calibrationOhms
                            : scenario.transferOhms[static_cast<std::size_t>(role.probe)];
                break;
            case ChannelRole::Current:
                // The current sensor is wired against the probes on the measurement path; the host
                // inverts the current channel after "MEASURE", and only then.
                unitsPerCount = scenario.ampsPerCount;
                scale = state.calibrationPath >= 0 ? 1.0 : -1.0;
                gain = state.currentGain;
                break;
            case ChannelRole::Ct:
                unitsPerCount = scenario.ctAmpsPerCount;
                scale = scenario.ctRatio;
                gain = 0;
                break;
            case ChannelRole::Spare:  // an open input: its offset and noise only
                gain = state.voltageGain;
                break;
        }
        const bool model4001 = state.model == 4001;
        const double factor = model4001 ? 1.0 : GainFactor(gain);
        const int offset =
            scenario.dcOffsets[model4001 ? 0 : static_cast<std::size_t>(std::clamp(gain, 0, 7))]
                              [static_cast<std::size_t>(c)];
        double delay = 0.0;  // seconds, test kit only
        if (kit.enabled)
            scale = TestKitScale(kit, state, role, c, delay);
        const double sourceAmps = kit.enabled ? kitAmps : amps;
        std::vector<double> wave = polarity;
        double perUnit = sourceAmps * scale;  // physical value per unit of the wave
        if (kit.enabled && squareWave > 0)
            wave = BandLimitedSquareWave(n, squareWave, SamplingRate(state.model), delay);
        if (kit.enabled && kit.generatorVoltsRms > 0 && role.kind == ChannelRole::Voltage &&
            state.calibrationPaths == 0) {
            wave = GeneratorSine(kit, state.model, role.probe, c, n);
            perUnit = 1.0;
        }
        const StraySignal& stray = scenario.stray[static_cast<std::size_t>(c)];
        const double strayStep = 2.0 * std::numbers::pi * stray.frequencyHz / SamplingRate(state.model);
        const double strayPhase = stray.phaseDegrees * std::numbers::pi / 180.0;
        std::vector<double> counts(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            double value = perUnit * wave[static_cast<std::size_t>(k)];
            if (stray.amplitude != 0.0)
                value += stray.amplitude * std::sin(strayStep * k + strayPhase);
            double v = value * factor / unitsPerCount + offset;
            if (scenario.noiseCounts > 0)
                v += noise(rng);
            counts[static_cast<std::size_t>(k)] = v;
        }
        std::vector<std::int16_t> samples(static_cast<std::size_t>(n));
        if (model4001) {
            // The unit scales each channel by a power of two so that it fits 16 bits and reports it.
            double peak = 0;
            for (double v : counts)
                peak = std::max(peak, std::abs(v));
            int exponent = 0;
            while (peak / std::ldexp(1.0, exponent) > 32760.0 && exponent < 15)
                ++exponent;
            for (int k = 0; k < n; ++k)
                samples[static_cast<std::size_t>(k)] =
                    Saturate(counts[static_cast<std::size_t>(k)] / std::ldexp(1.0, exponent));
            samples.push_back(static_cast<std::int16_t>(exponent));
        } else {
            for (int k = 0; k < n; ++k)
                samples[static_cast<std::size_t>(k)] = Saturate(counts[static_cast<std::size_t>(k)]);
        }
        record.push_back(std::move(samples));
    }
    return record;
}

}  // namespace kyremu
