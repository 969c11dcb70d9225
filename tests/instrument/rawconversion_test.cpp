// Raw data conversion: counts into volts and amperes per unit model, the differential probes, and
// the edits that rewrite stored records during a playback.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/instrument/chainfixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class RawConversion : public ChainTest {
protected:
    /// Fills channel c with the counts c + 1, -(c + 1), 2 (c + 1), ... (distinct per channel).
    void Pattern() {
        for (int c = 0; c < Daq().nChannels; ++c) {
            auto raw = Raw(c);
            for (std::size_t k = 0; k < raw.size(); ++k)
                raw[k] = static_cast<std::int16_t>((c + 1) * (k % 3 == 1 ? -1 : static_cast<int>(k % 3 + 1)));
        }
    }
    double Counts(int c, std::size_t k) { return Daq().pRawBlock[c * Daq().nspchn + k]; }
};

TEST_F(RawConversion, Model2001ScalesByGainAndDerivesTheExternalCurrent) {
    SetUpUnit(17);
    std::vector<int> shown;
    InstallAcquisitionHooks({[&](int v) { shown.push_back(v); }, [&](int c) { shown.push_back(c); }, {}, {}});
    Daq().iVoltageGain = 3, Daq().iCurrentGain = 1;
    Pattern();
    ASSERT_EQ(Daq().RetrieveRawData(), 1);
    EXPECT_THAT(shown, ElementsAre(8, 2)) << "the dialog bar shows the gain factors";
    const double volts = 0.00592254 / 8, amps = 0.00071452 / 2;
    for (std::size_t k : {0u, 1u, 2u, 2047u}) {
        for (int c = 0; c < 6; ++c)
            EXPECT_DOUBLE_EQ(Daq().vTime[c][k], volts * Counts(c, k)) << "channel " << c << " sample " << k;
        for (int c : {6, 7})
            EXPECT_DOUBLE_EQ(Daq().vTime[c][k], amps * Counts(c, k)) << "channel " << c << " sample " << k;
        // Range code 1 gives the scale 100: 1000 / (100 x 0.001 x 3) times the blue voltages' sum.
        const double blue = Daq().vTime[3][k] + Daq().vTime[4][k] + Daq().vTime[5][k];
        EXPECT_NEAR(Daq().vTime[8][k], 10000.0 / 3 * blue, 1e-12) << "sample " << k;
    }
}

TEST_F(RawConversion, Model2001RefusesGainsOutsideTheTable) {
    SetUpUnit(17);
    Daq().iVoltageGain = 9;
    EXPECT_EQ(Daq().RetrieveRawData(), 0);
    Daq().iVoltageGain = 0, Daq().iCurrentGain = -1;
    EXPECT_EQ(Daq().RetrieveRawData(), 0);
    EXPECT_THAT(Messages(), ElementsAre("Invalid voltage gain: 9", "Invalid current gain: -1"));
}

TEST_F(RawConversion, Model3001CurrentOnChannelSixAndDifferentialProbes) {
    SetUpUnit(42);
    Daq().iVoltageGain = 2, Daq().iCurrentGain = 0;
    Pattern();
    ASSERT_EQ(Daq().RetrieveRawData(), 1);
    EXPECT_DOUBLE_EQ(Daq().vTime[6][2], 0.0006148 * Counts(6, 2));
    EXPECT_DOUBLE_EQ(Daq().vTime[5][2], 0.004615 / 4 * Counts(5, 2));

    Daq().DIF_VPROBE_MODE = 1;
    ASSERT_EQ(Daq().RetrieveRawData(), 1);
    for (int y = 0; y < 3; ++y) {
        const double expected = 0.004615 / 4 * (Counts(y, 5) - Counts(y + 3, 5));
        EXPECT_DOUBLE_EQ(Daq().vTime[y][5], expected) << "yellow " << y;
        EXPECT_DOUBLE_EQ(Daq().vTime[y + 3][5], expected) << "blue partner of " << y;
    }
}

TEST_F(RawConversion, Model4001ScalesEachChannelByItsExponent) {
    SetUpUnit(60);
    std::vector<int> shown;
    InstallAcquisitionHooks({[&](int v) { shown.push_back(v); },
                             [&](int c) { shown.push_back(c); },
                             [&](int s) { shown.push_back(s); },
                             {}});
    Daq().iGainExponent = {0, 2, 1, 0, 3, 0, 4, 5, 0, 0};
    Pattern();
    ASSERT_EQ(Daq().RetrieveRawData(), 1);
    EXPECT_THAT(shown, ElementsAre(3, 4, 5)) << "largest voltage exponent, current, CT";
    EXPECT_DOUBLE_EQ(Daq().vTime[1][0], 4 * 2.0086e-05 * Counts(1, 0)) << "exponent 2 multiplies by 4";
    EXPECT_DOUBLE_EQ(Daq().vTime[6][0], 16 * 4.9961e-06 * Counts(6, 0));
    EXPECT_DOUBLE_EQ(Daq().vTime[7][0], 32 * 100 * 2.012e-07 * Counts(7, 0)) << "CT range code 1: scale 100";
}

