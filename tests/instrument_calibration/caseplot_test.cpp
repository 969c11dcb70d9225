// A case view's plot preparation: visible window and decimation, channel filters, quantities,
// averages, units and the waveform attribute lines.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "common/appdefaults.h"
#include "instrument/acquisitionflags.h"
#include "instrument/calibration/caseplot.h"
#include "instrument/calibration/cscope.h"
#include "instrument/kyrdaq.h"
#include "platform/testing/recordingdc.h"

namespace {

using ::testing::ElementsAre;

// The expected steps follow visible samples / 4096 + 1 in whole numbers: 16384 gives 5, 4096 gives
// 2 and 4095 gives 1. The point count rounds up, so 16384 samples at step 5 make 3277 points.
// Scrolling moves the start over the hidden part: at zoom 8, 2048 samples are visible, and
// position 250 of 500 starts at (16384 - 2048) / 2 = 7168.
TEST(VisiblePlotWindow, DecimatesToAtMost4096Points) {
    struct Case {
        const char* name;
        int length;
        double zoom;
        int scroll;
        PlotWindow want;
        int points;
    };
    const Case cases[] = {
        {"16384 samples", 16384, 1, 0, {0, 16384, 5}, 3277},
        {"4096 samples", 4096, 1, 0, {0, 4096, 2}, 2048},
        {"4095 samples", 4095, 1, 0, {0, 4095, 1}, 4095},
        {"zoom 4 scrolled to the end", 16384, 4, 500, {12288, 16384, 2}, 2048},
        {"zoom 8 half way", 16384, 8, 250, {7168, 9216, 1}, 2048},
        {"zoom below 1 counts as 1", 100, 0.5, 0, {0, 100, 1}, 100},
        {"empty record", 0, 1, 0, {0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlotWindow w = VisiblePlotWindow(c.length, c.zoom, c.scroll, 500);
        EXPECT_EQ(w.start, c.want.start);
        EXPECT_EQ(w.end, c.want.end);
        EXPECT_EQ(w.step, c.want.step);
        EXPECT_EQ(w.Points(), c.points);
    }
}

// Supplies seven channels of made-up data with values that can be worked out by hand: six voltages
// at indices 0 to 5 and the current at index 6. Tests change m_settings or m_daq, run Plot(), and
// read the result from m_scope or from the shown channels in m_settings.
class CasePlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // iKyrFunction and the quantity names are global and outlive the test, so the old function
        // is saved here and TearDown rebuilds the names after putting it back.
        m_savedFunction = iKyrFunction;
        iKyrFunction = 0;
        InitAppDefaults();
        BuildPlotQuantityNames();
        m_settings = CasePlotSettings::Initial();
        m_daq.nVoltageChannels = 6;
        m_daq.iCurrentChannel = 6;
        m_daq.nspchn = 1000;
        m_daq.dDeltaT = 0.001;
        m_daq.nBins = 100;
        m_daq.dDeltaF = 2.0;
        for (int c = 0; c < 7; ++c) {
            const auto i = static_cast<std::size_t>(c);
            m_daq.PROBE_USED_FLAG[i] = 1;
            // Sample k of channel c is (c + 1) * 0.1 * k, so each channel has its own slope and a
            // mix-up of channels shows in the values.
            m_daq.vTime[i].assign(1000, 0.0);
            for (int k = 0; k < 1000; ++k)
                m_daq.vTime[i][static_cast<std::size_t>(k)] = (c + 1) * 0.1 * k;
            // Equal real and imaginary parts give every channel a phase of 45 degrees, while the
            // magnitude grows with the channel number.
            m_daq.vTransfer[i].assign(100, std::complex<double>(c + 1.0, c + 1.0));
        }
    }
    void TearDown() override {
        iKyrFunction = m_savedFunction;
        BuildPlotQuantityNames();
    }

    // Replaces the whole selection. The list must fit in vSelChannels, as the index is not
    // checked.
    void Select(std::initializer_list<int> channels) {
        m_settings.nSelChannels = 0;
        for (int c : channels)
            m_settings.vSelChannels[static_cast<std::size_t>(m_settings.nSelChannels++)] = c;
    }
    // Just the first nShownChannels entries are valid; whatever lies behind them in the array is
    // left out.
    std::vector<int> Shown() const {
        return {m_settings.vShownChannels.begin(),
                m_settings.vShownChannels.begin() + m_settings.nShownChannels};
    }
    std::vector<std::string> Lines() const {
        return {m_scope.vLines.begin(), m_scope.vLines.begin() + m_scope.nLines};
    }
    // Each call builds a new CasePlot, so whatever must last from one call to the next lives in
    // m_settings, m_daq and m_scope.
    CasePlot Plot() { return CasePlot(m_settings, m_daq, m_scope); }

    KyrDaq m_daq;
    CasePlotSettings m_settings;
    CScope m_scope;
    int m_savedFunction = 0;
};

TEST_F(CasePlotTest, ChannelsFollowProbesAndCalibrationStage) {
    Select({0, 1, 3, 4, 6});
    // Turning the probe off must take channel 1 out of the shown list but not out of the
    // selection.
    m_daq.PROBE_USED_FLAG[1] = 0;
    Plot().FilterDisplayedChannels();
    EXPECT_EQ(Shown(), (std::vector<int>{0, 3, 4, 6}));
    // The choice is kept: the channel comes back with its probe.
    EXPECT_EQ(m_settings.nSelChannels, 5);
    m_daq.PROBE_USED_FLAG[1] = 1;
    Plot().FilterDisplayedChannels();
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 3, 4, 6}));

    m_daq.calibr_mode = 2;  // second probe pair under calibration
    Plot().FilterDisplayedChannels();
    // Mode 2 leaves channels 1 and 4 plus the current. Channels 0 and 3 drop out although they are
    // selected and their probes are in use.
    EXPECT_EQ(Shown(), (std::vector<int>{1, 4, 6}));
    // Quantity 6 is refused while calibr_mode is set, though it is available in normal
    // measurement.
    EXPECT_EQ(Plot().IsPlotQuantityAvailable(6), 0);
    EXPECT_EQ(Plot().IsPlotQuantityAvailable(5), 1);
}

