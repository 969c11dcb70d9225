// The gain calibration window of model 2001 on the off-screen platform against the emulated unit
// and its test kit: Continue runs the first procedure, the timer brings its report and the next
// instructions, the second Continue (after the operator removed the leads) completes the
// calibration; STOP with nothing running changes nothing, and closing is refused while a worker runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include <filesystem>

#include "instrument/acquisitionflags.h"
#include "instrument/calibration/ui/gaincal.h"
#include "instrument/calibrationfilenames.h"
#include "instrument/kyrdaq.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tests/platform/qtapplication.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

using ::testing::HasSubstr;

class GainCalWindow : public LinkTest {
protected:
    GainCalWindow() : m_folder("gaincal") {}

    void SetUp() override {
        winkyr_test::TestApplication();
        LinkTest::SetUp();
        kyremu::UnitOptions options;
        options.model = 2001;
        options.serialNumber = 17;
        options.chargeTime = std::chrono::milliseconds(30);
        options.scenario = kyremu::DefaultScenario(2001);
        options.scenario.testKit = kyremu::DefaultTestKit(2001, 17);
        m_unit = kyremu::UnitEmulator::Start(options);
        ASSERT_TRUE(m_unit);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        ASSERT_TRUE(m_session->Connect(m_unit->Path(), 0.1, 1.0)) << m_session->Error();
        g_CalFileName.Set(m_folder.File("unit.cal"));
    }
    void TearDown() override {
        m_session.reset();
        g_bStopRequested = 0;
        LinkTest::TearDown();
    }

    /// Runs the event loop (the window's timer) until `done` or the limit.
    static bool PumpUntil(const std::function<bool()>& done) {
        return WaitUntil(
            [&] {
                QApplication::processEvents();
                return done();
            },
            std::chrono::seconds(120));
    }

    commontest::TempFolder m_folder;
    std::unique_ptr<kyracquire::AcquireSession> m_session;
};

TEST_F(GainCalWindow, StepsTheOperatorThroughBothProcedures) {
    GainCal window;
    EXPECT_EQ(window.Picture(), GainCal::kConnect);
    EXPECT_THAT(window.Instructions(), HasSubstr("(1) Connect Testing and Calibration Unit."));

    window.OnStop();
    EXPECT_EQ(window.iStep, 0) << "STOP with nothing running changes nothing";
    EXPECT_EQ(g_bStopRequested.load(), 0);

    window.OnContinue();
    EXPECT_EQ(window.iStep, 1);
    window.reject();
    EXPECT_TRUE(MessageShown("Working, Please Wait..."));
    ASSERT_TRUE(PumpUntil([&] { return window.iStep == 2; })) << window.ReportText();
    EXPECT_EQ(window.Picture(), GainCal::kDisconnect);
    EXPECT_THAT(window.Instructions(), HasSubstr("(1) Disconnect Testing and Calibration Unit."));
    EXPECT_THAT(window.ReportText(), HasSubstr("DC-Offset test (Passed)"));
    EXPECT_THAT(window.ReportText(), HasSubstr("Max Residual : "));

    auto kit = m_unit->TestKit();
    kit.probesConnected = false;
    m_unit->SetTestKit(kit);
    window.OnContinue();
    ASSERT_TRUE(PumpUntil([&] { return window.iStep == 4; })) << window.ReportText();
    EXPECT_EQ(window.Picture(), GainCal::kCompleted) << window.ReportText();
    EXPECT_EQ(window.Instructions(), "Calibration Completed");
    EXPECT_THAT(window.ReportText(), HasSubstr("Updated File: " + g_CalFileName.Get()));
    EXPECT_TRUE(std::filesystem::exists(g_CalFileName.Get()));

    // Continue after the end brings back the first instructions.
    window.OnContinue();
    EXPECT_EQ(window.iStep, 0);
    EXPECT_EQ(window.Picture(), GainCal::kConnect);
}

TEST_F(GainCalWindow, AFailingKitShowsTheFailureAndWritesNothing) {
    auto kit = kyremu::DefaultTestKit(2001, 17);
    kit.calFactor[1] = 1.4;  // outside the 0.3 the gain test allows
    m_unit->SetTestKit(kit);
    GainCal window;
    window.findChild<QPushButton*>(QStringLiteral("ctl1039"))->click();
    ASSERT_TRUE(PumpUntil([&] { return window.iStep == 4; })) << window.ReportText();
    EXPECT_EQ(window.Picture(), GainCal::kFailed);
    EXPECT_EQ(window.Instructions(), "Calibration Failed");
    EXPECT_THAT(window.ReportText(), HasSubstr("CF:"));
    EXPECT_THAT(window.ReportText(), HasSubstr(" (Fail)"));
    EXPECT_FALSE(std::filesystem::exists(g_CalFileName.Get()));
}

}  // namespace
