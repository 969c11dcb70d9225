// The plots of a case measured against the unit emulator, drawn through a recording context: each
// probe's reduced magnitude curve passes through the scenario's transfer impedance, and the time
// waveforms are decimated records of the measured samples.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "instrument/calibration/caseplot.h"
#include "instrument/calibration/cscope.h"
#include "platform/testing/recordingdc.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

// Takes a case from measurement to pixels: Measure() runs the session against the emulated unit, a
// CasePlot fills m_scope, Draw() sends it to the recording context, and Polylines() returns what
// was drawn for comparison with positions worked out by the test.
class MeasuredCasePlot : public LinkTest {
protected:
    void TearDown() override {
        // The session is connected to the unit that LinkTest started, so it is closed before the
        // base class tears down.
        m_session.reset();
        LinkTest::TearDown();
    }

    // The returned reference belongs to m_session and is valid until that is reset or replaced.
    // The checks are EXPECTs because a googletest ASSERT needs a function that returns void.
    KyrDaq& Measure(int model) {
        StartUnit(model);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        EXPECT_TRUE(m_session->Connect(m_unit->Path(), 0.1)) << m_session->Error();
        EXPECT_TRUE(m_session->NewCase(m_folder.File("SITE1"), 0));
        KyrDaq& daq = m_session->Daq();
        // The iteration counts are set after the case is created and before Measure() uses them.
        daq.NITER_MEAS = 2;
        daq.NITER_CAL = 1;
        EXPECT_TRUE(m_session->Measure()) << daq.sRunErrorText;
        return daq;
    }

    /// Points (x, y pairs) of the recorded polylines, one vector per curve.
    std::vector<std::vector<long long>> Polylines() const {
        // The lines keep the order of the calls, so the tests can use a curve's number as its
        // index here.
        std::vector<std::vector<long long>> lines;
        for (const auto& call : m_dc.Calls())
            if (call.name == "Polyline")
                lines.push_back(call.args);
        return lines;
    }

    // The outer rectangle, scale and zoom are set before the frame is drawn. The tests read rcPlot
    // and the axis limits after this call, when they match the recorded points.
    void Draw() {
        m_scope.rcOuter = {0, 0, 1024, 700};
        m_scope.dScale = 1.0;
        m_scope.iPrintMode = 0;
        m_scope.dVertZoom = m_settings.dVertZoom;
        m_scope.DrawFrame(m_dc);
        m_scope.DrawCurves(m_dc);
        m_scope.DrawLegend(m_dc);
    }

    commontest::TempFolder m_folder{"caseplot"};
    std::unique_ptr<kyracquire::AcquireSession> m_session;
    CasePlotSettings m_settings;
    CScope m_scope;
    platform::testing::RecordingDc m_dc;
};

TEST_F(MeasuredCasePlot, ReducedMagnitudesPassThroughTheScenarioImpedances) {
    KyrDaq& daq = Measure(3001);
    const auto transfers = m_session->Transfers();
    ASSERT_FALSE(transfers.empty());

    m_settings = CasePlotSettings::Initial();
    m_settings.nSelChannels = 6;
    m_settings.vSelChannels = {0, 1, 2, 3, 4, 5};
    m_settings.iQuantity1 = 8;  // reduced magnitude
    m_settings.vAttributeRows[0] = 1;
    // While a measurement is running, PrepareScopeCurves would keep the scope's old curves, which
    // here are none.
    ASSERT_TRUE(CasePlot::DataSettled(false));
    CasePlot(m_settings, daq, m_scope).PrepareScopeCurves("SITE1");
    Draw();

    const auto lines = Polylines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(m_scope.nLines, 6);
    EXPECT_EQ(m_scope.sYUnit, "V/A");
    const platform::IntRect& plot = m_scope.rcPlot;
    // Pixels per unit of impedance. Screen y grows downwards, so the expected height is subtracted
    // from plot.bottom.
    const double sy = plot.Height() / (m_scope.dYMax - m_scope.dYMin);
    const auto& expected = m_unit->Scenario().transferOhms;
    for (const auto& value : transfers) {
        SCOPED_TRACE(kyracquire::FormatTransfer(value));
        // Channels 0 to 5 were selected in order, so the probe's place in the name list is also
        // its curve number. An unknown name gives the list's end, which the check below is there
        // to stop.
        const auto k = static_cast<std::size_t>(
            std::find(g_ProbeShortNames.begin(), g_ProbeShortNames.end(), value.probe) -
            g_ProbeShortNames.begin());
        ASSERT_LT(k, 6u);
        // Rounds to the nearest bin. Coordinates are stored as x, y pairs, so the y of this bin is
        // at 2 * bin + 1, and the check below keeps that index inside the line.
        const auto bin = static_cast<std::size_t>(std::lround(value.frequency / daq.dReducedDeltaF));
        ASSERT_LT(2 * bin + 1, lines[k].size());
        const double wantY = plot.bottom - sy * (expected[k] - m_scope.dYMin);
        // Allows one percent of the impedance, converted to pixels, plus 1.5 pixels for rounding
        // to whole coordinates.
        EXPECT_NEAR(static_cast<double>(lines[k][2 * bin + 1]), wantY, 0.01 * expected[k] * sy + 1.5);
    }
}

TEST_F(MeasuredCasePlot, TimeWaveformsAreDecimatedSamples) {
    KyrDaq& daq = Measure(4001);
    m_settings = CasePlotSettings::Initial();
    m_settings.nSelChannels = 2;
    m_settings.vSelChannels = {0, 6};
    m_settings.iQuantity1 = 0;
    CasePlot(m_settings, daq, m_scope).PrepareScopeCurves("SITE1");
    Draw();

    const auto lines = Polylines();
    ASSERT_EQ(lines.size(), 2u);
    // Zoom 1 and scroll 0 cover the whole record, so the drawn points must match this window's
    // count.
    const PlotWindow window = VisiblePlotWindow(daq.nspchn, 1.0, 0, 500);
    ASSERT_EQ(lines[0].size(), 2u * static_cast<std::size_t>(window.Points()));
    const platform::IntRect& plot = m_scope.rcPlot;
    const double sx = plot.Width() / (m_scope.dXMax - m_scope.dXMin);
    const double sy = plot.Height() / (m_scope.dYMax - m_scope.dYMin);
    for (int j : {0, 1, window.Points() / 2, window.Points() - 1}) {
        SCOPED_TRACE(j);
        // Point j is every step-th sample, not an average: with a step of 5, point 1 is sample 5.
        const int index = window.start + j * window.step;
        const double t = index * daq.dDeltaT;
        const double v = daq.vTime[0][static_cast<std::size_t>(index)];
        const double wantX = plot.left + (t - m_scope.dXMin) * sx;
        // The expected y is held to the plot rectangle, so a sample beyond the axis limits is
        // looked for on the edge.
        const double wantY =
            std::clamp(plot.bottom - (v - m_scope.dYMin) * sy, 1.0 * plot.top, 1.0 * plot.bottom);
        EXPECT_NEAR(static_cast<double>(lines[0][static_cast<std::size_t>(2 * j)]), wantX, 1.5);
        EXPECT_NEAR(static_cast<double>(lines[0][static_cast<std::size_t>(2 * j + 1)]), wantY, 1.5);
    }
    EXPECT_EQ(m_scope.vCurveNames[1], "Cur");
    EXPECT_EQ(m_scope.sXTitle, "Time");
}

}  // namespace
