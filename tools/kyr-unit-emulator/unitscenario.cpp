#include "tools/kyr-unit-emulator/unitscenario.h"

#include <algorithm>
#include <cmath>

namespace kyremu {

int ModelOfSerial(int serialNumber) {
    if (serialNumber >= 1 && serialNumber <= 35)
        return 2001;
    if (serialNumber >= 36 && serialNumber <= 50)
        return 3001;
    if (serialNumber >= 51 && serialNumber <= 96)
        return 4001;
    return 0;
}

int UnitChannelCount(int model) {
    switch (model) {
        case 2001:
            return 4;
        case 3001:
            return 7;
        case 4001:
            return 8;
        default:
            return 0;
    }
}

int GainSteps(int model) {
    switch (model) {
        case 2001:
            return 8;
        case 3001:
            return 4;
        default:
            return 1;
    }
}

double GainFactor(int index) {
    return std::ldexp(1.0, std::clamp(index, 0, 7));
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
            s.currentAmps = 0.1;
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

namespace {

std::int16_t Saturate(double v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -32767.0, 32767.0)));
}

/// Volts (or amperes, for current channels) per count seen by unit channel `channel` of a model, and
/// the physical value the channel carries for a unit current `i`.
struct ChannelRole {
    enum Kind { Voltage, Current, Ct } kind;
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
        return {ChannelRole::Ct, -1};
    return {ChannelRole::Voltage, channel};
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

    // Source polarity per sample: the uploaded bridge sequence, or a 64 Hz square wave without one.
    std::vector<double> polarity(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        if (static_cast<int>(sequence.size()) >= n) {
            polarity[static_cast<std::size_t>(k)] = sequence[static_cast<std::size_t>(k)] >= 0 ? 1.0 : -1.0;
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
        }
        const bool model4001 = state.model == 4001;
        const double factor = model4001 ? 1.0 : GainFactor(gain);
        const int offset =
            scenario.dcOffsets[model4001 ? 0 : static_cast<std::size_t>(std::clamp(gain, 0, 7))]
                              [static_cast<std::size_t>(c)];
        std::vector<double> counts(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            const double value = amps * scale * polarity[static_cast<std::size_t>(k)];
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