TEST_F(RawConversion, OtherModelsAndMissingBuffersFail) {
    SetUpUnit(42);
    iCaseKyrUnitID = 5000;
    EXPECT_EQ(Daq().RetrieveRawData(), 0);
    iCaseKyrUnitID = 3001;
    Daq().FreeBuffers();
    EXPECT_EQ(Daq().RetrieveRawData(), 0);
    EXPECT_THAT(Messages(), ElementsAre("Invalid iCaseKyrUnitID in KyrDaq::RetrieveRawData()",
                                        "Raw data buffers not allocated in KyrDaq::RetrieveRawData()"));
}

// The edits change the record just read and write it back in place: reading the file again gives
// the edited record.
class RawEdits : public RawConversion {
protected:
    void SetUp() override {
        RawConversion::SetUp();
        SetUpUnit(60);
        m_path = File("e.AQG");
        Daq().sFileAQ = m_path;
        ASSERT_EQ(Daq().WriteAcquisitionHeader(m_path, 1), 1);
        Pattern();
        Daq().iGainExponent = {1, 2, 3, 4, 5, 6, 7, 0, 0, 0};
        Daq().iIteration = 0;
        ASSERT_EQ(Daq().WriteRawIteration(m_path), 1);
        Daq().iIteration = 0;
        ASSERT_EQ(Daq().ReadRawIteration(m_path), 1);
        m_original = Daq().pRawBlock;
    }
    /// The record as the file holds it now.
    std::vector<std::int16_t> Stored() {
        Daq().iIteration = 0;
        EXPECT_EQ(Daq().ReadRawIteration(m_path), 1);
        return Daq().pRawBlock;
    }
    std::int16_t Original(int c, std::size_t k) { return m_original[c * Daq().nspchn + k]; }

    std::string m_path;
    std::vector<std::int16_t> m_original;
};

TEST_F(RawEdits, ScalingWithAZeroVoltageFactorDoublesOnlyTheCurrent) {
    Daq().dVoltageRawScale = 0, Daq().dCurrentRawScale = 2;
    ASSERT_EQ(Daq().RawDataScaling(), 1);
    EXPECT_EQ(Daq().iIteration, 1) << "the record went back to its own place";
    const auto stored = Stored();
    const std::size_t n = Daq().nspchn;
    for (std::size_t k : {0u, 1u, 100u}) {
        EXPECT_EQ(stored[6 * n + k], 2 * Original(6, k)) << "current sample " << k;
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(stored[c * n + k], Original(c, k)) << "voltage channel " << c;
    }
}

TEST_F(RawEdits, ScaledAndNegatedSamplesAreHeldAtTheSixteenBitEnds) {
    // A scaled sample used to wrap around on its way into 16 bits: 20000 x 2 became -25536.
    auto raw = Raw(0);
    raw[0] = 20000, raw[1] = -20000, raw[2] = 3, raw[3] = -3;
    Daq().dVoltageRawScale = 2.5;
    ASSERT_EQ(Daq().RawDataScaling(), 1);
    const auto scaled = Stored();
    EXPECT_THAT(std::vector<int>(scaled.begin(), scaled.begin() + 4), ElementsAre(32767, -32768, 7, -7))
        << "7.5 truncates to 7";
    EXPECT_THAT(StatusTexts(), ElementsAre("2 raw samples beyond the 16-bit range were held at its ends"));

    Raw(6)[0] = -32768;
    ASSERT_EQ(Daq().InvertCurrentWaveform(), 1);
    const auto stored = Stored();
    EXPECT_EQ(stored[6 * Daq().nspchn], 32767);
    EXPECT_EQ(stored[6 * Daq().nspchn + 1], -Original(6, 1));
}

TEST_F(RawEdits, CopiesMoveSamplesAndExponentsBetweenTheProbeSets) {
    ASSERT_EQ(Daq().CopyBlueToYellow(), 1);
    auto stored = Stored();
    const std::size_t n = Daq().nspchn;
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(stored[c * n + 7], Original(c + 3, 7)) << "channel " << c;
    EXPECT_THAT(std::vector<int>(Daq().iGainExponent.begin(), Daq().iGainExponent.begin() + 6),
                ElementsAre(4, 5, 6, 4, 5, 6));
    EXPECT_EQ(stored[6 * n + 7], Original(6, 7)) << "the current stays";
}

TEST_F(RawEdits, Model2001AndUnknownModelsRefuseTheEdits) {
    iCaseKyrUnitID = 2001;
    EXPECT_EQ(Daq().RawDataScaling(), 0);
    EXPECT_EQ(Daq().CopyBlueToYellow(), 0);
    EXPECT_EQ(Daq().CopyYellowToBlue(), 0);
    iCaseKyrUnitID = 7;
    EXPECT_EQ(Daq().CopyBlueToYellow(), 0);
    EXPECT_EQ(Daq().CopyYellowToBlue(), 0);
    EXPECT_EQ(Daq().InvertCurrentWaveform(), 0);
    EXPECT_THAT(Messages(), ElementsAre("Function BOOL KyrDaq::RawDataScaling2001() not implemented",
                                        "Function BOOL KyrDaq::CopyBlueToYellow2001() not implemented",
                                        "Function BOOL KyrDaq::CopyYellowToBlue2001() not implemented",
                                        "Invalid iCaseKyrUnitID in KyrDaq::CopyBlueToYellow()",
                                        "Invalid iCaseKyrUnitID in KyrDaq::CopyYellowToBlue()",
                                        "Invalid iCaseKyrUnitID in KyrDaq::InvertCurrentWaveform()"));
}

}  // namespace
