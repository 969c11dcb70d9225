// The measurement road end to end against the unit emulator: a new case is measured, saved,
// closed, reopened and played back; the reduced transfer impedances must be the scenario's and
// the playback must repeat the live run. Link faults end the run with their message and leave the
// case's stored raw data as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

#include "common/functiontables.h"
#include "instrument/acquisitionflags.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkmonitor.h"
#include "instrument/measurementhooks.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Pauses shrink more than in the link tests: a measurement makes hundreds of exchanges and charge
// waits. Time-outs keep the program's lengths: a busy machine may hold the emulator's thread for a
// good part of a second, and the monitor's 100 ms probe wait is already the shortest that holds (a
// late answer to its identity query reads as another model); a stop request waits its 2 s for a
// monitor probing a silent unit.
constexpr double kMeasureTimeScale = 0.1;
constexpr double kMeasureTimeoutScale = 1.0;

class MeasurementTest : public LinkTest {
protected:
    MeasurementTest() : m_folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    /// A unit of `model`, a session connected to it and a new ground-impedance case with a short
    /// set-up: three measurement iterations and one calibration iteration per probe set.
    kyracquire::AcquireSession& Prepare(int model, int serial = 0) {
        StartUnit(model, 38400, serial);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        EXPECT_TRUE(m_session->Connect(m_unit->Path(), kMeasureTimeScale, kMeasureTimeoutScale))
            << m_session->Error();
        EXPECT_TRUE(m_session->NewCase(m_folder.File("SITE1"), 0));
        KyrDaq& daq = m_session->Daq();
        daq.NITER_MEAS = 3;
        daq.NITER_CAL = 1;
        return *m_session;
    }

    void TearDown() override {
        m_session.reset();
        g_bStopRequested = 0;
        LinkTest::TearDown();
    }

    /// Waits until the link monitor, restarted after a run, has found the unit again: the Measure
    /// command refuses while no unit is detected, and a run leaves the unit lost when it ended silent.
    static bool WaitForUnit() {
        return WaitUntil([] { return g_LinkMonitorRunning == 1 && g_KyrDetected == 1; });
    }

    /// Every file of the case as it lies on disk, by name.
    std::map<std::string, std::string> CaseFiles() const {
        const KyrDaq& daq = m_session->Daq();
        std::map<std::string, std::string> files;
        for (const std::string* path : {&daq.sFileDT, &daq.sFileNMF, &daq.sFileGround, &daq.sFileFC,
                                        &daq.sFileAQ, &daq.sFileCQ, &daq.sFileCL})
            files[*path] = commontest::ReadBytes(*path);
        return files;
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : m_ui->Messages())
            texts.push_back(m.text);
        return texts;
    }

    commontest::TempFolder m_folder;
    std::unique_ptr<kyracquire::AcquireSession> m_session;
};

class MeasureEachModel : public MeasurementTest, public ::testing::WithParamInterface<int> {};

