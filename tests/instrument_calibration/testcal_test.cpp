// The test-kit calibration window: its forms keep the items the procedure writes, Continue runs a
// stage on a worker against the emulated unit and the form shows its steps, a second Continue and a
// Stop do what the operator expects, and closing waits for the worker.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "instrument/acquisitionflags.h"
#include "instrument/calibration/ctestcal_3001.h"
#include "instrument/calibration/ctestcal_4001.h"
#include "instrument/calibration/textviewhook.h"
#include "instrument/kyrdaq.h"
#include "platform/api/geometrytypes.h"
#include "tests/instrument/linkfixture.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

using forms::ItemKind;
using ::testing::HasSubstr;

TEST(TestCalForms, KeepTheirContracts) {
    for (const auto& [file, steps] :
         {std::pair{"dataf/TestCal.DFE", 9}, std::pair{"dataf/TestCal_4001.DFE", 10}}) {
        SCOPED_TRACE(file);
        forms::testing::FormContract contract(file);
        contract.HasRange(ItemKind::TextBox, 0, steps - 1, "step names")
            .Has(ItemKind::TextBox, steps, "serial number")
            .HasRange(ItemKind::TextBox, steps + 1, steps + 3, "instructions")
            .Has(ItemKind::TextBox, steps + 4, "status line")
            .Has(ItemKind::TextBox, steps + 5, "running")
            .HasRange(ItemKind::Button, 0, 2, "Continue, Stop, detailed report")
            .Type(CxButton::kPush);
        EXPECT_EQ(contract.Check(), "");
    }
    forms::testing::FormContract ct("dataf/CT_CORRECTION.DFE");
    ct.HasRange(ItemKind::Plot, 0, 1, "magnitude and phase of the CT corrections").HasOkButton();
    EXPECT_EQ(ct.Check(), "");
}

class TestCalWindow : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        kyremu::UnitOptions options;
        options.model = 3001;
        options.serialNumber = 40;
        options.chargeTime = std::chrono::milliseconds(30);
        options.scenario = kyremu::DefaultScenario(3001);
        // The kit is set after the whole scenario is assigned, because that assignment would
        // overwrite it.
        options.scenario.testKit = kyremu::DefaultTestKit(3001, 40);
        m_unit = kyremu::UnitEmulator::Start(options);
        // A fatal failure here skips the test body but not TearDown, which therefore has to cope
        // with a session that was never created.
        ASSERT_TRUE(m_unit);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        ASSERT_TRUE(m_session->Connect(m_unit->Path(), 0.1, 1.0)) << m_session->Error();
    }
    void TearDown() override {
        // The session is destroyed while the base fixture is still up; left to the member's
        // destructor, it would go only after the base teardown.
        m_session.reset();
        // The stop request and the text view hook are global, so they are cleared here lest they
        // reach the next test. The hook also holds references to locals of the test body, which
        // are gone by now.
        g_bStopRequested = 0;
        InstallTextViewHook({});
        LinkTest::TearDown();
    }

    // A missing box yields a marker text, so a wrong index shows up as a readable mismatch instead
    // of a null dereference.
    static std::string Text(const CTestCal_3001& window, int item) {
        const CxTextBox* box = window.pForm->TextBox(item);
        return box ? box->m_text : "<none>";
    }

    std::unique_ptr<kyracquire::AcquireSession> m_session;
};

TEST_F(TestCalWindow, RunsAStageAndShowsItsSteps) {
    CTestCal_3001 window;
    ASSERT_TRUE(window.LoadForm());
    EXPECT_EQ(Text(window, 0), "DC-Offset Test");
    // Grey marks a step that has not run yet; the same boxes are expected in black once their
    // stage has passed.
    EXPECT_EQ(window.pForm->TextBox(0)->m_textColour, platform::Rgb(128, 128, 128));
    EXPECT_EQ(Text(window, 9), "Serial # 40");
    EXPECT_EQ(Text(window, 10), "(1)  Connect Testing & Calibration unit as shown.");

    window.OnStop();  // nothing runs: nothing changes
    EXPECT_EQ(window.hStopEvent.load(), 0);

    // Continue returns while its worker still runs, so the second call meets a running stage and
    // must be refused with the message rather than start another worker.
    window.OnContinue();
    window.OnContinue();
    EXPECT_TRUE(MessageShown("Calibration Process Already Running..."));
    // Everything below reads what the worker wrote, so the test gives up here if the stage has not
    // ended.
    ASSERT_TRUE(window.WaitForStage(std::chrono::seconds(120)));

    // The first stage covers steps 0 to 4 and advances the stage number to 2 when it succeeds; the
    // report is printed on failure to show which step went wrong.
    EXPECT_EQ(window.iStage.load(), 2) << window.Report();
    for (int step = 0; step < 5; ++step) {
        EXPECT_THAT(Text(window, step), HasSubstr(" (OK)")) << step;
        EXPECT_EQ(window.pForm->TextBox(step)->m_textColour, platform::Rgb(0, 0, 0)) << step;
    }
    EXPECT_EQ(Text(window, 5), "B-Gain Test") << "later steps wait for their stage";
    EXPECT_EQ(Text(window, 10), "(1)  Reverse Yellow & Blue Probe Connections (as shown)");
    EXPECT_EQ(Text(window, 14), "") << "the running mark goes once the stage ended";
    EXPECT_EQ(window.pForm->m_busy, 0);
    EXPECT_THAT(window.Report(), HasSubstr("DC Offset Results\r\n"));
    EXPECT_THAT(window.Report(), HasSubstr("Phase Correction Angles (degreees)"));

    std::string shownTitle, shownText;
    InstallTextViewHook([&](const std::string& title, const std::string& text) {
        shownTitle = title;
        shownText = text;
    });
    window.OnDetailedReport();
    EXPECT_EQ(shownTitle, "Calibration Detailed Report");
    EXPECT_EQ(shownText, window.Report());

    // Stop during the next stage ends it where it was; Continue then runs the same stage again.
    window.OnContinue();
    window.OnStop();
    ASSERT_TRUE(window.WaitForStage(std::chrono::seconds(60)));
    // A stopped stage must not advance the number, otherwise the next Continue would skip its
    // steps. Box 5 is the first step of this stage and must not be marked as passed.
    EXPECT_EQ(window.iStage.load(), 2);
    EXPECT_THAT(Text(window, 5), ::testing::Not(HasSubstr("(OK)")));
    EXPECT_EQ(g_bBusy.load(), 0);
    EXPECT_EQ(g_LinkStatusState.load(), 1);
}

}  // namespace
