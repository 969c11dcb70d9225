// The diagnostics worker against the emulated unit whose inputs pick up stray sines known in
// advance: the blocks it hands over start their time display at the red channel's rising crossing,
// and the averaged spectra and the transfer magnitude and phase are those of the sines within the
// noise; a changed setting sets the unit up again, models 3001 and 4001 wait for the display, and
// a unit that falls silent does not keep the worker from ending.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "instrument/calibration/diagndisplay.h"
#include "instrument/calibration/diagnworker.h"
#include "tests/instrument/linkfixture.h"
#include "tests/instrument_calibration/strayunit.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

using ::testing::Contains;

constexpr int kBin = 4;  // the stray sines sit on bin 4 of a 512-point transform
constexpr int kGainIndex = 3;

int CountOf(const std::vector<std::string>& commands, const std::string& command) {
    return static_cast<int>(std::count(commands.begin(), commands.end(), command));
}

class DiagnWorkerTest : public LinkTest, public ::testing::WithParamInterface<int> {
protected:
    void Start(int model, double timeoutScale = 0.25) {
        m_model = model;
        const kyremu::UnitOptions options = calibrationtest::StrayUnitOptions(model, kBin);
        m_unit = kyremu::UnitEmulator::Start(options);
        if (!m_unit)
            throw std::runtime_error("no pseudo-terminal");
        m_session = std::make_unique<kyracquire::AcquireSession>();
        ASSERT_TRUE(m_session->Connect(m_unit->Path(), 0.1, timeoutScale)) << m_session->Error();
        m_unit->ClearCommands();

        // The window's start values: 2Y (model 2001: V2) against the current channel.
        DiagnShared& s = g_Diagn;
        s.samples = s.targetSamples = 512;
        s.voltageGain = s.currentGain = s.spareGain = kGainIndex;
        s.changed = s.newData = s.stop = s.resetAdc = s.charge = s.highVoltage = s.charged = 0;
        s.probe = 'A';
        s.mode = model == 2001 ? 0 : 6;
        s.redChannel = model == 2001 ? 2 : 1;
        s.greenChannel = model == 2001 ? 0 : 6;
        s.run = 1;
        s.workerActive = 1;
        m_worker = std::thread([model] { DiagnWorker(g_Diagn, model); });
    }
    void TearDown() override {
        g_Diagn.EndRun();
        if (m_worker.joinable())
            m_worker.join();
        m_session.reset();
        LinkTest::TearDown();
    }

    /// The next blocks the worker hands over (the previous ones taken by the display).
    DiagnBlocks NextBlocks() {
        g_Diagn.DisplayTaken();
        EXPECT_TRUE(WaitUntil([] { return g_Diagn.newData == 1; }));
        DiagnBlocks blocks;
        EXPECT_TRUE(g_Diagn.TakeBlocks(blocks));
        return blocks;
    }

    /// Amplitude in 16-bit full-scale counts of the stray sine on `channel`.
    double Amplitude(int channel) const {
        const auto& scenario = m_unit->Scenario();
        const bool current = m_model == 2001 ? channel == 0 : channel == 6;
        const double perCount = current ? scenario.ampsPerCount : scenario.voltsPerCount;
        const double gain = m_model == 4001 ? 1.0 / 256 : kyremu::GainFactor(kGainIndex);
        return scenario.stray[static_cast<std::size_t>(channel)].amplitude * gain / perCount;
    }
    double Phase(int channel) const {
        return m_unit->Scenario().stray[static_cast<std::size_t>(channel)].phaseDegrees;
    }

    int m_model = 0;
    std::unique_ptr<kyracquire::AcquireSession> m_session;
    std::thread m_worker;
};