TEST_F(CasePlotTest, QuantityAvailability) {
    // With iKyrFunction at 0, quantities 0 to 15 can be plotted and 16 and 17 cannot. With 9, the
    // list below ends earlier, after quantity 6.
    const std::vector<int> other = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0};
    std::vector<int> got;
    for (int q = 0; q < 18; ++q)
        got.push_back(Plot().IsPlotQuantityAvailable(q));
    EXPECT_EQ(got, other);
    iKyrFunction = 9;
    got.clear();
    for (int q = 0; q < 9; ++q)
        got.push_back(Plot().IsPlotQuantityAvailable(q));
    EXPECT_THAT(got, ElementsAre(1, 1, 1, 1, 1, 1, 1, 0, 0));
    // A negative index counts as unavailable, so a bad setting needs no check by the caller.
    EXPECT_EQ(Plot().IsPlotQuantityAvailable(-1), 0);
}

TEST_F(CasePlotTest, TimeAndPhaseCurvesWithTheirUnitsAndRanges) {
    Select({0, 6});
    m_settings.iQuantity1 = 0;  // time, solid
    m_settings.iQuantity2 = 3;  // raw phase, dashed
    m_settings.iScale1 = m_settings.iScale2 = 0;
    Plot().PrepareScopeCurves("SITE1");
    EXPECT_EQ(m_scope.sTitle, "SITE1");
    // Two channels times two quantities make four curves, grouped by quantity: 0 and 1 are the
    // time curves of 1Y and Cur, 2 and 3 their phases.
    EXPECT_EQ(m_scope.nCurves, 4);
    EXPECT_EQ(m_scope.nQuantities, 2);
    EXPECT_THAT(std::vector<int>(m_scope.vPenStyle.begin(), m_scope.vPenStyle.begin() + 4),
                ElementsAre(0, 0, 1, 1));
    // Both "Scl" boxes cleared: both quantities still set the range.
    EXPECT_THAT(std::vector<int>(m_scope.vInRange.begin(), m_scope.vInRange.begin() + 4),
                ElementsAre(1, 1, 1, 1));
    EXPECT_EQ(m_scope.vCurveNames[0], "1Y");
    EXPECT_EQ(m_scope.vCurveNames[1], "Cur");
    EXPECT_EQ(m_scope.vPointCount[0], 1000);
    // 1000 samples are drawn at step 1, so point 10 is sample 10 and lies at 10 * 0.001 s.
    EXPECT_DOUBLE_EQ(m_scope.vX[0][10], 0.01);
    // Curve 1 is channel 6, whose slope is (6 + 1) * 0.1 = 0.7 per sample.
    EXPECT_DOUBLE_EQ(m_scope.vY[1][10], 0.7 * 10);
    EXPECT_EQ(m_scope.vPointCount[2], 100);
    EXPECT_NEAR(m_scope.vY[2][0], 45.0, 1e-6);
    // Axis title and unit come from the second quantity, the last one drawn; the time curves do
    // not set them here.
    EXPECT_EQ(m_scope.sXTitle, "Frequency");
    EXPECT_EQ(m_scope.sYUnit, "Deg");
}

