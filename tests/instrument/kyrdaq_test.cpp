// The acquisition object: unit constants by serial number, channel layouts and buffers, and the
// unit files the installation ships for the emulated units.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/cformat.h"
#include "common/folders.h"
#include "instrument/calibrationfilenames.h"
#include "tests/instrument/casefixture.h"
#include "tools/kyr-unit-emulator/unitscenario.h"

namespace {

using ::testing::ElementsAre;

struct SerialCase {
    const char* name;
    int serial;
    int model;
    double voltsPerCount, ampsPerCount, dividerShunt;
};

// Values from the unit table of the acquisition object; the defaults are 0.00592254 V, 0.00071452 A
// and 9760 ohm.
const SerialCase kSerials[] = {
    {"FirstModel2001", 1, 2001, 0.00592254, 0.00071452, 9760},
    {"Serial7", 7, 2001, 0.00592254, 0.0015235, 1540},
    {"Serial8", 8, 2001, 0.00592254, 0.00150915, 1580},
    {"Serial15", 15, 2001, 0.00592254, 0.00150915, 1580},
    {"Serial20", 20, 2001, 0.00657274, 0.00074279, 9760},
    {"Serial36", 36, 3001, 0.0047698, 0.0005894, 1530},
    {"Serial42", 42, 3001, 0.004615, 0.0006148, 1530},
    {"Model4001", 96, 4001, 2.0086e-05, 4.9961e-06, 1575},
};

void PrintTo(const SerialCase& c, std::ostream* os) {
    *os << c.name;
}

class UnitConstants : public CaseTest, public ::testing::WithParamInterface<SerialCase> {};

TEST_P(UnitConstants, FollowTheSerialNumber) {
    const SerialCase& c = GetParam();
    g_CaseSerialNumber = c.serial;
    ASSERT_EQ(Daq().InitKyrDaq(), 1);
    EXPECT_EQ(iCaseKyrUnitID, c.model);
    EXPECT_DOUBLE_EQ(Daq().dVoltsPerCount, c.voltsPerCount);
    EXPECT_DOUBLE_EQ(Daq().dAmpsPerCount, c.ampsPerCount);
    EXPECT_DOUBLE_EQ(Daq().dDividerShunt, c.dividerShunt);
}

INSTANTIATE_TEST_SUITE_P(Serials, UnitConstants, ::testing::ValuesIn(kSerials),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseTest, SerialOutsideTheTableIsRefusedAndKeepsTheLayout) {
    for (int serial : {0, 97, 999}) {
        g_CaseSerialNumber = serial;
        m_ui->Clear();
        EXPECT_EQ(Daq().InitKyrDaq(), 0) << serial;
        EXPECT_THAT(Messages(), ElementsAre("Invalid Serial Number"));
        EXPECT_EQ(Daq().nChannels, 8);
        EXPECT_EQ(Daq().nChannelsAll, 8);
        EXPECT_EQ(Daq().iCtChannel, -1);
    }
}

TEST_F(CaseTest, ChannelLayoutOfEachModel) {
    struct Layout {
        int serial, channels, all, current, ct, gains;
        double rate;
    };
    for (const Layout& l : {Layout{17, 8, 9, -1, -1, 8, 8192}, Layout{40, 7, 8, 6, -1, 4, 8192},
                            Layout{60, 8, 8, 6, 7, 1, 6655.92}}) {
        auto c = MakeDaq();
        g_CaseSerialNumber = l.serial;
        ASSERT_EQ(c->daq.InitKyrDaq(), 1);
        EXPECT_EQ(c->daq.nChannels, l.channels) << l.serial;
        EXPECT_EQ(c->daq.nChannelsAll, l.all) << l.serial;
        EXPECT_EQ(c->daq.iCurrentChannel, l.current) << l.serial;
        EXPECT_EQ(c->daq.iCtChannel, l.ct) << l.serial;
        EXPECT_EQ(c->daq.nGainSteps, l.gains) << l.serial;
        EXPECT_DOUBLE_EQ(c->daq.SAMPLING_RATE, l.rate) << l.serial;
    }
}

TEST_F(CaseTest, CurrentChannelIsUsedExceptByTheOscilloscope) {
    g_CaseSerialNumber = 40;
    Daq().PROBE_USED_FLAG[6] = 0;
    ASSERT_EQ(Daq().InitKyrDaq(), 1);
    EXPECT_EQ(Daq().PROBE_USED_FLAG[6], 1);
    iKyrFunction = 9;
    ASSERT_EQ(Daq().InitKyrDaq(), 1);
    EXPECT_EQ(Daq().PROBE_USED_FLAG[6], 0);
}

TEST_F(CaseTest, BuffersFollowTheSetUp) {
    struct Sizes {
        int power, bandwidthCode;
        int samples, clampedCode;
        double deltaF;
        int bins;
    };
    // bins = int(bandwidth / deltaF + 1.5) with the bandwidths 250, 500, 1000, 2000, 4000 Hz: the
    // defaults keep 64 bins, 0 to 252 Hz.
    for (const Sizes& s :
         {Sizes{11, 1, 2048, 1, 4.0, 64}, Sizes{12, 1, 4096, 1, 2.0, 126}, Sizes{11, 9, 2048, 5, 4.0, 1001},
          Sizes{11, 0, 2048, 1, 4.0, 64}, Sizes{11, -3, 2048, 1, 4.0, 64}}) {
        Daq().NSAM_POWER_OF_2 = s.power;
        Daq().NOISE_BW_CODE = s.bandwidthCode;
        ASSERT_EQ(Daq().AllocateBuffers(), 1);
        EXPECT_EQ(Daq().nspchn, s.samples);
        EXPECT_EQ(Daq().NOISE_BW_CODE, s.clampedCode);
        EXPECT_DOUBLE_EQ(Daq().dDeltaF, s.deltaF);
        EXPECT_EQ(Daq().nBins, s.bins);
        EXPECT_EQ(Daq().pRawBlock.size(), static_cast<std::size_t>(s.samples * Daq().nChannels));
        EXPECT_EQ(Daq().vCorrection[9][0], KyrDaq::Complex(1, 0));
        EXPECT_EQ(Daq().mProbeCouplingB[1][1].back(), KyrDaq::Complex(1, 0));
        EXPECT_EQ(Daq().mProbeCouplingB[1][2].back(), KyrDaq::Complex(0, 0));
    }
    Daq().FreeBuffers();
    EXPECT_EQ(Daq().nBins, 0);
    EXPECT_TRUE(Daq().vTransfer[0].empty());
}

TEST_F(CaseTest, ExternalCtScaleByGainCode) {
    const double expected[] = {1000, 100, 10, 4, 1};
    Daq().CUR_SENSE_RESISTANCE = 0.25;
    for (int code = 0; code < 5; ++code) {
        Daq().EXTERNAL_CT_GAIN_CODE = code;
        EXPECT_DOUBLE_EQ(Daq().GetExternalCtScale(), expected[code]) << code;
    }
}

// The installation ships the unit files of every unit the emulator plays, and they tell the
// emulator's story: the constants the serial number selects are the emulator's counts scale, the
// DC offsets are what the unit reports, the CT table undoes the range scale the raw conversion applies
// to the emulator's unit-ratio transformer, and the channels need no correction.
class ShippedUnitFiles : public CaseTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedUnitFiles, LoadAndAgreeWithTheEmulator) {
    const int serial = GetParam();
    const int model = kyremu::ModelOfSerial(serial);
    const kyremu::GroundingScenario scenario = kyremu::DefaultScenario(model);
    g_CaseSerialNumber = serial;
    ASSERT_EQ(Daq().InitKyrDaq(), 1);
    ASSERT_EQ(iCaseKyrUnitID, model);
    EXPECT_DOUBLE_EQ(Daq().dVoltsPerCount, scenario.voltsPerCount);
    EXPECT_DOUBLE_EQ(Daq().dAmpsPerCount, scenario.ampsPerCount);
    EXPECT_DOUBLE_EQ(Daq().dCtAmpsPerCount, scenario.ctAmpsPerCount);
    Daq().BuildCalibrationFileNames();
    EXPECT_TRUE(std::filesystem::equivalent(g_CalFileName.Get(),
                                            GetFactoryDataDir() + common::CFormat("kyrd_%03d.cal", serial)));

