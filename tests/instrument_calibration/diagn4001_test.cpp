// The model 4001 diagnostics: its displays on synthetic records (trigger, rms and peak in each
// channel's own unit, spectra and transfer functions in physical units, scale texts that agree
// with what is plotted) and its worker against the emulated unit with the test kit wired in, whose
// voltages, currents and CT reading are known in advance.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <thread>

#include "instrument/calibration/diagn4001display.h"
#include "instrument/calibration/diagn4001worker.h"
#include "tests/instrument/linkfixture.h"
#include "tests/instrument_calibration/kitunit4001.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

Diagn4001Worker::Record Synthetic(int n, int redChannel, int greenChannel,
                                  const std::function<double(int)>& red,
                                  const std::function<double(int)>& green) {
    Diagn4001Worker::Record r;
    r.samples = n;
    r.redChannel = redChannel;
    r.greenChannel = greenChannel;
    for (int i = 0; i < n; ++i) {
        r.red.push_back(red(i));
        r.green.push_back(green(i));
    }
    return r;
}

/// rms and peak read back from a trace text "<rms> <unit>rms, <peak> <unit>peak (<shift>)".
struct TraceReading {
    double rms = 0, peak = 0;
    char unit = '?';
    int shift = -1;
};
TraceReading Read(const std::string& text) {
    TraceReading r;
    char unit2 = '!';
    if (std::sscanf(text.c_str(), "%lf %crms, %lf %cpeak (%d)", &r.rms, &r.unit, &r.peak, &unit2, &r.shift) !=
            5 ||
        unit2 != r.unit)
        r.unit = '?';
    return r;
}

TEST(Diagn4001Display, TimeTracesStartAtTheTriggerAndLabelTheirOwnUnits) {
    // A cosine starts at its top: the first rise through the mid level is three quarters into the
    // first period of 38 samples (14 whole periods in the record).
    constexpr double kPi = std::numbers::pi;
    const auto record = Synthetic(
        532, 0, 6, [&](int i) { return 2.0 * std::cos(2 * kPi * i / 38.0); },
        [&](int i) { return -0.5 * std::cos(2 * kPi * i / 38.0); });
    Diagn4001Display display;
    display.redScale = 0.5;
    ASSERT_TRUE(display.PreparePlot(record));
    const DiagnPlot& plot = display.plot;
    EXPECT_EQ(plot.points, 266);
    EXPECT_EQ(plot.xMax, 266);
    EXPECT_EQ(plot.hDivisions, 5);
    EXPECT_EQ(plot.vDivisions, 4);
    EXPECT_LT(plot.trace1[0], 0.5) << "the trace starts where it crossed its mid level";
    EXPECT_GE(plot.trace1[0], 0.0);
    EXPECT_GT(plot.trace1[1], plot.trace1[0]);
    EXPECT_DOUBLE_EQ(plot.y1Max, 1.0) << "two scales each side";

    const TraceReading red = Read(plot.text1), green = Read(plot.text2);
    EXPECT_EQ(red.unit, 'V');
    EXPECT_EQ(green.unit, 'A') << plot.text2 << ": the current channel's peak is in amperes";
    EXPECT_NEAR(red.rms, 2.0 / std::numbers::sqrt2, 1e-3);
    EXPECT_NEAR(red.peak, 2.0, 1e-3);
    EXPECT_NEAR(green.rms, 0.5 / std::numbers::sqrt2, 1e-4);

    EXPECT_FALSE(display.PreparePlot({})) << "no record: nothing to plot";
}

