// The test-kit calibrations of models 3001 and 4001 against the unit emulator's Testing & Calibration
// fixture: every stage runs as the operator would run it, and the results must be the fixture's gain
// errors, dividers, delays and CT ranges within the noise the emulator adds. A fixture that fails a
// limit writes no calibration file and the report says why.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

#include "instrument/acquisitionflags.h"
#include "instrument/calibrationfilenames.h"
#include "instrument/kyrdaq.h"
#include "instrument/testkithost.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr double kTwoPi = 6.283185307179586;

/// The calibration window as the procedures see it: what they mark, say and report.
class RecordingHost : public TestKitHost {
public:
    void SetCurrentStep(int step) override {
        std::lock_guard lock(m_mutex);
        m_step = step;
    }
    void MarkStep(bool running, bool ok) override {
        std::lock_guard lock(m_mutex);
        m_marks[m_step].push_back(running ? "running" : ok ? "OK" : "FAILED");
    }
    void SetStatusLine(const std::string& text) override {
        std::lock_guard lock(m_mutex);
        m_status.push_back(text);
    }
    void SetInstructions(const std::string& a, const std::string& b, const std::string& c) override {
        std::lock_guard lock(m_mutex);
        m_instructions = {a, b, c};
    }
    void AppendReport(const std::string& text) override {
        std::lock_guard lock(m_mutex);
        m_report += text;
    }
    void ClearReport() override {
        std::lock_guard lock(m_mutex);
        m_report.clear();
    }
    int CheckInterrupted() override { return m_stop.exchange(0); }
    void StageCompleted(int nextStage, unsigned groups) override {
        std::lock_guard lock(m_mutex);
        m_nextStage = nextStage;
        m_groups = groups;
    }

    /// The last mark of `step` ("OK", "FAILED", "running") or "" when never marked.
    std::string LastMark(int step) const {
        std::lock_guard lock(m_mutex);
        const auto it = m_marks.find(step);
        return it == m_marks.end() || it->second.empty() ? "" : it->second.back();
    }
    std::string Report() const {
        std::lock_guard lock(m_mutex);
        return m_report;
    }
    std::string LastStatus() const {
        std::lock_guard lock(m_mutex);
        return m_status.empty() ? "" : m_status.back();
    }
    bool StatusShown(const std::string& text) const {
        std::lock_guard lock(m_mutex);
        return std::find(m_status.begin(), m_status.end(), text) != m_status.end();
    }
    int NextStage() const {
        std::lock_guard lock(m_mutex);
        return m_nextStage;
    }

    std::atomic<int> m_stop{0};

private:
    mutable std::mutex m_mutex;
    int m_step = -1;
    std::map<int, std::vector<std::string>> m_marks;
    std::vector<std::string> m_status;
    std::array<std::string, 3> m_instructions;
    std::string m_report;
    int m_nextStage = -1;
    unsigned m_groups = 0;
};

// Pauses shrink as in the measurement tests; the exchanges keep the program's time-outs.
constexpr double kTimeScale = 0.1;

class TestKitTest : public LinkTest {
protected:
    TestKitTest() : m_folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    /// A unit of `model` wired to the test kit `kit`, a session connected to it and its case's KyrDaq
    /// reporting to the recording host; the calibration files go into the test's folder.
    KyrDaq& Prepare(int model, const kyremu::TestKitFixture& kit, int dcOffsetChannel = -1) {
        kyremu::UnitOptions options;
        options.model = model;
        options.serialNumber = model == 2001 ? 17 : model == 3001 ? 40 : 60;
        options.chargeTime = std::chrono::milliseconds(30);
        options.scenario = kyremu::DefaultScenario(model);
        options.scenario.noiseCounts = model == 2001 ? 1.0 : 3.0;
        options.scenario.seed = 7;
        options.scenario.testKit = kit;
        if (dcOffsetChannel >= 0)
            options.scenario.dcOffsets[2][static_cast<std::size_t>(dcOffsetChannel)] = 5001;
        m_unit = kyremu::UnitEmulator::Start(options);
        if (!m_unit)
            throw std::runtime_error("no pseudo-terminal");
        m_session = std::make_unique<kyracquire::AcquireSession>();
        EXPECT_TRUE(m_session->Connect(m_unit->Path(), kTimeScale, 1.0)) << m_session->Error();
        EXPECT_TRUE(m_session->NewCase(m_folder.File("KIT"), 0));
        g_CalFileName.Set(m_folder.File("unit.cal"));
        g_CtCalFileName.Set(m_folder.File("unit.ctc"));
        KyrDaq& daq = m_session->Daq();
        daq.pTestKitHost = &m_host;
        return daq;
    }