    ASSERT_EQ(Daq().CheckCalibrationFile(), 1);
    EXPECT_EQ(g_CaseSerialNumber, serial);
    const int channels = model == 2001 ? 3 : 6;
    for (int c = 0; c < channels; ++c) {
        EXPECT_EQ(Daq().CAL_FACTOR[c], 1.0);
        EXPECT_EQ(Daq().RV_SERIES[c], Daq().dRefResistanceA);
        EXPECT_EQ(Daq().RV_SHUNT[c], Daq().dRefResistanceB);
    }
    EXPECT_EQ(Daq().PHASE_CAL_FREQ, 512.0);

    ASSERT_EQ(Daq().ReadDCOffsetFile(), 1);
    const int measured = model == 2001 ? 4 : 8;
    for (int c = 0; c < 10; ++c) {
        if (model == 4001) {
            EXPECT_EQ(Daq().iDcOffset4001[c], c < measured ? scenario.dcOffsets[0][c] : 0) << c;
        } else {
            for (int g = 0; g < 8; ++g)
                EXPECT_EQ(Daq().iDcOffset[g][c], c < measured ? scenario.dcOffsets[g][c] : 0)
                    << g << "," << c;
        }
    }

    ASSERT_EQ(Daq().ReadCTCalData(), 1);
    const double rangeScale[3] = {1000, 100, 10};
    for (int d = 0; d < 3; ++d) {
        ASSERT_GE(Daq().vCtCalValue[d].size(), 2u);
        for (const auto& v : Daq().vCtCalValue[d])
            EXPECT_DOUBLE_EQ(v.real() * rangeScale[d] * scenario.ctRatio, 1.0) << "range " << d;
    }

    Daq().dChannelFactor.fill(0.5);
    ASSERT_EQ(Daq().ReadVoltageGainFile(), 1);
    EXPECT_THAT(Daq().dChannelFactor, ::testing::Each(1.0));
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(EmulatedUnits, ShippedUnitFiles, ::testing::Values(17, 40, 60));

}  // namespace
