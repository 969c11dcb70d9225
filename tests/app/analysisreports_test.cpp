// Final reports of a case measured against the unit emulator, in their windows on the off-screen
// platform: the continuity report driven as a user would (a probe switched off and on again), and
// the reports printed to PDF.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <numeric>

#include "analysis/analysishooks.h"
#include "analysis/kyranal.h"
#include "analysis/reportsettings.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/testing/formcontract.h"
#include "forms/ui/formdriver.h"
#include "platform/api/image.h"
#include "platform/api/printing.h"
#include "platform/api/services.h"
#include "platform/impl/drawingservices.h"
#include "platform/impl/qtuithread.h"
#include "platform/testing/scopedservice.h"
#include "tests/analysis/measuredcase.h"
#include "tests/common/testsupport.h"
#include "tests/forms_ui/drivingrunner.h"
#include "tests/instrument/linkfixture.h"
#include "tests/platform/qtapplication.h"
#include "tests/platform/scopeddrawingservices.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

using forms::ui::FormDriver;

using winkyr_test::DrivingRunner;

// A missing text box yields a marker instead of a null access, so a wrong position shows up in the
// failed comparison and differs from a box that is merely empty.
std::string Text(const CxDialog& form, int position) {
    const CxTextBox* box = form.TextBox(position);
    return box != nullptr ? box->m_text : "<none>";
}

// The result ends in a slash, so callers append a bare file name. An existing folder is accepted,
// which lets both tests and repeated runs share it.
std::string PrivateFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string folder = std::string(data != nullptr ? data : "/tmp") + "/analysisreports/";
    std::filesystem::create_directories(folder);
    return folder;
}

/// Prints the form on PDF, keeps a picture of its window beside it, and checks that a real PDF came out.
void PrintAndKeep(FormDriver& driver, CxDialog& form, const std::string& name) {
    platform::GetImageCodec().Save(driver.Snapshot(), PrivateFolder() + name + ".png");
    const std::string path = PrivateFolder() + name + ".pdf";
    // A failed print ends only this helper, since a fatal assertion returns from the function it
    // stands in; the form's script carries on after it.
    ASSERT_TRUE(platform::GetPrinting().PrintToPdf(
        path, name, platform::PageSetup{},
        [&](platform::Dc& dc, int page) { return form.PrintPage(dc, page); }));
    std::ifstream in(path, std::ios::binary);
    // The buffer starts as zero bytes, so a file too short to fill it fails the comparison with
    // the PDF signature.
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF") << name;
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << name;
}

// Runs a measurement against the emulated unit first, then hands the report windows to a runner
// that plays scripts stored under each form's name. A test must call MeasureAndAnalyse before it
// adds scripts, because the runner does not exist earlier.
class AnalysisReportWindows : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_drawing = std::make_unique<winkyr_test::ScopedDrawingServices>();
        m_uiThread = std::make_unique<platform::testing::ScopedService<platform::QtUiThread>>();
        common::SetFactoryDataDir(forms::testing::InstallationRoot() + "/dataf/");
        ResetReportSettings();
        AnalysisHooks hooks;
        // The hook captures the fixture, so TearDown has to install empty hooks before the fixture
        // is destroyed.
        hooks.markDocumentModified = [this](KyrAnal&) { ++m_modified; };
        InstallAnalysisHooks(hooks);
    }
    // The runner, the UI thread and the drawing services go in the reverse order of their
    // installation. The factory folder, the hooks and iKyrFunction are global and are reset here
    // so that the next test starts from neutral values.
    void TearDown() override {
        m_session.reset();
        InstallAnalysisHooks({});
        common::SetFactoryDataDir("");
        m_runnerScope.reset();
        m_uiThread.reset();
        m_drawing.reset();
        iKyrFunction = 0;
        LinkTest::TearDown();
    }

    /// Measures a case of `function` and runs its analysis.
    void MeasureAndAnalyse(int function) {
        StartUnit(2001);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        analysistest::MeasureAndAnalyse(*m_session, m_unit->Path(), m_folder.File("FEEDER12"), function,
                                        m_anal, "Substation fence to gate post");
        // The measuring session answers the measurement's forms itself; the reports after it go
        // to the driving runner.
        m_runnerScope = std::make_unique<platform::testing::ScopedService<DrivingRunner>>();
        m_runner = m_runnerScope->Get();
    }

    commontest::TempFolder m_folder{"analysisreports"};
    std::unique_ptr<kyracquire::AcquireSession> m_session;
    std::unique_ptr<winkyr_test::ScopedDrawingServices> m_drawing;
    std::unique_ptr<platform::testing::ScopedService<platform::QtUiThread>> m_uiThread;
    std::unique_ptr<platform::testing::ScopedService<DrivingRunner>> m_runnerScope;
    // Points into m_runnerScope: null until MeasureAndAnalyse has run, and not to be used once
    // that scope is reset.
    DrivingRunner* m_runner = nullptr;
    KyrAnal m_anal;
    // Counts the calls that report the document as modified.
    int m_modified = 0;
};