    void TearDown() override {
        m_session.reset();
        g_bStopRequested = 0;
        LinkTest::TearDown();
    }

    /// The operator's part between stages: the kit's probe leads, the CT range.
    void RemoveLeads() {
        auto kit = m_unit->TestKit();
        kit.probesConnected = false;
        m_unit->SetTestKit(kit);
    }
    void SelectCtRange(int range) {
        auto kit = m_unit->TestKit();
        kit.ctRange = range;
        m_unit->SetTestKit(kit);
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : m_ui->Messages())
            texts.push_back(m.text);
        return texts;
    }

    commontest::TempFolder m_folder;
    std::unique_ptr<kyracquire::AcquireSession> m_session;
    RecordingHost m_host;
};

TEST_F(TestKitTest, Model3001MeasuresTheFixtureAndWritesItsCalibration) {
    const auto kit = kyremu::DefaultTestKit(3001, 40);
    KyrDaq& daq = Prepare(3001, kit);

    daq.TestKitStage1_3001();
    ASSERT_EQ(m_host.NextStage(), 2) << m_host.Report();
    daq.TestKitStage2_3001();
    ASSERT_EQ(m_host.NextStage(), 3) << m_host.Report();
    RemoveLeads();
    daq.TestKitStage3_3001();
    ASSERT_EQ(m_host.NextStage(), 0) << m_host.Report();

    EXPECT_EQ(daq.bTestPassed, 1) << m_host.Report();
    for (int step = 0; step < 9; ++step)
        EXPECT_EQ(m_host.LastMark(step), "OK") << "step " << step;
    EXPECT_EQ(m_host.LastStatus(), "Calibration Completed Successfully");
    EXPECT_EQ(g_bBusy.load(), 0);

    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const auto i = static_cast<std::size_t>(k);
        EXPECT_NEAR(daq.CAL_FACTOR[i], kit.calFactor[i], 0.002);
        EXPECT_NEAR(daq.dLoadedRatio[i], kit.LoadedRatio(k), 0.001);
        EXPECT_NEAR(daq.dUnloadedRatio[i], kit.UnloadedRatio(k), 0.001);
        EXPECT_NEAR(daq.RV_SERIES[i], kit.seriesOhms[i], 0.01 * kit.seriesOhms[i]);
        EXPECT_NEAR(daq.RV_SHUNT[i], kit.shuntOhms[i], 0.02 * kit.shuntOhms[i]);
        // The phase corrections are the fixture's delays at the phase frequency, gain by gain.
        for (int g = 0; g < 4; ++g)
            EXPECT_NEAR(daq.PHASE_COR[i][static_cast<std::size_t>(g)],
                        kTwoPi * 512.0 * kit.voltageDelay[i][static_cast<std::size_t>(g)], 0.001)
                << "gain " << g;
    }
    for (int g = 0; g < 4; ++g)
        EXPECT_NEAR(daq.PHASE_COR[6][static_cast<std::size_t>(g)],
                    kTwoPi * 512.0 * kit.currentDelay[static_cast<std::size_t>(g)], 0.001);

    // The unit's calibration file carries what was measured.
    const std::string report = m_host.Report();
    EXPECT_THAT(report, HasSubstr("\r\n\r\nUpdated File: " + g_CalFileName.Get()));
    KyrDaq reread;
    ASSERT_TRUE(reread.ReadCalData(g_CalFileName.Get(), 1));
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(reread.CAL_FACTOR[i], daq.CAL_FACTOR[i], 1e-6);
        EXPECT_NEAR(reread.RV_SERIES[i], daq.RV_SERIES[i], 0.001);
        EXPECT_NEAR(reread.PHASE_COR[i][3], daq.PHASE_COR[i][3], 1e-6);
    }
    EXPECT_NEAR(reread.PHASE_CAL_FREQ, 512.0, 1e-9);

    // Every command went out in the model's vocabulary: level tests at 64 Hz, the phase test at 512 Hz.
    const auto commands = m_unit->Commands();
    EXPECT_THAT(commands, ::testing::Contains("SQUARE WAVE 65"));
    EXPECT_THAT(commands, ::testing::Contains("SQUARE WAVE 585"));
}

