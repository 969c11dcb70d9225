// Rows of the auto report's summary table and records of its location table, written into a file
// and read back.

#include <cmath>
#include <cstdio>
#include <numbers>

#include "analysis/reportsettings.h"
#include "analysisfixture.h"
#include "common/cformat.h"
#include "common/numberformat.h"
#include "common/textfile.h"
#include "instrument/companioncase.h"
#include "tests/common/testsupport.h"

namespace {

// Sends the report to a temporary file that the tests read back. The settings hook returns the
// member settings at the time of the call, so a test can change a setting between two rows without
// installing the hook again.
class AutoReportRows : public AnalysisFixture {
protected:
    void SetUp() override {
        // Must come first: the base class installs empty hooks, which would wipe out the one set
        // below.
        AnalysisFixture::SetUp();
        ResetReportSettings();
        // tmpfile opens in binary mode, so the \r\n line ends come back just as they were written.
        m_stream = std::tmpfile();
        m_file = std::make_unique<common::TextFile>(m_stream, "report.txt");
        anal.fAutoReport = m_file.get();
        daq.sCaseName = "SITE-042";
        daq.TITLE = "North yard";
        settings.firstFigure = 5;
        AnalysisHooks hooks;
        hooks.autoReportSettings = [this] { return settings; };
        InstallAnalysisHooks(hooks);
        // Equal to settings.firstFigure, which makes the next touch or step voltage row the first
        // of its table, with a header.
        anal.iFigureNumber = 5;
    }
    void TearDown() override {
        // The hook captures this test object, so it goes before the object does. The text file is
        // released while the stream it was given is still open.
        InstallAnalysisHooks({});
        m_file.reset();
        std::fclose(m_stream);
        ResetReportSettings();
        AnalysisFixture::TearDown();
    }
    /// Everything written so far, line ends as stored.
    std::string Written() const {
        // A stream switched from writing to reading needs a flush or a repositioning in between.
        std::fflush(m_stream);
        std::rewind(m_stream);
        std::string text;
        // Reading up to the end of the file lets the next write follow without a seek and leaves
        // the position where Row takes its start. An int is needed to tell EOF from a byte of 255.
        for (int c; (c = std::fgetc(m_stream)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }
    // Returns only the text that this call added, by noting the position before the write. The
    // global function number stays set until TearDown puts it back to 0.
    std::string Row(int function) {
        const long start = std::ftell(m_stream);
        iKyrFunction = function;
        anal.WriteSummaryRow();
        return Written().substr(static_cast<std::size_t>(start));
    }

    std::FILE* m_stream = nullptr;
    std::unique_ptr<common::TextFile> m_file;
    AutoReportSettings settings;
};

TEST_F(AutoReportRows, TouchTableHasItsHeaderBeforeTheFirstRowOnly) {
    anal.dFaultCurrent = 1500;
    anal.dTouchVoltage = {1.234, 2.345, 3.456, 4.567, 5.678, 6.789};
    // Index 4 is the second probe of the B side, so Probe 2B shows N/A although its voltage is
    // set.
    daq.PROBE_USED_FLAG[4] = 0;
    EXPECT_EQ(Row(3),
              "#\tDescription\tFault Current\tProbe 1Y\tProbe 2Y\tProbe 3Y\tProbe 1B\tProbe 2B\tProbe 3B\r\n"
              "  5\tSITE-042\t1500.0 A\t1.23 V\t2.35 V\t3.46 V\t4.57 V\tN/A\t6.79 V\r\n");
    anal.iFigureNumber = 6;
    // The description column holds the case name for 0, as in the row above, the title for 1 and
    // nothing for 2.
    settings.description = 1;
    EXPECT_EQ(Row(3), "  6\tNorth yard\t1500.0 A\t1.23 V\t2.35 V\t3.46 V\t4.57 V\tN/A\t6.79 V\r\n");
    anal.iFigureNumber = 5;
    anal.dStepVoltage = 12.345;
    settings.description = 2;
    EXPECT_EQ(Row(4), "#\tDescription\tFault Current\tStep Voltage\r\n  5\t\t1500.0 A\t12.35 V\r\n");
}

TEST_F(AutoReportRows, ImpedanceRowsAtTheBaseFrequency) {
    // Probe and ground impedances at 60 Hz (sample 6 of the 10 Hz grid): 0.8 + j 0.6 ohm.
    const Complex z60(0.8, 0.6);
    // The other samples hold 5 + j5, so a row taken from the wrong frequency shows at once. At 60
    // Hz the magnitude is 1 ohm and the angle 36.87 degrees.
    for (int b = 0; b < anal.nFreqSamples; ++b) {
        const Complex z = b == 6 ? z60 : Complex(5, 5);
        anal.pGroundModelZ[b] = z;
        for (int j = 0; j < KyrAnal::kProbes; ++j)
            anal.pProbeMeasZ[j][b] = z;
    }
    const std::string degrees = FormatNumberFine(std::arg(z60) * 57.29577951308232);
    // 96 at index 2 is the first confidence to reach 95 %, and the expected 6.0% is three steps of
    // 0.02.
    anal.dFitConfidence = {40, 90, 96, 99, 100};
    anal.dErrorLevelStep = 0.02;
    const std::string one = FormatNumberFine(1.0);
    EXPECT_EQ(Row(0), "5\tSITE-042\t" + one + "\t" + degrees + "\t6.0%\r\n");
    anal.dFitConfidence = {};
    EXPECT_EQ(Row(0), "5\tSITE-042\t" + one + "\t" + degrees + "\r\n") << "no confidence column below 95 %";

    EXPECT_EQ(Row(11), "5\tSITE-042\t\r\n") << "line impedance without milliohms";
    // Rows of functions 7 and 8 begin with 042, the end of the case name, in place of the figure
    // number, and give the real part before the magnitude.
    EXPECT_EQ(Row(8), "042\tSITE-042\t" + FormatNumberFine(0.8) + "\t" + one + "\r\n");
    settings.milliOhms = 1;
    EXPECT_EQ(Row(11), "5\tSITE-042\t" + FormatNumberFine(1000) + "\t" + degrees + "\r\n");
    EXPECT_EQ(Row(7), "042\tSITE-042\t" + FormatNumberFine(800) + "\t" + FormatNumberFine(1000) + "\r\n");
}

TEST_F(AutoReportRows, ContinuityRowWithRmsLevelsAndOscilloscopeHarmonics) {
    // Probe channels carry 3 V peak sines with 1 V of DC, the current channel a 2 A peak sine.
    daq.nspchn = 64;
    daq.iCurrentChannel = 6;
    for (int ch = 0; ch <= 6; ++ch) {
        daq.vTime[ch].resize(64);
        for (int i = 0; i < 64; ++i) {
            const double s = std::sin(2 * std::numbers::pi * i / 16);
            daq.vTime[ch][i] = ch == 6 ? 2 * s : 1 + 3 * s;
        }
    }
    for (int b = 0; b < anal.nFreqSamples; ++b)
        for (int j = 0; j < KyrAnal::kProbes; ++j)
            anal.pProbeMeasZ[j][b] = Complex(0.3, 0.4);
    // RMS with the DC part: sqrt(1 + 3^2 / 2) = 2.35 V; the current gives 2 / sqrt(2) = 1.41 A,
    // and |0.3 + j0.4| = 0.5 ohm.
    EXPECT_EQ(Row(7), "042\tSITE-042\t" + FormatNumberFine(std::sqrt(1 + 4.5)) + "\t" +
                          FormatNumberFine(std::sqrt(2.0)) + "\t" + FormatNumberFine(0.5) + "\r\n");

    // Spectra: bin i at i Hz holds i / 100 volts.
    daq.dDeltaF = 1.0;
    daq.nBins = 1000;
    for (int j = 0; j < KyrAnal::kProbes; ++j) {
        daq.vAutoPower[j].resize(1000);
        for (int i = 0; i < 1000; ++i)
            daq.vAutoPower[j][i] = i / 100.0;
    }
    double levels[5];
    EXPECT_EQ(anal.HarmonicVoltages(levels), 5);
    // The DC level is the mean of the time samples, 1 V; bin 0 of the spectrum holds 0.
    EXPECT_NEAR(levels[0], 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(levels[1], 0.6);
    EXPECT_DOUBLE_EQ(levels[4], 0.0) << "1080 Hz lies beyond the spectrum";
    // This row shows the title, where the row of function 7 above shows the case name.
    EXPECT_EQ(Row(9), "042\tNorth yard\t1.00\t0.60\t3.60\t7.20\t0.00\t\r\n");
}

struct LocationCase {
    const char* name;
    const char* title;
    int latitude, longitude;
    // True when the title and the site degrees together give a GPS record; otherwise the record
    // falls back to the probe coordinates.
    bool gps;
};

TEST_F(AutoReportRows, LocationRecordsGiveGpsOrProbeCoordinates) {
    MeasurementModelSteps steps;
    // Replaces the fixture's empty step, so that the geometry written to the record comes from
    // here.
    steps.measurementModelSimple = [](M139Slvr&, MeasurementModelResult& r) {
        r.hasProbeGeometry = true;
        r.dInstPosX = 12.345;
        r.dInstPosY = -6.5;
        for (int j = 0; j < KyrAnal::kProbes; ++j) {
            r.dPrbCentreX[j] = 10.0 * j;
            r.dPrbCentreY[j] = 1.0;
            r.dPrbCentreZ[j] = -0.5;
        }
        return 1;
    };
    anal.SetMeasurementModelSteps(steps);
    const LocationCase cases[] = {
        {"minutes after a bracket", "Pole 7 (45.5, 23.1)", 33, -84, true},
        {"minutes after GPS", "Pole 7 GPS 45.5 23.1", 33, -84, true},
        {"no site degrees", "Pole 7 (45.5, 23.1)", 0, 0, false},
        {"minutes of 61", "Pole 7 (45.5, 61)", 33, -84, false},
        {"no bracket and no GPS", "Pole 7 45.5 23.1", 33, -84, false},
    };
    // The mean of the six probe centres: x runs from 0 to 50 in steps of 10, which averages 25.
    const std::string xy = "\tPROBE_XY_COORD 25.00 1.00 -0.50\r\n";
    // Whole degrees come from the settings and minutes from the title, and the result is in
    // radians. Minutes move away from zero: -84 and 23.1 make -84.385 degrees, so adding them to a
    // negative longitude would be wrong.
    const std::string gps =
        common::CFormat("\tPROBE_GPS_COORD %.8f %.8f\r\n", (33 + 45.5 / 60) * std::numbers::pi / 180,
                        (-84 - 23.1 / 60) * std::numbers::pi / 180);
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        daq.TITLE = c.title;
        settings.latitude = c.latitude;
        settings.longitude = c.longitude;
        const long start = std::ftell(m_stream);
        anal.WriteLocationFileCase(0);
        EXPECT_EQ(Written().substr(static_cast<std::size_t>(start)),
                  "CASE SITE-042\r\n\tFIGURE 5\r\n\tKYR_XY_COORD 12.35 -6.50\r\n" + (c.gps ? gps : xy) +
                      "\tTITLE " + c.title + "\r\n\tEND\r\n");
    }
}

TEST_F(AutoReportRows, OscilloscopeCaseWithoutItsCompanionLeavesNoRecord) {
    commontest::TempFolder folder("autoreportrows");
    // The folder is empty, so no P2P case can be found beside this one. The title line is still
    // written, but no CASE record follows it.
    daq.sCaseBasePath = folder.File("SITE_VOSC_1");
    settings.includeMeasurements = 1;
    settings.includeAdmittance = 1;
    iKyrFunction = 9;
    anal.WriteLocationFileCase(1);
    EXPECT_EQ(
        Written(),
        "DATA_TITLES  \"DC Voltage (V)\" \"60 Hz Voltage (V)\" \"360 Hz Voltage (V)\" \"720 Hz Voltage (V)\" "
        "\"1080 Hz Voltage (V)\" \"Admittance (mhos)\" \"Body Current (mA)\"\r\n");
    // The global function number must be the same after the call, whatever happened to the search
    // for the companion.
    EXPECT_EQ(iKyrFunction, 9);
}

TEST(CompanionCase, ReplacesTheMarkerInTheFileNameOnly) {
    // The marker in the folder name stays; only the part after the last separator changes, and
    // there each occurrence is replaced, as the next case shows with a backslash path.
    EXPECT_EQ(CompanionCasePath("/data/P2P runs/SITE_P2P_1", "P2P", "VOSC"), "/data/P2P runs/SITE_VOSC_1");
    EXPECT_EQ(CompanionCasePath("C:\\P2P\\A_P2P_P2P.DTO", "P2P", "VOSC"), "C:\\P2P\\A_VOSC_VOSC.DTO");
    EXPECT_EQ(CompanionCasePath("SITE_VOSC_2", "VOSC", "P2P"), "SITE_P2P_2");
    EXPECT_EQ(CompanionCasePath("/data/P2P/SITE_1", "P2P", "VOSC"), std::nullopt)
        << "no marker, no companion";
}

TEST_F(AutoReportRows, CopyToTheOscilloscopeCaseTakesGroundFileAndTitle) {
    commontest::TempFolder folder("vosccopy");
    // The folder carries the marker too, so replacing it in the whole path would lead to a folder
    // that does not exist.
    const std::filesystem::path site = folder.Path() / "P2P";
    std::filesystem::create_directories(site);
    daq.sFileGround = (site / "SITE_P2P_1.001").string();
    daq.sFileDT = (site / "SITE_P2P_1.DTZ").string();
    commontest::WriteBytes(daq.sFileGround, "ground data\r\n");
    // The companion's case file exists beforehand; only its TITLE line is to change.
    commontest::WriteBytes((site / "SITE_VOSC_1.DTO").string(), "KYR CASE\r\nTITLE old\r\nNSAM 11\r\n");
    g_DeveloperTree = 1;
    iKyrFunction = 7;
    anal.CopyToVoscCase();
    EXPECT_EQ(commontest::ReadBytes((site / "SITE_VOSC_1.001").string()), "ground data\r\n");
    EXPECT_EQ(commontest::ReadBytes((site / "SITE_VOSC_1.DTO").string()),
              "KYR CASE\r\nTITLE North yard\r\nNSAM 11\r\n");

    // A case without the marker has no companion: nothing is copied over its own files.
    daq.sFileGround = (site / "OTHER.001").string();
    daq.sFileDT = (site / "OTHER.DTZ").string();
    commontest::WriteBytes(daq.sFileGround, "other ground\r\n");
    commontest::WriteBytes((site / "OTHER.DTO").string(), "A\r\nTITLE kept\r\nC\r\n");
    anal.CopyToVoscCase();
    EXPECT_EQ(commontest::ReadBytes((site / "OTHER.DTO").string()), "A\r\nTITLE kept\r\nC\r\n");
    // A global, put back so that later tests do not inherit it.
    g_DeveloperTree = 0;
}

}  // namespace