TEST_F(AnalysisReportWindows, ContinuityReportFollowsTheProbesTheUserKeeps) {
    MeasureAndAnalyse(7);
    // A fatal assertion inside the helper does not stop the test body, so it is checked here
    // before the results are used.
    ASSERT_FALSE(HasFatalFailure());
    const auto& ohms = m_unit->Scenario().transferOhms;
    const double all = std::accumulate(ohms.begin(), ohms.end(), 0.0) / 6.0;
    // Takes the first probe out of the mean. With readings 1 to 6 the mean is 3.5, and (3.5 x 6 -
    // 1) / 5 gives 4.
    const double withoutFirst = (all * 6.0 - ohms[0]) / 5.0;
    // Index of the sample nearest to 60, as adding 0.5 before the cut rounds to nearest: a step of
    // 7 gives 8.57, hence index 9.
    const int k60 = static_cast<int>(60.0 / m_anal.dFreqStep + 0.5);
    // The script runs inside FinalReport below, while the report is open. It captures locals by
    // reference, which is sound because they outlive that call.
    m_runner->scripts["ZT_REPORT.DFE"] = [&](FormDriver& driver, CxDialog& form) {
        EXPECT_EQ(Text(form, 0), m_session->Daq().sCaseName);
        EXPECT_EQ(Text(form, 2), "Substation fence to gate post");
        EXPECT_EQ(form.Button(1)->GetCheck(), 1);
        EXPECT_NEAR(form.Plot(0)->m_curves[0].y[k60], all, 0.01 * all);
        EXPECT_NEAR(common::LeadingDouble(Text(form, 8)), all, 0.01 * all) << "resistance at the cursor";
        PrintAndKeep(driver, form, "ZT_REPORT");

        // Button n belongs to probe index n - 1. The click must reach the analysis flags and the
        // case's own flags, and the curve must become the mean of the five probes left.
        driver.Click(1);  // probe 1Y out
        FormDriver::ProcessEvents();
        EXPECT_EQ(m_anal.iProbeActive[0], 0);
        EXPECT_EQ(m_session->Daq().PROBE_USED_FLAG[0], 0);
        EXPECT_NEAR(form.Plot(0)->m_curves[0].y[k60], withoutFirst, 0.01 * withoutFirst);
        // Switches the other five off as well, leaving no probe to average; the report then shows
        // a message and hides box 3 in place of a figure.
        for (int k = 2; k <= 6; ++k)
            driver.Click(k);
        FormDriver::ProcessEvents();
        EXPECT_EQ(Text(form, 11), "All Probes Deactivated");
        EXPECT_EQ(form.TextBox(3)->m_visible, 0);
        platform::GetImageCodec().Save(driver.Snapshot(), PrivateFolder() + "ZT_REPORT_none.png");
        // With a single probe active the curve is that probe's own resistance, and the percentage
        // in box 3 falls to zero.
        driver.Click(3);  // probe 2Y back
        FormDriver::ProcessEvents();
        EXPECT_EQ(Text(form, 11), "");
        EXPECT_EQ(Text(form, 3), "0.00 %");
        EXPECT_NEAR(form.Plot(0)->m_curves[0].y[k60], ohms[2], 0.01 * ohms[2]);
        return 1;
    };
    m_anal.FinalReport();
    EXPECT_EQ(m_runner->shown, std::vector<std::string>{"ZT_REPORT.DFE"});
    // One for each click in the script: probe 1Y off, five more off, one back on. Opening and
    // printing the report must not mark the document.
    EXPECT_EQ(m_modified, 7);
}

TEST_F(AnalysisReportWindows, ReportsPrintOnOnePage) {
    MeasureAndAnalyse(8);
    ASSERT_FALSE(HasFatalFailure());
    // The fall of potential report of the measured case, then the other reports from its analysis.
    for (int function : {8, 0, 3, 6, 5})
        m_runner->scripts[function == 8   ? "FP_REP.DFE"
                          : function == 0 ? "GR_REP_1A.DFE"
                          : function == 3 ? "tc_rep_1.dfe"
                          : function == 6 ? "XF_REP_2.DFE"
                                          : "GM_REP_2.dfe"] = [function](FormDriver& driver, CxDialog& form) {
            PrintAndKeep(driver, form, common::CFormat("report_%d", function));
            return 1;
        };
    // Only the fall of potential case was measured, so the values for the other reports are filled
    // in by hand. The real part stays constant while the imaginary part grows with frequency: at
    // 60 it adds 0.002 x 60 = 0.12.
    const KyrAnal::Complex z = m_anal.cFopImpedance;
    for (int b = 0; b < m_anal.nFreqSamples; ++b)
        m_anal.pGroundModelZ[b] = z + KyrAnal::Complex(0, 0.002 * b * m_anal.dFreqStep);
    m_anal.dTouchVoltage = {12.5, 18.25, 21.75, 9.5, 14.0, 17.25};
    m_anal.cXferProbeVoltage.fill({120.0, -35.0});
    m_session->Daq().XFER_VOLTAGE_MODE = 1;
    m_anal.cSystemImpedance = {0.35, -2.4};
    for (int function : {8, 0, 3, 6, 5}) {
        // FinalReport picks its form from this global, so it is set before each call. One measured
        // case thus serves all five reports.
        iKyrFunction = function;
        m_anal.FinalReport();
    }
    EXPECT_EQ(m_runner->shown.size(), 5u);
}

}  // namespace