TEST_F(TestKitTest, Model3001WithAFailingDividerWritesNoCalibration) {
    auto kit = kyremu::DefaultTestKit(3001, 40);
    kit.seriesOhms[4] = 30000;  // 2B reads a loaded ratio far below its limit
    KyrDaq& daq = Prepare(3001, kit);

    daq.TestKitStage1_3001();
    ASSERT_EQ(m_host.NextStage(), 2) << "a failed limit does not end the stage";
    EXPECT_EQ(m_host.LastMark(4), "FAILED");
    EXPECT_EQ(daq.bTestPassed, 0);
    daq.TestKitStage2_3001();
    RemoveLeads();
    daq.TestKitStage3_3001();
    EXPECT_EQ(m_host.NextStage(), 0);
    EXPECT_EQ(m_host.LastStatus(), "Calibration Failed...");
    EXPECT_FALSE(std::filesystem::exists(g_CalFileName.Get()));
    EXPECT_THAT(m_host.Report(), Not(HasSubstr("Updated File")));
    EXPECT_THAT(m_host.Report(), HasSubstr("Loaded Test Results"));
}

TEST_F(TestKitTest, DcOffsetAboveItsLimitNamesChannelAndGain) {
    KyrDaq& daq = Prepare(3001, kyremu::DefaultTestKit(3001, 40), 3);
    daq.NSAM_POWER_OF_2 = 10;
    ASSERT_TRUE(daq.AllocateBuffers());
    m_host.SetCurrentStep(0);
    EXPECT_EQ(daq.TestCalDcOffset_3001(), 1);
    EXPECT_EQ(m_host.LastMark(0), "FAILED");
    EXPECT_EQ(daq.bTestPassed, 0);
    EXPECT_TRUE(m_host.StatusShown("\r\nChannel 3 (gain=2). DC-Offset too large: 5001"));
    EXPECT_THAT(m_host.Report(), HasSubstr(" Gain 4.0 "));
}

TEST_F(TestKitTest, StopEndsTheStageAndRestartsTheMonitor) {
    KyrDaq& daq = Prepare(3001, kyremu::DefaultTestKit(3001, 40));
    m_host.m_stop = 1;
    daq.TestKitStage1_3001();
    EXPECT_EQ(m_host.NextStage(), -1) << "the stage did not complete";
    EXPECT_EQ(g_bBusy.load(), 0);
    EXPECT_EQ(g_LinkStatusState.load(), 1);
}

TEST_F(TestKitTest, Model4001MeasuresTheFixtureAndItsCt) {
    const auto kit = kyremu::DefaultTestKit(4001, 60);
    KyrDaq& daq = Prepare(4001, kit);

    daq.TestKitStage1_4001();
    ASSERT_EQ(m_host.NextStage(), 2) << m_host.Report();
    daq.TestKitStage2_4001();
    ASSERT_EQ(m_host.NextStage(), 3) << m_host.Report();
    RemoveLeads();
    daq.TestKitStage3_4001();
    ASSERT_EQ(m_host.NextStage(), 4) << m_host.Report();
    EXPECT_THAT(m_host.Report(), HasSubstr("Updated File: " + g_CalFileName.Get()));
    for (int range = 0; range < 3; ++range) {
        SelectCtRange(range);
        if (range == 0)
            daq.TestKitStage4_4001();
        else if (range == 1)
            daq.TestKitStage5_4001();
        else
            daq.TestKitStage6_4001();
        ASSERT_EQ(m_host.NextStage(), range == 2 ? 0 : 5 + range) << m_host.Report();
    }
    EXPECT_EQ(daq.bTestPassed, 1) << m_host.Report();
    EXPECT_EQ(m_host.LastStatus(), "Calibration Completed Successfully");

    for (int k = 0; k < 6; ++k) {
        const auto i = static_cast<std::size_t>(k);
        EXPECT_NEAR(daq.CAL_FACTOR[i], kit.calFactor[i], 0.002) << k;
        EXPECT_NEAR(daq.RV_SERIES[i], kit.seriesOhms[i], 0.01 * kit.seriesOhms[i]) << k;
        EXPECT_NEAR(daq.dPhaseCor4001[i], kTwoPi * 512.0 * (kit.voltageDelay[i][0] - kit.currentDelay[0]),
                    0.001)
            << k;
    }
    // No gain stages: the unit never hears a gain command.
    for (const auto& command : m_unit->Commands()) {
        EXPECT_THAT(command, Not(HasSubstr("VGAIN")));
        EXPECT_THAT(command, Not(HasSubstr("CGAIN")));
    }
    // The CT correction of each range is the inverse of the fixture's CT gain.
    for (int range = 0; range < 3; ++range) {
        const auto& values = daq.vCtCalValue[static_cast<std::size_t>(range)];
        ASSERT_FALSE(values.empty());
        double mean = 0;
        for (const auto& c : values)
            mean += std::abs(c) / static_cast<double>(values.size());
        EXPECT_NEAR(mean, 1.0 / kit.ctGain[static_cast<std::size_t>(range)], 0.01) << range;
    }
    EXPECT_TRUE(std::filesystem::exists(g_CtCalFileName.Get()));
}

