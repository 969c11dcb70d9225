// The oscilloscope function against the unit emulator (recorded, stored, played back), its
// amplitude spectra against closed forms, and the automatic DC-offset nulling.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "common/appdefaults.h"
#include "instrument/acquisitionflags.h"
#include "instrument/calibrationfilenames.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkmonitor.h"
#include "instrument/measurementhooks.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tests/instrument/plaincase.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

// Checks the oscilloscope path of KyrDaq at two levels. The first test hands windowed samples
// straight to the spectrum routine, while the fixture tests drive whole runs through a session
// connected to an emulated unit: connect, create a case, set the iteration count, measure, then
// play back what was stored. They compare spectra, raw file bytes, spoken and shown messages, and
// the commands the emulator received. Part of the run state lives in globals, such as the stop
// request, the function code and the skip flags, so it has to be put back between runs.
TEST(OscilloscopeSpectra, AmplitudesAreRmsAveragedOverTheIterations) {
    InitAppDefaults();
    PlainCase c;
    KyrDaq& daq = c.daq;
    // The sample count and its power of two must agree: 2^8 = 256 samples. The sine below then
    // completes exactly five periods, so its power stays in bin 5 and bin 9 can be expected to be
    // zero.
    const int order = 8, n = 1 << order;
    daq.nspchn = n;
    daq.nPowerOf2 = order;
    daq.nBins = 40;
    daq.nVoltageChannels = 2;
    daq.iCtChannel = -1;  // models without a CT channel have no reference
    // No measurement run prepares these buffers here, so the test sizes them to nBins itself. They
    // start at zero because the second iteration builds on what the first one left.
    for (auto* spectra : {&daq.vPowerSum, &daq.vAutoPower, &daq.vCoherence})
        for (auto& s : *spectra)
            s.assign(40, 0.0);
    for (auto* spectra : {&daq.vCrossSpectrum, &daq.vTransfer, &daq.vTransferCorrected})
        for (auto& s : *spectra)
            s.assign(40, 0.0);
    // Channel 0: a sine of amplitude 3 at bin 5 on a mean of 0.5; channel 1 twice as large in the
    // second iteration as in the first.
    const auto fill = [&](double scale) {
        // The factor k + 1 makes channel 1 twice channel 0 within an iteration, and scale sets the
        // ratio between iterations. Channel 1 therefore has amplitude 6 at scale 1 and 12 at scale
        // 2.
        for (int k = 0; k < 2; ++k) {
            daq.vWindowed[k].resize(n);
            for (int i = 0; i < n; ++i)
                daq.vWindowed[k][i] =
                    (k + 1) * scale * (0.5 + 3 * std::sin(2 * std::numbers::pi * 5 * i / n));
        }
    };
    daq.iLoopIteration = 0;
    fill(1);
    ASSERT_EQ(daq.OscilloscopeSpectra(), 1);
    EXPECT_NEAR(daq.vAutoPower[0][5], 3 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(daq.vAutoPower[0][0], 0.5, 1e-9) << "the mean, not an RMS";
    EXPECT_NEAR(daq.vAutoPower[0][9], 0.0, 1e-9);
    // The iteration index counts from zero, so 1 means that two iterations are now averaged.
    daq.iLoopIteration = 1;
    fill(2);
    ASSERT_EQ(daq.OscilloscopeSpectra(), 1);
    // The power of both iterations over two: amplitude sqrt((1 + 4) / 2) times the first's.
    EXPECT_NEAR(daq.vAutoPower[0][5], std::sqrt(2.5) * 3 / std::sqrt(2.0), 1e-9);
    // Averaging powers gives 1.5811 times the first iteration's value; averaging the amplitudes
    // instead would give 1.5 times and fail here.
    EXPECT_NEAR(daq.vAutoPower[1][5], std::sqrt(2.5) * 6 / std::sqrt(2.0), 1e-9);
    EXPECT_EQ(daq.vTransfer[1][5], KyrDaq::Complex{}) << "no reference, no transfer";
}

class Oscilloscope : public LinkTest {
protected:
    // The session goes first, so that it no longer uses the link when the base class takes its own
    // part down.
    void TearDown() override {
        m_session.reset();
        g_bStopRequested = 0;
        iKyrFunction = 0;
        LinkTest::TearDown();
    }

    // Uses EXPECT because the ASSERT macros need a function that returns void. The settings follow
    // NewCase so that they apply to the case about to be measured: two iterations of 2^10 = 1024
    // samples.
    kyracquire::AcquireSession& Prepare(int model) {
        StartUnit(model);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        EXPECT_TRUE(m_session->Connect(m_unit->Path(), 0.1)) << m_session->Error();
        EXPECT_TRUE(m_session->NewCase(m_folder.File("SCOPE1"), 9));
        KyrDaq& daq = m_session->Daq();
        daq.NITER_MEAS = 2;
        daq.NSAM_POWER_OF_2 = 10;
        return *m_session;
    }

    // Counts whole-string matches, so a longer command that merely contains the text is not
    // counted.
    int Sent(const std::string& command) const {
        int count = 0;
        for (const std::string& c : m_unit->Commands())
            count += c == command;
        return count;
    }

    commontest::TempFolder m_folder{"oscilloscope"};
    std::unique_ptr<kyracquire::AcquireSession> m_session;
};

class OscilloscopeOfEachModel : public Oscilloscope, public ::testing::WithParamInterface<int> {};

TEST_P(OscilloscopeOfEachModel, RecordsWithTheSourceOffAndPlaysBack) {
    auto& session = Prepare(GetParam());
    // A fatal failure inside Prepare only leaves the function it occurred in, so the test has to
    // stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    KyrDaq& daq = session.Daq();
    g_VgfFileName.Set(m_folder.File("none.vgf"));  // a unit without its voltage-gain file
    // Takes the three probes of set B out of use, which is what lets the test expect no switch to
    // that set below.
    if (GetParam() == 2001)
        daq.PROBE_USED_FLAG[3] = daq.PROBE_USED_FLAG[4] = daq.PROBE_USED_FLAG[5] = 0;
    ASSERT_TRUE(session.Measure()) << daq.sRunErrorText;
    EXPECT_TRUE(MessageShown(std::string("Voltage Gain Calibration Data File Not Found.\n") +
                             "Please execute 'Voltage Gain Calibration' Command (file Menu)."))
        << "OK goes on with the factors as they are";
    EXPECT_EQ(Sent("SOURCE ON"), 0);
    EXPECT_EQ(Sent("CHARGE"), 0);
    if (GetParam() == 2001) {
        EXPECT_EQ(Sent("PROBE B"), 0) << "set B has no probe in use";
    }
    EXPECT_TRUE(Spoken("Measurement Completed"));
    // Polled rather than read once, since the monitor may report itself running only after Measure
    // has returned.
    EXPECT_TRUE(WaitUntil([] { return g_LinkMonitorRunning == 1; })) << "the link monitor runs again";
    // A copy, because playback forms its spectra in the same kind of buffer and the two are
    // compared at the end.
    const auto live = daq.vAutoPower;
    ASSERT_EQ(live[0].size(), static_cast<std::size_t>(daq.nBins)) << "every probe's spectrum was formed";
    const std::string raw = commontest::ReadBytes(daq.sFileAQ);
    // One file header, then a record header and a data block for each of the two iterations set in
    // Prepare.
    EXPECT_EQ(raw.size(),
              static_cast<std::size_t>(KyrDaq::kRawHeaderBytes +
                                       2 * (KyrDaq::kRawRecordHeaderBytes + daq.RawBlockBytes())));

    const std::string parameterFile = daq.sFileDT;
    ASSERT_TRUE(session.OpenCase(parameterFile));
    ASSERT_TRUE(session.PlayBack()) << session.Daq().sRunErrorText;
    // The tolerance is absolute near zero and relative for large values, so empty bins and strong
    // lines are both judged sensibly.
    for (int k = 0; k < 6; ++k)
        for (std::size_t b = 0; b < live[k].size(); ++b)
            EXPECT_NEAR(session.Daq().vAutoPower[k][b], live[k][b], 1e-9 * (1 + live[k][b]));
}

INSTANTIATE_TEST_SUITE_P(Models, OscilloscopeOfEachModel, ::testing::Values(2001, 3001, 4001));

TEST_F(Oscilloscope, AStoppedRunKeepsTheStoredRecords) {
    auto& session = Prepare(3001);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(session.Measure());
    KyrDaq& daq = session.Daq();
    // Taken before the second run, so that any byte the interrupted run writes to the raw file
    // shows up as a difference.
    const std::string stored = commontest::ReadBytes(daq.sFileAQ);
    ASSERT_TRUE(WaitUntil([] { return g_LinkMonitorRunning == 1 && g_KyrDetected == 1; }));
    daq.StartMeasurement();
    g_bStopRequested = 1;  // taken at the first stop check of the record
    // The run's result and error text are read only after the worker has finished.
    daq.WaitForWorker();
    EXPECT_EQ(daq.iRunResult, 0);
    EXPECT_EQ(daq.sRunErrorText, "Measurement Process Interrupted...");
    EXPECT_EQ(commontest::ReadBytes(daq.sFileAQ), stored);
}

// A stored iteration marked in the development options is read (the next one follows it) but not
// processed, in the oscilloscope's playback and in every other function's.
TEST_F(Oscilloscope, PlaybacksLeaveOutSkippedIterations) {
    StartUnit(3001);
    m_session = std::make_unique<kyracquire::AcquireSession>();
    ASSERT_TRUE(m_session->Connect(m_unit->Path(), 0.1)) << m_session->Error();
    // Prepare is not used because it fixes the function at 9; here the same steps run for the
    // oscilloscope and for one other function.
    for (int function : {9, 0}) {
        ASSERT_TRUE(m_session->NewCase(m_folder.File("SKIP" + std::to_string(function)), function));
        KyrDaq& daq = m_session->Daq();
        daq.NITER_MEAS = 3;
        daq.NITER_CAL = 1;
        g_VgfFileName.Set(m_folder.File("none.vgf"));
        ASSERT_TRUE(m_session->Measure()) << daq.sRunErrorText;
        // The views repaint once per processed iteration (and during the auto-calibration's
        // playback): a skipped iteration repaints once less.
        int repaints = 0;
        MeasurementHooks hooks = GetMeasurementHooks();
        // The callback holds a reference to the local counter, so it must be uninstalled before
        // the counter goes out of scope.
        hooks.redrawCaseViews = [&repaints](KyrDaq&) { ++repaints; };
        InstallMeasurementHooks(hooks);
        ASSERT_TRUE(m_session->PlayBack()) << daq.sRunErrorText;
        const int all = repaints;
        repaints = 0;
        g_SkipMeasurementSteps[1] = 1;
        // The result is kept and checked later, so that a failed playback cannot leave the test
        // with the global skip flag still set.
        const bool played = m_session->PlayBack();
        g_SkipMeasurementSteps[1] = 0;
        hooks.redrawCaseViews = nullptr;
        InstallMeasurementHooks(hooks);
        EXPECT_TRUE(played) << daq.sRunErrorText;
        // Compared with the full playback's count rather than a fixed number, because repaints
        // from the auto-calibration are included in both.
        EXPECT_EQ(repaints, all - 1) << "function " << function;
        EXPECT_EQ(daq.iLoopIteration, 3) << "every stored iteration counted, function " << function;
    }
}

TEST_F(Oscilloscope, DcOffsetNullingWritesTheOffsetFileAndGivesTheLinkBack) {
    Prepare(3001);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(StartLinkMonitor(), 1);
    KyrDaq daq;
    g_CaseSerialNumber = g_EnteredSerialNumber.load();
    ASSERT_EQ(daq.InitKyrDaq(), 1);
    daq.BuildCalibrationFileNames();
    // Read after the names are built, since that step follows from the serial number and unit set
    // up above.
    const std::string dco = g_DcoFileName.Get();
    ASSERT_EQ(daq.AutoDcOffsetNulling(), 1);
    EXPECT_TRUE(std::filesystem::exists(dco));
    EXPECT_EQ(g_LinkMonitorRunning, 1);
    EXPECT_EQ(g_LinkStatusState, 1);

    // With no unit detected the same call must refuse with 0 and show a message instead of
    // starting.
    g_KyrDetected = 0;
    EXPECT_EQ(daq.AutoDcOffsetNulling(), 0);
    EXPECT_TRUE(MessageShown(KyrNotDetectedText())) << "the refusal names the port and rates tried";
}

}  // namespace