TEST_P(MeasureEachModel, MeasuresTheScenarioAndPlaysItBack) {
    auto& session = Prepare(GetParam());
    ASSERT_TRUE(g_KyrCom != nullptr);
    EXPECT_EQ(g_KyrCom->CurrentBaudRate(), 57600) << "the session runs the link at the table's highest rate";
    EXPECT_NEAR(m_unit->UnitBaud(), 57600, 0.02 * 57600);
    ASSERT_TRUE(session.Measure()) << session.Daq().sRunErrorText;
    const auto live = session.Transfers();
    ASSERT_FALSE(live.empty());
    // The probe circuits after the auto-calibration and the quality of the data were reported.
    EXPECT_EQ(session.FormsShown(), (std::vector<std::string>{"PROBE_PERF.DFE", "daq_perf.DFE"}));
    for (int k = 0; k < 6; ++k)
        EXPECT_GE(session.Daq().iSignalQuality[static_cast<std::size_t>(k)], 2) << "clean data rate well";

    // The scenario's probes are pure resistances: every reduced value up to the bandwidth is the
    // probe's transfer impedance, within the noise the emulator adds.
    const auto& expected = m_unit->Scenario().transferOhms;
    for (const auto& value : live) {
        SCOPED_TRACE(kyracquire::FormatTransfer(value));
        const auto k = static_cast<std::size_t>(
            std::find(g_ProbeShortNames.begin(), g_ProbeShortNames.end(), value.probe) -
            g_ProbeShortNames.begin());
        ASSERT_LT(k, 6u);
        EXPECT_NEAR(value.ohms.real(), expected[k], 0.01 * expected[k]);
        EXPECT_NEAR(value.ohms.imag(), 0.0, 0.01 * expected[k]);
    }
    const std::string raw = commontest::ReadBytes(session.Daq().sFileAQ);
    const std::string parameterFile = session.Daq().sFileDT;

    // Closed and opened again from disk, the case replays to the same values without the unit.
    ASSERT_TRUE(session.OpenCase(parameterFile));
    EXPECT_EQ(session.Daq().bStoredCase, 1);
    ASSERT_TRUE(session.PlayBack());
    const auto replayed = session.Transfers();
    ASSERT_EQ(replayed.size(), live.size());
    for (std::size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(replayed[i].frequency, live[i].frequency);
        EXPECT_NEAR(std::abs(replayed[i].ohms - live[i].ohms), 0.0, 1e-9 * std::abs(live[i].ohms));
    }
    EXPECT_EQ(commontest::ReadBytes(session.Daq().sFileAQ), raw) << "a playback without edits writes nothing";
}

INSTANTIATE_TEST_SUITE_P(Models, MeasureEachModel, ::testing::Values(2001, 3001, 4001));