TEST_P(DiagnWorkerTest, ShowsTheKnownSignals) {
    const int model = GetParam();
    Start(model);
    const int red = g_Diagn.redChannel, green = g_Diagn.greenChannel;
    DiagnBlocks blocks = NextBlocks();
    ASSERT_EQ(blocks.red.size(), 512u);
    ASSERT_EQ(blocks.green.size(), 512u);
    EXPECT_EQ(blocks.redShift >= 0, model == 4001) << "only model 4001 sends shift words";

    // Time: the red sine (phase p at sample 0, 128 samples a period) rises through its mid level
    // where its phase reaches 360 degrees.
    DiagnDisplay display;
    DiagnPlot plot;
    ASSERT_TRUE(display.Prepare(blocks, plot));
    ASSERT_EQ(plot.points, 256);
    const double crossing = (360.0 - Phase(red)) / 360.0 * 128.0;
    const std::vector<double> redCounts = DiagnBlocks::Counts(blocks.red, blocks.redShift);
    const int start = blocks.redShift < 0 ? DiagnTrigger(std::span<const std::int16_t>(blocks.red), 256)
                                          : DiagnTrigger(std::span<const double>(redCounts), 256);
    EXPECT_NEAR(start, std::ceil(crossing), 1.0);
    EXPECT_EQ(plot.trace1[0], redCounts[static_cast<std::size_t>(start)]);
    EXPECT_EQ(plot.trace1[255], redCounts[static_cast<std::size_t>(start + 255)]);
    display.SetRanges(plot, 100, 512);
    EXPECT_DOUBLE_EQ(plot.y1Max, 32768.0);

    // Spectra: a sine of amplitude A gives A L / 2 in its bin; averaged over new acquisitions.
    display.SetMode(DiagnDisplay::kSpectrum);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(display.Prepare(i == 0 ? blocks : NextBlocks(), plot));
    ASSERT_EQ(plot.points, 256);
    EXPECT_NEAR(plot.trace1[kBin], Amplitude(red) * 256, 0.01 * Amplitude(red) * 256);
    EXPECT_NEAR(plot.trace2[kBin], Amplitude(green) * 256, 0.01 * Amplitude(green) * 256);
    EXPECT_LT(plot.trace1[kBin + 8], 0.01 * plot.trace1[kBin]) << "nothing but noise elsewhere";

    // Transfer red / green: the ratio of the amplitudes and the difference of the phases.
    display.SetMode(DiagnDisplay::kTransferMagnitude);
    ASSERT_TRUE(display.Prepare(NextBlocks(), plot));
    const double ratio = Amplitude(red) / Amplitude(green);
    EXPECT_NEAR(plot.trace1[kBin], ratio, 0.01 * ratio);
    EXPECT_EQ(plot.trace2[kBin], plot.trace1[kBin]) << "the green trace repeats the red one";
    display.SetMode(DiagnDisplay::kTransferPhase);
    ASSERT_TRUE(display.Prepare(NextBlocks(), plot));
    // The program's transform has the positive exponent: the phase shown is green's less red's.
    EXPECT_NEAR(plot.trace1[kBin], Phase(green) - Phase(red), 0.5);
    EXPECT_TRUE(plot.title.empty());

    g_Diagn.EndRun();
    m_worker.join();
    EXPECT_EQ(g_Diagn.workerActive.load(), 0);
    EXPECT_FALSE(g_Diagn.TakeBlocks(blocks)) << "the worker's blocks end with it";
    const auto commands = m_unit->Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[commands.size() - 1], "RESET");
    EXPECT_EQ(commands[commands.size() - 2], "RESET");
    if (model == 2001) {
        EXPECT_THAT(commands, Contains("PROBE A"));
        EXPECT_THAT(commands, Contains("LOADSEQUENCE")) << "the silent bridge sequence";
    } else {
        EXPECT_EQ(CountOf(commands, "LOADSEQUENCE"), 0);
        EXPECT_EQ(CountOf(commands, "SGAIN 3"), model == 3001 ? 1 : 0) << "model 4001 has no gains";
    }
}

INSTANTIATE_TEST_SUITE_P(Models, DiagnWorkerTest, ::testing::Values(2001, 3001, 4001));

TEST_F(DiagnWorkerTest, ASettingChangeSetsTheUnitUpAgain) {
    Start(3001);
    NextBlocks();
    g_Diagn.targetSamples = 32;  // time base 16
    g_Diagn.mode = 2;
    g_Diagn.charge = 1;
    g_Diagn.changed = 1;
    DiagnBlocks blocks;
    for (int i = 0; i < 5 && blocks.red.size() != 32; ++i)
        blocks = NextBlocks();
    EXPECT_EQ(blocks.red.size(), 32u);
    EXPECT_EQ(g_Diagn.samples.load(), 32);
    const auto commands = m_unit->Commands();
    EXPECT_THAT(commands, Contains("CALPROBE 2"));
    EXPECT_THAT(commands, Contains("CHARGE"));
    EXPECT_THAT(commands, Contains("SAMPLES 32"));
    EXPECT_EQ(CountOf(commands, "RESET"), 1) << "model 3001 resets once, at the start";
    EXPECT_TRUE(WaitUntil([] {
        g_Diagn.DisplayTaken();
        return g_Diagn.charged == 1;
    })) << "the capacitors charge and the worker tells";
}

TEST_F(DiagnWorkerTest, Model3001WaitsForTheDisplayAndStopKeepsAcquiring) {
    Start(3001);
    ASSERT_TRUE(WaitUntil([] { return g_Diagn.newData == 1; }));
    const int runs = CountOf(m_unit->Commands(), "RUN");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(CountOf(m_unit->Commands(), "RUN"), runs) << "no acquisition before the display took the last";

    g_Diagn.stop = 1;
    g_Diagn.DisplayTaken();
    EXPECT_TRUE(WaitUntil([&] { return CountOf(m_unit->Commands(), "RUN") > runs + 3; }));
    EXPECT_EQ(g_Diagn.newData.load(), 0) << "Stop hands nothing over";
}

TEST_F(DiagnWorkerTest, ASilentUnitDoesNotHoldTheWorker) {
    Start(3001);
    NextBlocks();
    kyremu::UnitFaults faults;
    faults.silent = true;
    m_unit->SetFaults(faults);
    g_Diagn.DisplayTaken();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // in an exchange that gets no answer
    const auto begin = std::chrono::steady_clock::now();
    g_Diagn.EndRun();
    m_worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    EXPECT_EQ(g_Diagn.workerActive.load(), 0);
}

}  // namespace