TEST(Diagn4001Display, SpectrumAndTransferInPhysicalUnits) {
    // 512 samples transform without padding: a sine of amplitude A with 16 periods lands in bin 16.
    constexpr double kPi = std::numbers::pi;
    const auto record = Synthetic(
        512, 1, 6, [&](int i) { return 3.0 * std::sin(2 * kPi * 16 * i / 512.0 + 0.3); },
        [&](int i) { return 0.6 * std::sin(2 * kPi * 16 * i / 512.0); });
    Diagn4001Display display;
    display.displayMode = Diagn4001Display::kSpectrum;
    ASSERT_TRUE(display.PreparePlot(record));
    EXPECT_EQ(display.plot.points, 256);
    EXPECT_NEAR(display.plot.trace1[16], 3.0 / (2 * std::numbers::sqrt2), 1e-9) << "A / (2 sqrt 2)";
    EXPECT_NEAR(display.plot.trace2[16], 0.6 / (2 * std::numbers::sqrt2), 1e-9);
    EXPECT_TRUE(display.plot.text1.empty());

    display.displayMode = Diagn4001Display::kTransfer;
    display.spectra.Clear();
    ASSERT_TRUE(display.PreparePlot(record));
    EXPECT_NEAR(display.plot.trace1[16], 5.0, 1e-9) << "3 V over 0.6 A: 5 ohms";
    // The system's transform takes the positive exponent: a red channel leading the green one shows
    // a negative phase.
    EXPECT_NEAR(display.plot.trace2[16], -0.3 * 180 / kPi, 1e-6) << "phase in degrees";
    EXPECT_TRUE(display.plot.title.empty());

    // A silent green channel has no transfer: the plot says so and shows finite values.
    const auto silent = Synthetic(
        512, 1, 6, [](int i) { return std::sin(i * 0.1); }, [](int) { return 0.0; });
    display.spectra.Clear();
    ASSERT_TRUE(display.PreparePlot(silent));
    EXPECT_EQ(display.plot.title, "no signal");
    for (int k = 0; k < display.plot.points; ++k)
        ASSERT_TRUE(std::isfinite(display.plot.trace1[static_cast<std::size_t>(k)])) << k;
}

TEST(Diagn4001ScaleTexts, AgreeWithWhatIsPlotted) {
    struct Case {
        const char* name;
        int mode, red, green;
        double timeBase, redScale, greenScale;
        const char *horizontal, *redText, *greenText;
    };
    const Case cases[] = {
        {"time, voltage and CT", 0, 0, 7, 7.99, 1, 0.02, "7.99 ms/div", "1.000 V/div", "0.020 A/div"},
        {"spectrum, current and voltage", 1, 6, 2, 1, 0.5, 100, "665.59 Hz/div", "0.500 A/div",
         "100.000 V/div"},
        {"transfer, voltage over current", 2, 0, 6, 8, 2, 10, "665.59 Hz/div", "2.000 Ohms/div",
         "10.00 deg/div"},
        {"transfer, current over voltage", 2, 6, 0, 8, 0.1, 5, "665.59 Hz/div", "0.100 Mhos/div",
         "5.00 deg/div"},
        {"transfer, two voltages", 2, 0, 3, 8, 1.5, 1, "665.59 Hz/div", "1.5 Units/div", "1.00 deg/div"},
    };
    for (const Case& c : cases) {
        const auto texts =
            MakeDiagn4001ScaleTexts(c.mode, c.timeBase, 6655.92, c.redScale, c.greenScale, c.red, c.green);
        EXPECT_EQ(texts.horizontal, c.horizontal) << c.name;
        EXPECT_EQ(texts.red, c.redText) << c.name;
        EXPECT_EQ(texts.green, c.greenText) << c.name;
    }
    // Half a 1024-point transform (512 bins of fs / 1024) over five divisions is fs / 10 per division.
    EXPECT_EQ(Diagn4001Display::TimeBases().size(), 13u);
    EXPECT_EQ(Diagn4001Display::VerticalScales().size(), 27u);
    EXPECT_EQ(Diagn4001Display::VerticalScales()[14], 1.0);
}

TEST(Diagn4001Worker, SourceSequenceFlipsAfterFortyThenEveryFortyOneWords) {
    const auto s = Diagn4001Worker::BuildSourceSequence();
    ASSERT_EQ(s.size(), 2048u);
    std::vector<int> runs{1};
    for (std::size_t i = 1; i < s.size(); ++i) {
        ASSERT_EQ(std::abs(s[i]), 1);
        if (s[i] == s[i - 1])
            ++runs.back();
        else
            runs.push_back(1);
    }
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(runs[0], 40);
    for (std::size_t r = 1; r + 1 < runs.size(); ++r)
        EXPECT_EQ(runs[r], 41) << r;
}