// A failed or stopped run used to stamp the case's parameter file, ground file and calibration copy
// with its own start while the measured data stayed the old run's, and left the views showing
// zeros: every file of the case stays byte for byte as it was, and the views keep the stored data.
// A unit that stopped answering mid-measurement ended the run without a word; the run now says the
// link was lost and at which step.
TEST_F(MeasurementTest, LinkFaultsEndTheRunAndKeepTheStoredCase) {
    auto& session = Prepare(3001);
    ASSERT_TRUE(session.Measure()) << session.Daq().sRunErrorText;
    const KyrDaq& daq = session.Daq();
    const std::map<std::string, std::string> stored = CaseFiles();
    const std::string aq = daq.sFileAQ;
    const auto storedDate = daq.DATE;
    const auto shownTransfers = daq.vTransferReduced;
    const std::string lost = "KYR link lost at step 2 of 6, 2Y-2B AutoCal 1 of 1: no answer on serial port " +
                             m_unit->Path() + ".";

    struct Case {
        const char* name;
        kyremu::UnitFaults faults;
        std::string message;
    };
    const Case cases[] = {
        {"BadCheck", {.badCheckByte = true}, "Download of channel 1Y failed"},
        {"ShortBlock", {.shortBlock = true}, "Download of channel 1Y failed"},
        {"NotCharged", {.neverCharged = true}, "Capacitors Failed to Charge!\r\nNOT CHARGED"},
        // The monitor loses a silent unit and reads its identity again when it is back, with its own
        // 100 ms probe wait, which a busy machine can miss; the check below reads it anew.
        {"LostAtTheSecondStep", {.lostAtStep = 2}, lost},
        {"Silence", {.silent = true}, "DC Offset Measurement Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WaitForUnit());
        m_ui->Clear();
        m_unit->SetFaults(c.faults);
        EXPECT_FALSE(session.Measure());
        m_unit->SetFaults({});
        EXPECT_THAT(MessageTexts(), Contains(HasSubstr(c.message)));
        EXPECT_EQ(CaseFiles(), stored) << "every file of the case as it was";
        EXPECT_FALSE(std::filesystem::exists(aq + ".new"));
        EXPECT_EQ(daq.DATE, storedDate);
        EXPECT_EQ(daq.vTransferReduced, shownTransfers) << "the views keep the stored data";
        EXPECT_EQ(g_bBusy, 0);
    }
    EXPECT_THAT(MessageTexts(), Contains(HasSubstr("no answer on serial port")))
        << "a silent unit is named as a lost link too";

    // Another unit on the line: the Measure command refuses before anything is sent or written.
    ASSERT_TRUE(WaitForUnit());
    m_ui->Clear();
    m_unit->SetFaults({.otherSerialNumber = 60});
    ASSERT_TRUE(g_KyrCom != nullptr);
    ASSERT_EQ(StopLinkMonitor(), 1);
    g_KyrCom->QueryUnitIdentity();
    ASSERT_EQ(g_DetectedUnitID, 4001);
    EXPECT_FALSE(session.Measure());
    EXPECT_THAT(MessageTexts(), Contains(HasSubstr("has a different serial number")));
    EXPECT_EQ(CaseFiles(), stored);
}

TEST_F(MeasurementTest, AUnitOfAnotherModelThanItsSerialNumberIsNamed) {
    // A model 3001 that calls itself serial 17, a model 2001's number: the session takes the serial
    // number from the unit and so the other model's calibration and offsets.
    auto& session = Prepare(3001, 17);
    EXPECT_FALSE(session.Measure());
    EXPECT_THAT(MessageTexts(), Contains(HasSubstr("model and serial number disagree")));
    EXPECT_THAT(MessageTexts(), Not(Contains("DC Offset Measurement Failed")));
}

// A two-minute measurement showed only small step texts: the overall progress goes from 0 to
// 100 % over every acquisition (the auto-calibration's, then the measurement's), with the step and,
// after the first step, the time left, and ends when the run ends.
TEST_F(MeasurementTest, ProgressCoversEveryAcquisitionAndEnds) {
    auto& session = Prepare(3001);
    std::mutex mutex;
    std::vector<std::pair<int, std::string>> shown;
    MeasurementHooks hooks = GetMeasurementHooks();
    hooks.showProgress = [&](int percent, std::string_view text) {
        std::lock_guard lock(mutex);
        shown.emplace_back(percent, std::string(text));
    };
    InstallMeasurementHooks(hooks);
    ASSERT_TRUE(session.Measure()) << session.Daq().sRunErrorText;
    std::lock_guard lock(mutex);
    const int steps = session.Daq().MeasurementSteps();
    ASSERT_EQ(steps, 3 * session.Daq().NITER_CAL + session.Daq().NITER_MEAS) << "sequential auto-calibration";
    ASSERT_EQ(static_cast<int>(shown.size()), steps + 2) << "the start, each step, the end";
    EXPECT_EQ(shown.front().first, 0);
    EXPECT_EQ(shown.front().second, "Step 1 of " + std::to_string(steps));
    for (std::size_t i = 1; i + 1 < shown.size(); ++i) {
        EXPECT_GE(shown[i].first, shown[i - 1].first) << i;
        EXPECT_NE(shown[i].second.find(" left"), std::string::npos) << shown[i].second;
    }
    EXPECT_EQ(shown[shown.size() - 2].first, 100);
    EXPECT_LT(shown.back().first, 0) << "the bar goes when the run ends";
}

TEST_F(MeasurementTest, StopEndsTheLoopAndKeepsTheOldRecords) {
    auto& session = Prepare(4001);
    ASSERT_TRUE(session.Measure());
    const std::map<std::string, std::string> stored = CaseFiles();
    MeasurementHooks hooks = GetMeasurementHooks();
    hooks.redrawCaseViews = [](KyrDaq& daq) {
        if (daq.iLoopIteration == 1)
            g_bStopRequested = 1;  // pressed after the second iteration: the third acquisition stops
    };
    InstallMeasurementHooks(hooks);
    ASSERT_TRUE(WaitForUnit());
    EXPECT_FALSE(session.Measure());
    EXPECT_EQ(session.Daq().sRunErrorText, "Measurement Process Interrupted. Code 1001");
    EXPECT_EQ(CaseFiles(), stored) << "a stopped run leaves every file of the case as it was";
    EXPECT_THAT(MessageTexts(), Not(Contains(HasSubstr("KYR link lost")))) << "the unit is still there";
}

}  // namespace
