// The whole chain of one measurement on records the unit emulator synthesises from its grounding
// scenario: raw conversion, conditioning, transfer functions with the unit's calibration, probe
// correction, external sensor response, reduction and statistics must give back the scenario's
// closed-form transfer impedances.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "instrument/calibrationfilenames.h"
#include "tests/instrument/chainfixture.h"
#include "tools/kyr-unit-emulator/unitscenario.h"

namespace {

using Complex = std::complex<double>;

struct ChainCase {
    const char* name;
    int serial;
    int waveform;  ///< SOURCE_WAVEFORM: 0 square wave, 2 random polarity
    int voltageGain, currentGain;
};

// Gains as the automatic gain rule would leave them for the scenario's signals (models 2001 and
// 3001): its 3 A of source current take the current input to gain 2, some 20000 counts; model 4001
// scales itself with its exponents.
const ChainCase kChains[] = {
    {"Model3001RandomPolarity", 40, 2, 5, 2},
    {"Model3001SquareWave", 40, 0, 5, 2},
    {"Model4001RandomPolarity", 60, 2, 0, 0},
    {"Model4001SquareWave", 60, 0, 0, 0},
};

void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << c.name;
}

class SignalChain : public ChainTest, public ::testing::WithParamInterface<ChainCase> {
protected:
    /// What the acquisition step does with a downloaded record: the DC offset removed, the
    /// current inverted (the unit's sensor is wired against the probes), model 4001's gain
    /// exponents taken and its offsets scaled down with them.
    void Download(const std::vector<std::vector<std::int16_t>>& record) {
        KyrDaq& daq = Daq();
        const int n = daq.nspchn;
        for (int c = 0; c < daq.nChannels; ++c) {
            const auto& words = record[static_cast<std::size_t>(c)];
            int offset = 0;
            if (iCaseKyrUnitID == 4001) {
                daq.iGainExponent[c] = words[n];
                offset = daq.iDcOffset4001[c] / (1 << words[n]);
            } else {
                offset = daq.iDcOffset[c == daq.iCurrentChannel ? daq.iCurrentGain : daq.iVoltageGain][c];
            }
            auto raw = Raw(c);
            for (int k = 0; k < n; ++k)
                raw[k] = static_cast<std::int16_t>(c == daq.iCurrentChannel ? offset - words[k]
                                                                            : words[k] - offset);
        }
    }

    /// The random-polarity bridge sequence: a new polarity every N / int(fmax / df) samples.
    std::vector<std::int16_t> RandomPolarity(std::mt19937& random) {
        const double fmax = std::min(Daq().dMaxSourceFreq, 1.5 * 250.0);
        const int chip = Daq().nspchn / static_cast<int>(fmax / Daq().dDeltaF);
        std::vector<std::int16_t> sequence(static_cast<std::size_t>(Daq().nspchn));
        std::int16_t polarity = 1;
        for (int k = 0; k < Daq().nspchn; ++k) {
            if (k % chip == 0)
                polarity = random() % 2 ? 1 : -1;
            sequence[k] = polarity;
        }
        return sequence;
    }
};

TEST_P(SignalChain, GivesTheScenarioTransferImpedances) {
    const ChainCase& c = GetParam();
    SetUpUnit(c.serial);
    KyrDaq& daq = Daq();
    ASSERT_EQ(daq.BuildCalibrationFileNames(), 1);
    ASSERT_EQ(daq.ReadCalData(g_CalFileName.Get(), 1), 1) << "the unit's shipped calibration";
    ASSERT_EQ(daq.ReadDCOffsetFile(), 1);
    ASSERT_EQ(daq.ApplyExternalSensorResponse(), 1);
    daq.SOURCE_WAVEFORM = c.waveform;
    daq.iVoltageGain = c.voltageGain, daq.iCurrentGain = c.currentGain;
    daq.iSourceHalfPeriod = 64;  // the emulator's square wave without an uploaded sequence
    ASSERT_EQ(daq.ClearBuffers(), 1);

    const int model = kyremu::ModelOfSerial(c.serial);
    const kyremu::GroundingScenario scenario = kyremu::DefaultScenario(model);
    kyremu::AcquisitionState state;
    state.model = model, state.samples = daq.nspchn, state.sourceOn = true;
    state.voltageGain = c.voltageGain, state.currentGain = c.currentGain;
    std::mt19937 random(11);
    for (int iteration = 0; iteration < 4; ++iteration) {
        const auto sequence = c.waveform == 0 ? std::vector<std::int16_t>{} : RandomPolarity(random);
        Download(kyremu::SynthesizeRecord(scenario, state, sequence, random));
        ASSERT_EQ(daq.RetrieveRawData(), 1);
        ASSERT_EQ(daq.ApplyChannelSubstitution(), 1);
        ASSERT_EQ(daq.FilterRawWaveforms(), 1);
        ASSERT_EQ(daq.ApplyVoltageProbeAttenuators(), 1);
        ASSERT_EQ(daq.ApplyWindowFunction(), 1);
        ASSERT_EQ(daq.ComputeTransferFunctions(), 1);
        ASSERT_EQ(daq.ApplyProbeCorrection(), 1);
        ASSERT_EQ(daq.DataReduction(0, daq.nVoltageChannels), 1);
        ASSERT_EQ(daq.UpdateChannelStatistics(), 1);
    }
    EXPECT_TRUE(Messages().empty()) << Messages().front();

    // Every sample is rounded to a count: with some thousands of counts per volt the impedances
    // come back to a few parts in ten thousand.
    constexpr double tolerance = 1e-3;
    if (c.waveform == 0) {
        const int bin = static_cast<int>(daq.SAMPLING_RATE * 0.5 / 64 / daq.dDeltaF + 0.5);
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(std::abs(daq.vTransferCorrected[k][bin] - scenario.transferOhms[k]), 0,
                        tolerance * scenario.transferOhms[k])
                << "probe " << k << " at the source frequency";
        return;
    }
    for (int k = 0; k < 6; ++k) {
        for (int j = 0; j < daq.nReducedBins; ++j)
            EXPECT_NEAR(std::abs(daq.vTransferReduced[k][j] - scenario.transferOhms[k]), 0,
                        tolerance * scenario.transferOhms[k])
                << "probe " << k << ", reduced bin " << j;
        EXPECT_GT(daq.dUsableBins[k], daq.nBins / 2) << "probe " << k;
    }
    if (daq.iCtChannel >= 0) {
        // The CT passes the current unchanged; the raw conversion scales it by the range (100) and
        // the CT calibration's response takes that out again.
        for (int l = 1; l < daq.nBins; ++l)
            EXPECT_NEAR(std::abs(daq.vTransferCorrected[daq.iCtChannel][l] - scenario.ctRatio), 0, tolerance)
                << "bin " << l;
    }
    // The smoother rounds the polarity steps but leaves the plateaus at the source current.
    EXPECT_NEAR(daq.dIterResult[1][2][daq.iCurrentChannel], scenario.currentAmps,
                tolerance * scenario.currentAmps)
        << "peak of the injected current";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SignalChain, ::testing::ValuesIn(kChains),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