// The worker against the emulated 4001 with the test kit, whose readings are known in advance.
class Diagn4001WorkerTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_unit = calibrationtest::StartKitUnit4001();
        ASSERT_TRUE(m_unit);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        ASSERT_TRUE(m_session->Connect(m_unit->Path(), 0.1, 0.25)) << m_session->Error();
        const auto& s = m_unit->Scenario();
        for (int c = 0; c < 8; ++c)
            m_worker.channelFactor[static_cast<std::size_t>(c)] = c < 6    ? s.voltsPerCount
                                                                  : c == 6 ? s.ampsPerCount
                                                                           : 100.0 * s.ctAmpsPerCount;
    }
    void TearDown() override {
        m_worker.RequestEnd();
        if (m_thread.joinable())
            m_thread.join();
        m_session.reset();
        LinkTest::TearDown();
    }
    void Start(int developer, int sourceBox) {
        m_worker.developer = developer;
        m_worker.sourceBox = sourceBox;
        m_worker.run = 1;
        m_worker.workerActive = 1;
        m_worker.targetSamples = 532;
        m_thread = std::thread([this] { m_worker.AcquireLoop(); });
    }
    /// The next record handed over, taken as the window's timer takes it.
    bool NextRecord(Diagn4001Worker::Record& record) {
        return WaitUntil([&] { return m_worker.TakeRecord(record); });
    }

    std::unique_ptr<kyracquire::AcquireSession> m_session;
    Diagn4001Worker m_worker;
    std::thread m_thread;
};

TEST_F(Diagn4001WorkerTest, RecordsCarryTheKitsKnownValues) {
    Start(1, 1);
    m_worker.greenChannel = 6;
    const auto& kit = m_unit->Scenario().testKit;
    const double volts = calibrationtest::KitVolts(*m_unit);
    Diagn4001Worker::Record record;
    // The source goes on with the first set-up; records from before it carry offsets only.
    ASSERT_TRUE(WaitUntil([&] {
        return m_worker.TakeRecord(record) && record.greenChannel == 6 && std::abs(record.red[0]) > 1;
    }));
    EXPECT_EQ(record.samples, 532);
    EXPECT_EQ(m_worker.dataValid.load(), 1);

    Diagn4001Display display;
    ASSERT_TRUE(display.PreparePlot(record));
    const TraceReading red = Read(display.plot.text1), current = Read(display.plot.text2);
    EXPECT_EQ(red.unit, 'V') << display.plot.text1;
    EXPECT_EQ(current.unit, 'A') << display.plot.text2;
    EXPECT_NEAR(red.rms, volts, 2e-3 * volts) << "square wave: rms = amplitude (noise and offset aside)";
    EXPECT_NEAR(red.peak, volts, 2e-3 * volts);
    EXPECT_NEAR(current.rms, kit.currentAmps, 2e-3 * kit.currentAmps);
    EXPECT_EQ(red.shift, record.redShift);
    EXPECT_GT(record.redShift, 0) << "the unit scaled 1Y down to fit 16 bits";

    // Transfer 1Y / current: the kit's ohms, in opposition (the current sensor faces the probes).
    display.displayMode = Diagn4001Display::kTransfer;
    ASSERT_TRUE(display.PreparePlot(record));
    const double ohms = kit.referenceOhms / kit.calFactor[0];
    // 532 samples padded to 1024; the 82-sample period puts the fundamental between bins 12 and 13.
    for (int k : {12, 13}) {
        EXPECT_NEAR(display.plot.trace1[static_cast<std::size_t>(k)], ohms, 5e-3 * ohms) << k;
        EXPECT_NEAR(std::abs(display.plot.trace2[static_cast<std::size_t>(k)]), 180.0, 0.5) << k;
    }

    // The external CT on its 10 mV/A range.
    m_worker.greenChannel = 7;
    ASSERT_TRUE(WaitUntil([&] { return m_worker.TakeRecord(record) && record.greenChannel == 7; }));
    display.displayMode = Diagn4001Display::kTime;
    ASSERT_TRUE(display.PreparePlot(record));
    const TraceReading ct = Read(display.plot.text2);
    EXPECT_EQ(ct.unit, 'A') << display.plot.text2;
    EXPECT_NEAR(ct.rms, calibrationtest::KitCtAmps(*m_unit), 5e-3);

    const auto commands = m_unit->Commands();
    EXPECT_THAT(commands, Contains("SOURCE ON"));
    EXPECT_THAT(commands, Contains("MEASURE"));
    EXPECT_THAT(commands, Contains("SAMPLES 532"));
    EXPECT_THAT(commands, Contains("LOADSEQUENCE"));
    EXPECT_TRUE(Spoken("Source On"));
    EXPECT_EQ(m_unit->Sequence(), Diagn4001Worker::BuildSourceSequence());
}

