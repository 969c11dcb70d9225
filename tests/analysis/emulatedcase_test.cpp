// Analyses of cases measured through the whole acquisition against the unit emulator: the emulated
// probes are pure resistances, so the averaged analyses must give the scenario's impedances.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "analysis/analysishooks.h"
#include "analysis/kyranal.h"
#include "analysis/reportsettings.h"
#include "common/cformat.h"
#include "common/functiontables.h"
#include "common/textfile.h"
#include "measuredcase.h"
#include "reportrunner.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

// Fixture whose parameter is the analysis function number handed to MeasureAndAnalyse. The session
// is a member, so it outlives the KyrAnal that each test body holds as a local, and it is still
// there for TearDown when an ASSERT leaves the body early.
class EmulatedCase : public LinkTest, public ::testing::WithParamInterface<int> {
protected:
    EmulatedCase() : m_folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    // The session goes before the base fixture is torn down. iKyrFunction is a global, so it is
    // put back to 0 to keep this test's function out of the next one.
    void TearDown() override {
        m_session.reset();
        iKyrFunction = 0;
        LinkTest::TearDown();
    }

    commontest::TempFolder m_folder;
    std::unique_ptr<kyracquire::AcquireSession> m_session;
};

TEST_P(EmulatedCase, AveragedAnalysesGiveTheScenarioImpedance) {
    const int function = GetParam();
    StartUnit(2001);
    m_session = std::make_unique<kyracquire::AcquireSession>();
    KyrAnal anal;
    analysistest::MeasureAndAnalyse(*m_session, m_unit->Path(), m_folder.File("SITE1"), function, anal);
    // An ASSERT that fails inside MeasureAndAnalyse only returns from that helper, so the test has
    // to stop here itself before it reads results that were not filled in.
    ASSERT_FALSE(HasFatalFailure());

    const auto& ohms = m_unit->Scenario().transferOhms;
    // Index of the sample at the base frequency; the cast truncates, so 60 Hz on a 10 Hz step
    // gives sample 6.
    const auto base = static_cast<int>(anal.dBaseFreq / anal.dFreqStep);
    if (function == 8) {
        double expected = 0.0;
        for (int k = 0; k < anal.nActiveProbes; ++k)
            expected += ohms[anal.iActiveProbeList[k]];
        expected /= anal.nActiveProbes;
        EXPECT_EQ(anal.nActiveProbes, 6);
        EXPECT_NEAR(anal.cFopImpedance.real(), expected, 0.01 * expected);
        // The expected value is zero, so the tolerance is taken from the real part; one relative
        // to zero would have no width.
        EXPECT_NEAR(anal.cFopImpedance.imag(), 0.0, 0.01 * expected);
    } else {
        const double expected = std::accumulate(ohms.begin(), ohms.end(), 0.0) / 6.0;
        EXPECT_NEAR(anal.pGroundModelZ[base].real(), expected, 0.01 * expected);
        for (int j = 0; j < KyrAnal::kProbes; ++j)
            EXPECT_NEAR(anal.pProbeMeasZ[j][base].real(), ohms[j], 0.01 * ohms[j]) << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, EmulatedCase, ::testing::Values(7, 8, 11));

// The final report and the summary row of a measured case show the scenario's impedances.
class EmulatedReport : public EmulatedCase {};

// Runs FinalReport twice on one analysis: first without fAutoReport, when ReportServices captures
// the form shown, then with it set, when a row goes to the file instead.
TEST_P(EmulatedReport, ReportAndSummaryRowShowTheMeasuredImpedance) {
    const int function = GetParam();
    StartUnit(2001);
    m_session = std::make_unique<kyracquire::AcquireSession>();
    KyrAnal anal;
    analysistest::MeasureAndAnalyse(*m_session, m_unit->Path(), m_folder.File("SITE7"), function, anal,
                                    "Bus bar to tower 4");
    ASSERT_FALSE(HasFatalFailure());
    KyrDaq& daq = m_session->Daq();

    const auto& ohms = m_unit->Scenario().transferOhms;
    const double mean = std::accumulate(ohms.begin(), ohms.end(), 0.0) / 6.0;
    ReportServices services;
    anal.FinalReport();
    ASSERT_EQ(services.shown.size(), 1u);
    const ShownForm& form = services.shown[0];
    EXPECT_EQ(form.texts[0], daq.sCaseName);
    if (function == 8) {
        EXPECT_EQ(form.name, "FP_REP.DFE");
        EXPECT_NEAR(common::LeadingDouble(form.texts[1]), mean, 0.01 * mean);
        EXPECT_EQ(form.texts[2], "60.00 Hertz");
    } else {
        EXPECT_EQ(form.name, "ZT_REPORT.DFE");
        EXPECT_EQ(form.texts[2], "Bus bar to tower 4");
        // The averaged curve at the 60 Hz sample and the resistance read at the cursor.
        const int k60 = static_cast<int>(60.0 / anal.dFreqStep + 0.5);
        EXPECT_NEAR(form.plots[0].curves[0].y[k60], mean, 0.01 * mean);
        EXPECT_NEAR(common::LeadingDouble(form.texts[8]), mean, 0.01 * mean);
        const double spread = common::LeadingDouble(form.texts[3]);
        // The deviation on the form is the population standard deviation as a percentage of the
        // mean: 0.1 ohm about a mean of 2 ohms reads 5. The tolerance is half a percentage point.
        double variance = 0;
        for (double r : ohms)
            variance += (r - mean) * (r - mean) / 6.0;
        EXPECT_NEAR(spread, std::sqrt(variance) * 100 / mean, 0.5);
        EXPECT_EQ(form.texts[11],
                  spread > 10 ? "High Deviation Among Probes - Please Verify Probe Usage" : "");
    }

    // The same case as a row of the summary table, in milliohms.
    std::FILE* stream = std::tmpfile();
    {
        common::TextFile file(stream, "summary.txt");
        anal.fAutoReport = &file;
        AnalysisHooks hooks;
        hooks.autoReportRows = [] { return true; };
        hooks.autoReportSettings = [] {
            AutoReportSettings settings;
            settings.milliOhms = 1;
            return settings;
        };
        InstallAnalysisHooks(hooks);
        anal.FinalReport();
        // Hooks, settings and the pointer to the local file are all put back before the ASSERT
        // below, which could leave the test early.
        InstallAnalysisHooks({});
        ResetReportSettings();
        anal.fAutoReport = nullptr;
    }
    std::rewind(stream);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
    std::fclose(stream);
    std::string tokens[6];
    const std::string text = line;
    std::size_t at = 0;
    // Cuts at tabs and the carriage return. With no separator left, the token takes the rest and
    // the position moves past the end, which stops the loop: for the three characters a, tab, b it
    // ends at 4.
    for (int k = 0; k < 6 && at <= text.size(); ++k) {
        const std::size_t tab = text.find_first_of("\t\r", at);
        tokens[k] = text.substr(at, tab == std::string::npos ? std::string::npos : tab - at);
        at = tab == std::string::npos ? text.size() + 1 : tab + 1;
    }
    // Third column: the probes' mean in milliohms, or probe 1Y's resistance in ohms for fall of potential.
    const double expected = function == 8 ? ohms[0] : mean * 1000;
    EXPECT_NEAR(common::LeadingDouble(tokens[2]), expected, 0.01 * expected) << text;
}

INSTANTIATE_TEST_SUITE_P(Functions, EmulatedReport, ::testing::Values(7, 8, 11));

}  // namespace
