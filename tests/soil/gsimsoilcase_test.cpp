// Instrument soil records from a measured six-probe set-up: one record per voltage probe, the
// header texts of one or several cases, missing electrodes, and the developer text exports.

#include <gtest/gtest.h>

#include <cmath>

#include "common/cformat.h"
#include "common/datetimetext.h"
#include "soil/gsimsoilcase.h"
#include "tests/soil/soiltestsupport.h"

namespace {

using soiltest::RecordedUser;

/// A set-up on the x axis: current electrodes at -30 and +30 m, the reference probe at the origin,
/// the yellow probes at +2, +5, +8 m and the blue ones at -2, -5, -8 m; every group a vertical probe
/// of three segments 0.3 m deep (0.5 m for the current electrodes), 12.7 mm across. Probe j reads
/// (j + 1) + 0.5 i ohms at sample s times (s + 1).
GsimSoilCase SixProbeCase(const std::string& name) {
    GsimSoilCase c;
    const double x[9] = {-30, 30, 2, 5, 8, -2, -5, -8, 0};
    for (int g = 0; g < 9; ++g) {
        const double depth = g < 2 ? 0.5 : 0.3;
        std::vector<GsimSetupSegment> group;
        for (int k = 1; k <= 3; ++k)
            group.push_back({x[g], 0.0, depth * k / 3.0, 0.0127});
        c.vGroups.push_back(group);
    }
    for (int j = 0; j < 6; ++j) {
        std::vector<std::complex<double>> z;
        for (int s = 0; s < 8; ++s)
            z.push_back({(j + 1.0) * (s + 1.0), 0.5});
        c.vProbeTransfer.push_back(z);
    }
    c.dFreqStep = 20.0;
    c.sCaseName = name;
    c.sCaseTitle = "Substation " + name;
    c.sCasePath = "/cases/" + name;
    c.tCaseDate = 1700000000;
    return c;
}

TEST(InstrumentSoilRecords, OneRecordPerVoltageProbe) {
    RecordedUser user;
    CSoil soil(nullptr, nullptr, nullptr);
    soil.vSoilMeas.resize(4);
    ASSERT_EQ(GSIM_StoreSoilData(soil, SixProbeCase("NORTH"), 0), 1);
    ASSERT_EQ(soil.vSoilMeas.size(), 6u);
    EXPECT_EQ(soil.sSoilCaseNames, "NORTH");
    EXPECT_EQ(soil.sSoilSite, "Substation NORTH");
    EXPECT_EQ(soil.sSoilDate, FormatTimeText(1700000000, "%A, %B %d, %Y  %I:%M %p"));
    const double px[6] = {2, 5, 8, -2, -5, -8};
    for (int n = 1; n <= 6; ++n) {
        const CSoilMeasurement& m = soil.vSoilMeas[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(m.iProbeNumber, n);
        EXPECT_EQ(m.pSoil, &soil);
        EXPECT_EQ(m.sLabel, "NORTH");
        EXPECT_DOUBLE_EQ(m.dAx, -30.0);
        EXPECT_DOUBLE_EQ(m.dBx, 30.0);
        EXPECT_DOUBLE_EQ(m.dPx, px[n - 1]);
        // The mean of the nine deepest ends: two of 0.5 m and seven of 0.3 m.
        EXPECT_NEAR(m.dLength, (2 * 0.5 + 7 * 0.3) / 9.0, 1e-12);
        EXPECT_NEAR(m.dDiameter, 0.0127, 1e-15);
        EXPECT_EQ(m.dFrequencyStep, 20.0);
        ASSERT_EQ(m.vSpectrum.size(), 8u);
        EXPECT_EQ(m.vSpectrum[3], n * 4.0) << "the real part of the probe's transfer impedance";
    }
    EXPECT_TRUE(user->Messages().empty());

    // A later case of a joint processing adds its records and keeps the header.
    ASSERT_EQ(GSIM_StoreSoilData(soil, SixProbeCase("SOUTH"), 1), 1);
    EXPECT_EQ(soil.vSoilMeas.size(), 12u);
    EXPECT_EQ(soil.vSoilMeas[11].sLabel, "SOUTH");
    EXPECT_EQ(soil.sSoilCaseNames, "NORTH");
}

TEST(InstrumentSoilRecords, SeveralSelectedCasesAreNamedTogether) {
    CSoil soil(nullptr, nullptr, nullptr);
    GsimSoilCase c = SixProbeCase("A");
    c.vSelectedCasePaths = {"/cases/A.kyr", "/cases/B.kyr", "/cases/C.kyr"};
    ASSERT_EQ(GSIM_StoreSoilData(soil, c, 0), 1);
    EXPECT_EQ(soil.sSoilCaseNames, "A, B, C, ");
    EXPECT_EQ(soil.sSoilSite, "Multiple Cases");
}

TEST(InstrumentSoilRecords, MissingElectrodesAreNamed) {
    struct Case {
        const char* name;
        int emptyGroup;  ///< -1: keep only eight groups
        std::size_t records;
        std::string message;
    };
    const Case cases[] = {
        {"eight groups", -1, 0, "Invalid number of electrodes for soil resistivity analysis"},
        {"no reference probe", 8, 0, "Missing Voltage Reference Probe in resistivity analysis"},
        {"no first current electrode", 0, 0, "Missing Current Electrode 1 in resistivity analysis"},
        {"no second current electrode", 1, 0, "Missing Current Electrode 2 in resistivity analysis"},
        {"no PROBE-2B", 6, 4, "Missing Voltage Probe 5 in soil resistivity analysis"},
    };
    for (const Case& c : cases) {
        RecordedUser user;
        CSoil soil(nullptr, nullptr, nullptr);
        GsimSoilCase data = SixProbeCase("X");
        if (c.emptyGroup < 0)
            data.vGroups.pop_back();
        else
            data.vGroups[static_cast<std::size_t>(c.emptyGroup)].clear();
        EXPECT_EQ(GSIM_StoreSoilData(soil, data, 0), 0) << c.name;
        EXPECT_EQ(soil.vSoilMeas.size(), c.records) << c.name;
        ASSERT_EQ(user->Messages().size(), 1u) << c.name;
        EXPECT_EQ(user->Messages()[0].text, c.message) << c.name;
    }
}

TEST(InstrumentSoilRecords, DeveloperExportsAppendOneBlockPerCase) {
    RecordedUser user;
    commontest::TempFolder folder("gsimexport");
    const std::string dir = folder.Path().string() + "/";
    GsimSoilCase c = SixProbeCase("NORTH");
    c.dFreqStep = 200.0;  // 60 / 200 + 0.5 rounds down to 0: sample 1 is taken
    ASSERT_EQ(ExportWennerData(c, dir), 1);
    ASSERT_EQ(ExportWennerData(c, dir), 1);
    const std::string wenner = commontest::ReadBytes(dir + "WennerData.txt");
    const double d = 2.0, a = 30.0;
    const double resistance = (0.5 / d) / (1.0 / (a - d) - 1.0 / (a + d)) * 2.0;
    const std::string block =
        "\r\n CASE: /cases/NORTH\r\n\r\n     Alpha  Resistance  Phase(Deg)\r\n"
        "----------  ----------  ----------\r\n" +
        common::CFormat("%10.4f  %10.4f  %10.2f\r\n", 2 * d * 3.28083989501312, resistance,
                        std::atan2(0.5, 2.0) * 57.29577951308232);
    EXPECT_EQ(wenner.substr(0, block.size()), block);
    EXPECT_EQ(wenner.size(), 2 * wenner.find("\r\n CASE", 1));

    ASSERT_EQ(ExportSchlumbergerData(c, dir), 1);
    const std::string schlumberger = commontest::ReadBytes(dir + "SchlumbergerData.txt");
    // Blue probe 1B: its reading turned round, the phase of -z.
    EXPECT_NE(schlumberger.find(common::CFormat(
                  "%10.4f  %10.4f  %10.4f  %10.2f\r\n", 60 * 3.28083989501312, 4 * 3.28083989501312, -16.0,
                  std::arg(std::complex<double>(-8, -0.5)) * 57.29577951308232)),
              std::string::npos)
        << schlumberger;

    c.vGroups[5][0].dCentreX = -2.5;  // 1B no longer mirrors 1Y
    EXPECT_EQ(ExportWennerData(c, dir), 0);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text,
              "Voltage Probe Arrangement is NOT Symetric!\r\nWenner Data File Not Created");
}

}  // namespace