TEST_F(Diagn4001WorkerTest, OutsideTheDeveloperLayoutTheSourceStaysOff) {
    Start(0, 1);
    Diagn4001Worker::Record record;
    ASSERT_TRUE(NextRecord(record));
    ASSERT_TRUE(NextRecord(record));
    EXPECT_EQ(m_worker.sourceDrive.load(), 0);
    EXPECT_TRUE(Spoken("Developer Access Only"));
    EXPECT_THAT(m_unit->Commands(), Not(Contains("SOURCE ON")));
    EXPECT_THAT(m_unit->Commands(), Contains("SOURCE OFF"));
    EXPECT_LT(std::abs(record.red[10]), 0.05) << "no current flows: offsets and noise only";
}

TEST_F(Diagn4001WorkerTest, ChangesSetTheUnitUpAgainAndStopHoldsTheDisplay) {
    Start(1, 0);
    Diagn4001Worker::Record record;
    ASSERT_TRUE(NextRecord(record));
    m_unit->ClearCommands();
    m_worker.targetSamples = 67;
    m_worker.charge = 1;
    m_worker.mode = 2;
    m_worker.changed = 1;
    ASSERT_TRUE(WaitUntil([&] { return m_worker.TakeRecord(record) && record.samples == 67; }));
    EXPECT_EQ(record.red.size(), 67u);
    auto commands = m_unit->Commands();
    EXPECT_THAT(commands, Contains("CHARGE"));
    EXPECT_THAT(commands, Contains("CALPROBE 2"));
    EXPECT_THAT(commands, Contains("SAMPLES 67"));
    ASSERT_TRUE(WaitUntil([&] {
        m_worker.TakeRecord(record);
        return m_worker.charged == 1;
    })) << "the unit charged its capacitors";

    // Stop: acquisitions go on, nothing is handed over. A record handed over just before may still
    // wait; two runs after Stop the worker has passed a whole acquisition under it.
    const auto runs = [&] {
        const auto c = m_unit->Commands();
        return std::count(c.begin(), c.end(), "RUN");
    };
    m_worker.stop = 1;
    m_unit->ClearCommands();
    ASSERT_TRUE(WaitUntil([&] {
        m_worker.TakeRecord(record);
        return runs() >= 2;
    }));
    m_unit->ClearCommands();
    ASSERT_TRUE(WaitUntil([&] { return runs() >= 3; }));
    EXPECT_FALSE(m_worker.Pending());

    m_worker.RequestEnd();
    m_thread.join();
    EXPECT_EQ(m_worker.workerActive.load(), 0);
    // After the last download the unit is reset twice (the link monitor, started again, may follow).
    commands = m_unit->Commands();
    const auto last = std::find(commands.rbegin(), commands.rend(), "RUN").base();
    ASSERT_GE(commands.end() - last, 4);
    EXPECT_EQ(std::vector<std::string>(last + 2, last + 4), (std::vector<std::string>{"RESET", "RESET"}));
}

}  // namespace