// A resistive probe's phase is zero up to rounding (a few 1e-15 degrees): the axis used to scale
// to that noise (-0.008 to -0.004 pDeg) and drew it as deep spikes; it now spans at least what a
// phase carries, and a real phase still gets its own nice scale.
TEST_F(CasePlotTest, PhaseAxisIsNeverNarrowerThanAPhaseCarries) {
    Select({0});
    m_settings.iQuantity1 = 3;  // raw phase alone
    // The last quantity in the table is not available here, so choosing it leaves the second slot
    // without curves.
    m_settings.iQuantity2 = g_PlotQuantityCount - 1;
    struct Case {
        const char* name;
        double imaginaryPerReal;  // tan of the phase
        double spread;            // relative spread of the points
        double minSpan, maxSpan;  // degrees
    };
    // 57.2957795 is the number of degrees in a radian. In the first case the phases are a few
    // 1e-15 to 1e-14 degrees, yet the axis must span at least 1e-3. In the last, k % 3 gives the
    // factors 1, 1.5 and 2 on the tangent, so the phases are about 10, 14.8 and 19.4 degrees.
    const Case cases[] = {
        {"rounding noise about zero", -1e-16, 1.0, 1e-3, 2e-3},
        {"a flat four milli-degrees", std::tan(4.222e-3 / 57.2957795), 1e-9, 1e-3, 2e-3},
        {"ten to fifteen degrees", std::tan(10.0 / 57.2957795), 0.5, 4.0, 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 100; ++k)
            m_daq.vTransfer[0][static_cast<std::size_t>(k)] =
                std::complex<double>(1.0, c.imaginaryPerReal * (1.0 + c.spread * (k % 3)));
        Plot().PrepareScopeCurves("SITE1");
        // The limits dYMin and dYMax are read after this call, which has to follow the preparation
        // of the new curves.
        m_scope.ComputeRanges();
        const double span = m_scope.dYMax - m_scope.dYMin;
        EXPECT_GE(span, c.minSpan);
        EXPECT_LE(span, c.maxSpan);
        // A wide enough axis could still miss the data, so each point is also checked against both
        // limits.
        for (int k = 0; k < m_scope.vPointCount[0]; ++k)
            EXPECT_TRUE(m_scope.vY[0][static_cast<std::size_t>(k)] >= m_scope.dYMin &&
                        m_scope.vY[0][static_cast<std::size_t>(k)] <= m_scope.dYMax);
    }
    // A time waveform keeps the plain nice scale of its values.
    m_settings.iQuantity1 = 0;
    Plot().PrepareScopeCurves("SITE1");
    // The same scope held a phase plot just before, so this also shows that the phase's minimum
    // span does not carry over.
    EXPECT_EQ(m_scope.dYResolution, 0.0);
}

TEST_F(CasePlotTest, AveragesAndUnitsOfTheLastQuantity) {
    Select({0, 1});
    m_settings.iAverage = 1;
    m_settings.iQuantity1 = 2;  // raw magnitude
    m_settings.iQuantity2 = g_PlotQuantityCount - 1;
    m_daq.vTransfer[1].assign(100, std::complex<double>(-1.0, -1.0));  // cancels half of 1Y
    Plot().PrepareScopeCurves("t");
    ASSERT_EQ(m_scope.nCurves, 1);
    EXPECT_EQ(m_scope.vCurveNames[0], "AVE");
    EXPECT_EQ(m_scope.nQuantities, 1);
    // The transfers 1+i and -1-i are averaged first and the magnitude is taken afterwards, which
    // gives 0. Averaging the two magnitudes would give 1.414.
    EXPECT_NEAR(m_scope.vY[0][5], 0.0, 1e-12);  // magnitude of the complex mean
    EXPECT_EQ(m_scope.sYUnit, "V/A");

    // Only the second quantity available: its curves set the range whatever its box says.
    m_settings.iAverage = 0;
    m_daq.calibr_mode = 1;
    // Mode 1 lets channels 0 and 3 through, so the one available quantity gives two curves.
    Select({0, 3});
    m_settings.iQuantity1 = 6;  // corrected magnitude: not during auto-calibration
    m_settings.iQuantity2 = 0;
    m_settings.iScale1 = 1;
    m_settings.iScale2 = 0;
    Plot().PrepareScopeCurves("t");
    EXPECT_EQ(m_scope.nCurves, 2);
    // iScale2 is 0, but without any curve in range the axis would have nothing to scale to.
    EXPECT_EQ(m_scope.vInRange[0], 1);
    EXPECT_EQ(m_scope.sYUnit, "V");

    // Neither available: no data.
    m_settings.iQuantity2 = g_PlotQuantityCount - 1;
    Plot().PrepareScopeCurves("t");
    EXPECT_EQ(m_scope.iHasData, 0);
}