TEST_F(TestKitTest, Model4001WithABadCtWritesNoCtCalibration) {
    auto kit = kyremu::DefaultTestKit(4001, 60);
    kit.ctGain[1] = 0.25;  // a correction of 4 on the 10 mV/A range
    KyrDaq& daq = Prepare(4001, kit);
    daq.NSAM_POWER_OF_2 = 11;
    daq.bTestPassed = 1;
    daq.bCtFileAllowed = 1;
    daq.PHASE_CAL_FREQ = 512.0;  // as the first stage leaves it
    for (int range = 0; range < 3; ++range) {
        SelectCtRange(range);
        m_host.SetCurrentStep(9);
        ASSERT_EQ(daq.TestCalExternalCt_4001(range), 1) << ::testing::PrintToString(MessageTexts());
        EXPECT_EQ(m_host.LastMark(9), range == 1 ? "FAILED" : "OK") << range;
    }
    EXPECT_EQ(daq.bTestPassed, 0);
    EXPECT_FALSE(std::filesystem::exists(g_CtCalFileName.Get()));
    EXPECT_THAT(m_host.Report(), HasSubstr("Average Magnitude Correction at 10 mV/A: 4.0"));
    EXPECT_THAT(m_host.Report(), HasSubstr("CT Calibration File Not Updated"));
}

/// Runs a model-2001 procedure to its end and returns the lines it posted.
std::string RunProcedure(KyrDaq& daq, int procedure) {
    EXPECT_EQ(daq.StartTestKitThread(procedure), 1);
    EXPECT_EQ(daq.StartTestKitThread(procedure), 0) << "one worker at a time";
    std::string lines, line;
    while (g_bBusy) {
        while (daq.TakeDaqStatus(line))
            lines = line == "CLEAR" ? std::string() : lines + line;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    daq.WaitForTestKitWorker();
    while (daq.TakeDaqStatus(line))
        lines = line == "CLEAR" ? std::string() : lines + line;
    return lines;
}

TEST_F(TestKitTest, Model2001MeasuresTheFixtureAndWritesItsCalibration) {
    const auto kit = kyremu::DefaultTestKit(2001, 17);
    KyrDaq& daq = Prepare(2001, kit);
    daq.bTestPhase = 1;
    daq.bTestHighVoltage = 1;
    daq.bTestVerbose = 0;

    const std::string first = RunProcedure(daq, 1);
    EXPECT_EQ(daq.bTestPassed, 1) << first;
    EXPECT_THAT(first, HasSubstr("\r\nDC-Offset test (Passed)"));
    EXPECT_EQ(daq.nPhaseMeasurements, 52);
    for (int j = 0; j < 3; ++j) {
        const auto i = static_cast<std::size_t>(j);
        EXPECT_NEAR(daq.CAL_FACTOR[i], kit.calFactor[i], 0.002) << j;
        EXPECT_NEAR(daq.dLoadedRatio[i], kit.LoadedRatio(3 + j), 0.002) << j;
        for (int g = 0; g < 8; ++g)
            EXPECT_NEAR(daq.PHASE_COR[i][static_cast<std::size_t>(g)],
                        kTwoPi * 512.0 * kit.voltageDelay[i][static_cast<std::size_t>(g)], 0.002)
                << j << " gain " << g;
    }
    for (int g = 0; g < 8; ++g)
        EXPECT_NEAR(daq.PHASE_COR[6][static_cast<std::size_t>(g)],
                    kTwoPi * 512.0 * kit.currentDelay[static_cast<std::size_t>(g)], 0.002);
    EXPECT_FALSE(std::filesystem::exists(g_CalFileName.Get())) << "the first procedure writes nothing";

    RemoveLeads();
    const std::string second = RunProcedure(daq, 2);
    EXPECT_EQ(daq.bTestPassed, 1) << second;
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        EXPECT_NEAR(daq.RV_SERIES[i], kit.seriesOhms[3 + i], 0.01 * kit.seriesOhms[3 + i]) << k;
        EXPECT_NEAR(daq.RV_SHUNT[i], kit.shuntOhms[3 + i], 0.02 * kit.shuntOhms[3 + i]) << k;
    }
    EXPECT_THAT(second, HasSubstr("\r\nUpdated File: " + g_CalFileName.Get()));
    KyrDaq reread;
    ASSERT_TRUE(reread.ReadCalData(g_CalFileName.Get(), 1));
    EXPECT_NEAR(reread.RV_SERIES[1], daq.RV_SERIES[1], 0.001);
    EXPECT_NEAR(reread.PHASE_COR[2][7], daq.PHASE_COR[2][7], 1e-6);
}

}  // namespace