TEST_F(CasePlotTest, AttributeLines) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // The first index of dIterResult picks the kind of value: 0 holds sums over the iterations, 1
    // the latest result and 2 the phase in radians. The second index is the attribute's row and
    // the third the channel.
    auto& sums = m_daq.dIterResult[0];
    auto& latest = m_daq.dIterResult[1];
    auto& phase = m_daq.dIterResult[2];
    // Entries not set below stay infinite, so a line that reads the wrong one cannot match the
    // finite text expected.
    for (auto& plane : m_daq.dIterResult)
        for (auto& row : plane)
            row.fill(kInf);
    latest[0][0] = 2.0, latest[0][1] = 4.0, latest[0][6] = 0.5;  // RMS
    sums[0][0] = 30.0, sums[0][1] = 60.0;
    latest[12][0] = 100.0, phase[12][0] = std::numbers::pi / 2;  // 60 Hz impedance of 1Y
    // The cumulative case divides the sum by this count: 30.0 / 3 gives the 10.00 V it expects.
    m_daq.nIterResult = 3;

    struct Case {
        const char* name;
        std::vector<int> channels;
        int row, average, cumulative, ohms;
        std::vector<std::string> want;
    };
    // The average of 2.0 and 4.0 gives one line of 3.000 V without a channel name. In the
    // impedance case attribute row 6 reads result row 12, and a phase of pi / 2 prints as 90.00
    // degrees.
    const Case cases[] = {
        {"per channel", {0, 6}, 0, 0, 0, 0, {"Vrms-1Y = 2.000 V", "Irms-Cur = 500.0 mA"}},
        {"averaged", {0, 1}, 0, 1, 0, 0, {"Vrms = 3.000 V"}},
        {"cumulative", {0}, 0, 0, 1, 0, {"Vrms-1Y = 10.00 V *"}},
        {"impedance", {0}, 6, 0, 0, 1, {"Z60-1Y = 100.0 Ohms, 90.00 Deg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings.nSelChannels = 0;
        for (int ch : c.channels)
            m_settings.vSelChannels[static_cast<std::size_t>(m_settings.nSelChannels++)] = ch;
        // With a single row switched on, Lines() holds that attribute alone and can be compared
        // whole.
        m_settings.vAttributeRows.fill(0);
        m_settings.vAttributeRows[static_cast<std::size_t>(c.row)] = 1;
        m_settings.iAverage = c.average;
        m_settings.iCumulative = c.cumulative;
        m_settings.iOhmsMode = c.ohms;
        Plot().PrepareScopeCurves("t");
        EXPECT_EQ(Lines(), c.want);
    }
}

TEST_F(CasePlotTest, RepaintsDuringAMeasurementKeepTheLastSettledCurves) {
    Select({0});
    // This paint runs while nothing is being measured and fills m_scope with the curves that the
    // later repaint has to keep.
    Plot().PrepareScopeCurves("t");
    ASSERT_DOUBLE_EQ(m_scope.vY[0][10], 1.0);

    // The worker is writing the record: a repaint the user caused reads none of it.
    g_bBusy = 1;
    for (double& v : m_daq.vTime[0])
        v = -5;
    Plot().PrepareScopeCurves("t");
    EXPECT_DOUBLE_EQ(m_scope.vY[0][10], 1.0);
    // The worker's own repaint request waits for the paint: the new record is read.
    Plot().PrepareScopeCurves("t", true);
    EXPECT_DOUBLE_EQ(m_scope.vY[0][10], -5.0);
    g_bBusy = 0;
}

TEST(CasePlotSettings, ViewRecordsKeepTheDisplaySettings) {
    // The oscilloscope's first default view: cumulative RMS and the six harmonics.
    CaseViewAttributes record;
    record.channelCount = 6;
    record.channels = {0, 1, 2, 3, 4, 5};
    record.firstQuantity = 2;
    record.firstQuantityMode = 1;
    record.viewFlag1 = 1;
    record.zoom = 4;
    // Entry 0 becomes attribute row 0, entry 1 becomes the cumulative flag, and entries 7 to 12
    // become rows 6 to 11, as the expected list below shows.
    for (int entry : {0, 1, 7, 8, 9, 10, 11, 12})
        record.waveformAttributes[static_cast<std::size_t>(entry)] = 1;
    CasePlotSettings settings;
    settings.LoadRecord(record);
    EXPECT_EQ(settings.nSelChannels, 6);
    EXPECT_EQ(settings.iQuantity1, 2);
    EXPECT_EQ(settings.iScale1, 1);
    EXPECT_EQ(settings.iAverage, 1);
    EXPECT_DOUBLE_EQ(settings.dHorzZoom, 4);
    EXPECT_EQ(settings.iCumulative, 1);
    EXPECT_THAT(settings.vAttributeRows, ElementsAre(1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1));

    CaseViewAttributes stored;
    settings.StoreRecord(stored);
    // Comparing whole records also catches a field that LoadRecord reads but StoreRecord does not
    // write back.
    EXPECT_EQ(stored, record);

    // A damaged record's channel count leaves the channels; its zoom is held to 1 .. 64.
    record.channelCount = 99;
    record.zoom = 1e9;
    settings.LoadRecord(record);
    EXPECT_EQ(settings.nSelChannels, 6);
    EXPECT_DOUBLE_EQ(settings.dHorzZoom, 64);
}

// Runs 200 rounds of random settings and array lengths through preparation and drawing. Apart from
// the curve count nothing is compared; the test is that no read or write leaves its array.
TEST_F(CasePlotTest, DamagedSettingsAndShortArraysDrawSafely) {
    // Settings come from case files and arrays from partly filled buffers: any mix must plot
    // within bounds (the sanitizers watch the reads).
    const unsigned seed = ::testing::UnitTest::GetInstance()->random_seed();
    std::mt19937 random(seed);
    // The trace prints the seed with a failure, so the same rounds can be run again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Both ends are included, so pick(0, 1) gives 0 or 1.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    platform::testing::RecordingDc dc;
    dc.SetRecordQueries(false);
    for (int round = 0; round < 200; ++round) {
        // Counts below zero and channel numbers outside 0 to 6 are wanted here, as a case file
        // could hold them.
        m_settings.nSelChannels = pick(-2, 12);
        for (int& c : m_settings.vSelChannels)
            c = pick(-3, 12);
        m_settings.iQuantity1 = pick(-2, 20);
        m_settings.iQuantity2 = pick(-2, 20);
        m_settings.iAverage = pick(0, 1);
        // The position can be negative or lie beyond the range, and the range itself can be 0 or
        // -1.
        m_settings.iScrollPos = pick(-100, 900);
        m_settings.iScrollRange = pick(-1, 600);
        m_settings.dHorzZoom = std::uniform_real_distribution<double>(-5, 100)(random);
        m_settings.vAttributeRows.fill(pick(0, 1));
        m_settings.iOhmsMode = pick(0, 1);
        m_settings.iCumulative = pick(0, 1);
        m_daq.calibr_mode = pick(0, 4);
        // The bin count may claim up to 300 while vTransfer holds 100 entries, so the plot cannot
        // rely on the count alone.
        m_daq.nBins = pick(0, 300);
        m_daq.nReducedBins = pick(0, 300);
        m_daq.dReducedDeltaF = 1;
        m_daq.nIterResult = pick(0, 3);
        // One channel of each array is resized per round and the others keep their length from
        // earlier rounds, so short, empty and untouched arrays come to be mixed.
        const auto shortened = static_cast<std::size_t>(pick(0, 50));
        m_daq.vTransferReduced[static_cast<std::size_t>(pick(0, 6))].assign(shortened, {1.0, 0.5});
        m_daq.vCoherence[static_cast<std::size_t>(pick(0, 6))].assign(shortened, 0.5);
        iKyrFunction = pick(0, 1) ? 9 : 0;
        // The names are rebuilt after each switch of iKyrFunction and before the plot uses them.
        BuildPlotQuantityNames();
        Plot().PrepareScopeCurves("t");
        // The drawing calls go through the curves that were prepared, so a count above the limit
        // ends the test first.
        ASSERT_LE(m_scope.nCurves, CScope::SCOPE_MAX_CURVES);
        m_scope.rcOuter = {0, 0, 640, 480};
        m_scope.DrawFrame(dc);
        m_scope.DrawCurves(dc);
        m_scope.DrawLegend(dc);
        dc.Clear();
    }
}

}  // namespace
