// Test-kit procedures of model 2001: DC offsets, channel gains, the phase of every gain step, the
// high-voltage source and the input dividers, measured against the Testing & Calibration unit.
// The procedures post their report lines (PostDaqStatus) to the gain calibration window; every
// failed check clears bTestPassed, and only a run in which all passed writes the calibration file.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/statustext.h"
#include "instrument/acquisitionflags.h"
#include "instrument/calibrationfilenames.h"
#include "instrument/casestate.h"
#include "instrument/kyrcom.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkglobals.h"
#include "instrument/linkhooks.h"
#include "instrument/linkmonitor.h"
#include "instrument/unitcommand.h"

using common::CFormat;

namespace {

constexpr double kDegrees = 57.29577951308;
// Eight gain steps for each of four signals: the current and three voltage channels, 8 * 4 = 32.
constexpr int kPhaseUnknowns = 32;

const char* PassFail(bool ok) {
    return ok ? "  (Pass)" : "  (Fail)";
}

}  // namespace

// Returns 0 and starts nothing while a procedure is running or when the number is neither 1 (the
// full test-kit run) nor 2 (the unloaded divider run). A return of 1 means only that the worker
// has started; the verdict comes later through bTestPassed and the posted lines.
int KyrDaq::StartTestKitThread(int procedure) {
    if (g_bBusy || (procedure != 1 && procedure != 2))
        return 0;
    // A finished worker stays joinable until it is joined, and assigning a new thread over a
    // joinable one ends the process through std::terminate.
    WaitForTestKitWorker();
    // Busy from the start, so that a second Continue cannot start another worker meanwhile.
    g_bBusy = 1;
    m_testKitWorker = std::thread([this, procedure] {
        if (procedure == 1)
            RunTestKitCalibration();
        else
            RunManualCalibration();
    });
    return 1;
}

// Does nothing when no worker was started or it has already been joined. It must not be called
// from the worker itself, since a thread cannot join itself. The worker captures this, so the
// object has to outlive it.
void KyrDaq::WaitForTestKitWorker() {
    if (m_testKitWorker.joinable())
        m_testKitWorker.join();
}

// Fires shots for the probe sets firstSet up to but not including endSet, and repeats them until
// the gains suit the signal. Path 0 selects the normal measuring path, 1 to 3 a CALPROBE path. A
// link failure or an abort returns 0 without touching bTestPassed; the calling procedure clears
// it.
int KyrDaq::TestAcquisition(int path, int firstSet, int endSet, int highVoltage) {
    if (!UnitCommand(CFormat("SAMPLES %d", nspchn), kSendWithRetries) || !SendSquareWave(dTestFrequency))
        return 0;
    if (!CheckAbort())
        return 0;
    if (!UnitCommand(path == 0 ? std::string("MEASURE") : CFormat("CALPROBE %d", path), kSendWithRetries))
        return 0;
    for (int pass = 0; pass < 8; ++pass) {
        // The peaks must start from zero in each pass, or a large reading at the previous gains
        // would still count after the gains have changed.
        iMaxVoltageCount = iMaxCurrentCount = 0;
        for (int set = firstSet; set < endSet; ++set) {
            if (!UnitCommand(set == 0 ? "PROBE A" : "PROBE B", kSendWithRetries) || !ChargeCapacitors())
                return 0;
            if (!ArmTestShot(highVoltage, 250))
                return 0;
            UnitCommand("RUN", kSendOnce);
            if (!UnitCommand("LOW VOLTAGE", kSendWithRetries))
                return 0;
            g_LinkStatusState = 2;
            for (int channel = 0; channel < 4; ++channel)
                if (!CheckAbort() || !DownloadChannel2001(channel, set, 1))
                    return 0;
        }
        // Zero from AdjustGains ends the loop with success, leaving the last shot's data for
        // RetrieveRawData. Any other value calls for a new shot, up to eight passes in all.
        if (!AdjustGains(0))
            return 1;
    }
    KyrMessageBox("Gain Adjustment Failed!");
    bTestPassed = 0;
    return 0;
}

// Takes one shot at the gains already set. Unlike TestAcquisition it never alters them, because
// the phase belongs to exactly this gain pair; a shot that peaks too high is repeated instead, ten
// attempts at most.
int KyrDaq::GainPairAcquisition() {
    if (!UnitCommand(CFormat("SAMPLES %d", nspchn), kSendWithRetries) || !SendSquareWave(PHASE_CAL_FREQ))
        return 0;
    if (!CheckAbort() || !UnitCommand("MEASURE", kSendWithRetries) ||
        !UnitCommand("PROBE A", kSendWithRetries))
        return 0;
    bool good = false;
    for (int attempt = 0; attempt < 10 && !good; ++attempt) {
        iMaxVoltageCount = iMaxCurrentCount = 0;
        g_LinkStatusState = 3;
        NotifySoundEffect(3);
        LinkWait(250);
        UnitCommand("RUN", kSendOnce);
        g_LinkStatusState = 2;
        for (int channel = 0; channel < 4; ++channel)
            if (!CheckAbort() || !DownloadChannel2001(channel, 0, 1))
                return 0;
        // Both peaks must stay at or below 32000 counts: 32000 is accepted, 32001 posts "R " and
        // leads to another shot.
        good = iMaxVoltageCount <= 32000 && iMaxCurrentCount <= 32000;
        if (!good) {
            SendRunCommands(4);
            PostDaqStatus("R ");
        }
    }
    if (!good)
        return 0;
    if (bTestVerbose) {
        // The tag shows the voltage gain first, then the current gain. In the short form the
        // counter puts twelve tags on a line: one after the line break, then eleven more while it
        // runs from 1 to 11.
        PostDaqStatus(CFormat("\r\nG%d%d:", iVoltageGain, iCurrentGain));
    } else if (++nGainTagsOnLine > 11) {
        nGainTagsOnLine = 0;
        PostDaqStatus(CFormat("\r\nG%d%d ", iVoltageGain, iCurrentGain));
    } else {
        PostDaqStatus(CFormat("G%d%d ", iVoltageGain, iCurrentGain));
    }
    return 1;
}

// Measures gain g against up to n gains just below it, in both orders, and then against itself.
// For n = 4 and g = 6, c runs from 2 to 5, giving (6,2), (2,6) and so on to (5,6), then (6,6):
// nine pairs. For g = 0 only (0,0) remains. These overlaps tie the offsets of different gains
// together for ProcessCalData6.
int KyrDaq::MeasureGainPairs(int n, int g) {
    const int k = std::min(n, g);
    int c = g - k;
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < k; ++i, ++c) {
        pairs.emplace_back(g, c);
        pairs.emplace_back(c, g);
    }
    pairs.emplace_back(g, g);
    for (const auto& [voltage, current] : pairs) {
        if (!SetVoltageGain(voltage) || !SetCurrentGain(current) || !GainPairAcquisition() ||
            !RetrieveRawData() || !EvaluatePhasePair())
            return 0;
    }
    return 1;
}

// Reports each offset beyond 5000 counts in either direction before giving the verdict, so one run
// shows them all. Returning bTestPassed makes a failure here stop the caller's chain.
int KyrDaq::TestDcOffsets() {
    for (int c = 0; c < 4; ++c) {
        for (int g = 0; g < kGainSteps; ++g) {
            const int offset = iDcOffset[static_cast<std::size_t>(g)][static_cast<std::size_t>(c)];
            if (std::abs(offset) > 5000) {
                PostDaqStatus(CFormat("\r\nChannel %d (gain=%d). DC-Offset too large: %d", c, g, offset));
                bTestPassed = 0;
            }
        }
    }
    PostDaqStatus(bTestPassed ? "\r\nDC-Offset test (Passed)" : "\r\nDC-Offset test failed!");
    return bTestPassed;
}

// Derives CAL_FACTOR, which the phase and divider evaluations use later, so it has to run before
// them. It returns 1 even when a limit is missed: the failure is carried by bTestPassed alone.
int KyrDaq::EvaluateGainTest() {
    const double current = WaveformRms(6);
    std::array<double, 3> volts{};
    bool voltsOk = true;
    std::string line = "\r\nRMS Voltage: ";
    for (int j = 0; j < 3; ++j) {
        volts[static_cast<std::size_t>(j)] = WaveformRms(j);
        voltsOk = voltsOk && volts[static_cast<std::size_t>(j)] >= 10.0;
        line += CFormat(" %.3f ", volts[static_cast<std::size_t>(j)]);
    }
    PostDaqStatus(line + "Volts" + (voltsOk ? " (Pass)" : " (Fail)"));
    const bool currentOk = current >= 1.0;
    PostDaqStatus(CFormat("\r\nRMS Current: %.3f Amperes", current) + (currentOk ? " (Pass)" : " (Fail)"));
    bool factorsOk = true;
    line = "\r\nCF:";
    for (int j = 0; j < 3; ++j) {
        const auto i = static_cast<std::size_t>(j);
        // The factor scales the measured voltage to the one expected from the current. If current
        // * dTestScaleB is 22 and the channel reads 20, the factor is 1.1, within the permitted
        // 0.3 of unity. A channel without voltage gets 0, which fails that check and avoids a
        // division by zero.
        CAL_FACTOR[i] = volts[i] > 0 ? current * dTestScaleB / volts[i] : 0.0;
        factorsOk = factorsOk && std::abs(CAL_FACTOR[i] - 1.0) <= 0.3;
        line += CFormat("  %.6f", CAL_FACTOR[i]);
    }
    PostDaqStatus(line + (factorsOk ? " (Pass)" : " (Fail)"));
    if (!voltsOk || !currentOk || !factorsOk)
        bTestPassed = 0;
    return 1;
}

// Stores one phase difference per voltage channel for the present gain pair, as input to
// ProcessCalData6. Only the phase is judged, at 10 degrees either way; the magnitude deviation is
// just printed, so a relative value of 1.02 appears as 2.0 percent.
int KyrDaq::EvaluatePhasePair() {
    const ToneMeasurement current = MeasureTone(6, PHASE_CAL_FREQ);
    PhaseMeasurement measurement;
    measurement.currentGain = iCurrentGain;
    measurement.voltageGain = iVoltageGain;
    double meanRms = 0;
    std::string magnitudes = " M:", phases = " P:";
    bool ok = true;
    for (int j = 0; j < 3; ++j) {
        const ToneMeasurement v = MeasureTone(j, PHASE_CAL_FREQ);
        meanRms += v.rms / 3.0;
        // Stored in radians as current minus voltage; the degrees printed below have the opposite
        // sign.
        measurement.phase[static_cast<std::size_t>(j)] = current.phase - v.phase;
        const double relative =
            current.magnitude > 0
                ? v.magnitude * CAL_FACTOR[static_cast<std::size_t>(j)] / (current.magnitude * dTestScaleB)
                : 0.0;
        const double degrees = (v.phase - current.phase) * kDegrees;
        ok = ok && std::abs(degrees) <= 10.0;
        magnitudes += CFormat("%.1f, ", (relative - 1.0) * 100.0);
        phases += CFormat("%.2f, ", degrees);
    }
    // Once the table is full, further pairs are still judged and printed but no longer enter the
    // solution.
    if (nPhaseMeasurements < kPhaseTableSize)
        phaseMeasurements[static_cast<std::size_t>(nPhaseMeasurements++)] = measurement;
    if (!ok)
        bTestPassed = 0;
    if (bTestVerbose)
        PostDaqStatus(CFormat(" %.2fV %.2fA.", meanRms, current.rms) + magnitudes + phases +
                      (ok ? "  (Pass)" : " (Fail)"));
    return 1;
}

// Splits the measured phase differences into one offset per signal and gain, and stores them in
// PHASE_COR. Each gain pair supplies three equations and one more is added: ten pairs give 31, too
// few for 32 unknowns, while eleven give 34.
int KyrDaq::ProcessCalData6() {
    const int equations = 3 * nPhaseMeasurements + 1;
    if (equations < kPhaseUnknowns) {
        KyrMessageBox("n_equ < n_var in ProcessCalData6");
        return 0;
    }
    std::vector<double> x;
    double residual = 0;
    if (!SolvePhaseOffsets(8, 8, kPhaseUnknowns, x, residual))
        return 0;
    // Unknowns 0-7 are the current's offsets by gain, 8-31 those of voltage channels 1 to 3.
    constexpr std::array<const char*, 4> kRows = {"\r\nC :", "\r\nV1:", "\r\nV2:", "\r\nV3:"};
    // PHASE_COR is indexed by waveform number, where the current is 6 and the voltages are 0 to 2,
    // whereas the solution puts the current first.
    constexpr std::array<std::size_t, 4> kTableRows = {6, 0, 1, 2};
    std::string report;
    for (std::size_t r = 0; r < 4; ++r) {
        report += kRows[r];
        bool ok = true;
        for (int g = 0; g < kGainSteps; ++g) {
            // Row r starts at unknown 8 * r, so r = 2 and g = 3 read x[19], the offset of V2 at
            // gain 3.
            const double value = x[8 * r + static_cast<std::size_t>(g)];
            PHASE_COR[kTableRows[r]][static_cast<std::size_t>(g)] = value;
            // The tolerance widens with the gain step, from 2.5 degrees at gain 0 to 1.7 * 7 + 2.5
            // = 14.4 degrees at gain 7.
            ok = ok && std::abs(value * kDegrees) <= 1.7 * g + 2.5;
            report += CFormat(" %.2f", value * kDegrees);
        }
        if (!ok)
            bTestPassed = 0;
        report += PassFail(ok);
    }
    PostDaqStatus(report + CFormat("\r\nMax Residual : %.3f Degrees", residual * kDegrees));
    return 1;
}

int KyrDaq::EvaluateHighVoltage() {
    const int saved = nspchn;
    nspchn = std::min(nspchn, 1024);  // the source sags over a long record: judge its start
    std::string line = "\r\n";
    bool ok = true;
    for (int j = 0; j < 3; ++j) {
        const double v = WaveformRms(j);
        ok = ok && v >= 22.0;
        line += CFormat(" %.2fV", v);
    }
    const double current = WaveformRms(6);
    // TestAcquisition sends nspchn to the unit as the sample count, so the full value must be back
    // before the divider shots that follow. An early return added above this line would leave them
    // shortened.
    nspchn = saved;
    ok = ok && current >= 2.5;
    if (!ok)
        bTestPassed = 0;
    PostDaqStatus(line + CFormat(" %.2fA.", current) + PassFail(ok));
    return 1;
}

// Compares the divider's output with the voltage applied to it. The divider shots use probe set 1,
// whose voltages are waveforms 3 to 5 and whose current is waveform 7. CAL_FACTOR must already
// hold the result of the gain test.
int KyrDaq::EvaluateDividerRatio(int channel, int loaded) {
    const int k = std::clamp(channel, 0, 2);
    const double v = WaveformRms(3 + k);
    const double current = WaveformRms(7);
    const double rp = dDividerShunt * dTestLoad / (dDividerShunt + dTestLoad);
    // The reading is taken across rp, the shunt and load in parallel, and scaled up to the whole
    // chain. With illustrative values of 100 for both, rp is 50; a series resistance of 150 then
    // multiplies the reading by (50 + 150) / 50 = 4, before dTestLoadScale.
    const double reference = current * (rp + dDividerSeries) * dTestLoadScale / rp;
    const double ratio = reference > 0 ? v * CAL_FACTOR[static_cast<std::size_t>(k)] / reference : 0.0;
    const bool ok = std::abs(ratio - (loaded ? 0.333 : 0.5)) <= 0.1;
    if (!ok)
        bTestPassed = 0;
    (loaded ? dLoadedRatio : dUnloadedRatio)[static_cast<std::size_t>(k)] = ratio;
    PostDaqStatus(CFormat("\r\nChannel %d: Ratio = %.5f", k, ratio) + PassFail(ok));
    return 1;
}

// Needs both ratios of every channel: the loaded ones come from RunTestKitMeasurements, the
// unloaded ones from RunManualCalibration, so it can only run at the end of the latter.
int KyrDaq::EvaluateDividers() {
    bool all = true;
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        double r1 = 0.0, r2 = 0.0;
        DividerResistances(dUnloadedRatio[i], dLoadedRatio[i], r1, r2);
        RV_SERIES[i] = r1;
        RV_SHUNT[i] = r2;
        // Each resistance may differ from its reference by 15 percent; a reference of 10000 ohms
        // accepts 8500 to 11500.
        const bool ok = std::isfinite(r1) && std::isfinite(r2) &&
                        std::abs(r1 - dRefResistanceA) <= 0.15 * dRefResistanceA &&
                        std::abs(r2 - dRefResistanceB) <= 0.15 * dRefResistanceB;
        all = all && ok;
        PostDaqStatus(CFormat("\r\nChannel %d: R1=%.0f, R2=%.0f Ohms", k, r1, r2) + PassFail(ok));
    }
    if (!all)
        bTestPassed = 0;
    // bTestPassed still carries the verdict of the first procedure, so good dividers alone do not
    // get the file written.
    if (all && bTestPassed && WriteCalData(g_CalFileName.Get()))
        PostDaqStatus(CFormat("\r\nUpdated File: %s", g_CalFileName.Get().c_str()));
    PostDaqStatus("\r\n");
    return 1;
}

// Runs the sections in order of dependence: offsets first, then the gain test that sets
// CAL_FACTOR, then the sections that use it. A zero from any step skips the rest.
int KyrDaq::RunTestKitMeasurements() {
    PostDaqStatus("-------- Gain Measurement ----------------------------------------------------");
    if (!InitKyrDaq() || !AllocateBuffers() || !ClearBuffers() || !GetDCOffset() || !TestDcOffsets() ||
        !SetVoltageGain(3) || !SetCurrentGain(4) || !TestAcquisition(0, 0, 1, 0) || !RetrieveRawData() ||
        !EvaluateGainTest())
        return 0;
    if (bTestPhase) {
        PostDaqStatus("\r\n-------- Phase Measurement -------------------------------------------");
        // Any value above 10 makes the first gain tag start a new line.
        nGainTagsOnLine = 100;
        iMaxVoltageCount = iMaxCurrentCount = 0;
        nPhaseMeasurements = 0;
        // Each gain from 0 to 7 serves once as the upper gain, which gives 1 + 3 + 5 + 7 + 4 * 9 =
        // 52 pairs. GainPairAcquisition does not charge the capacitors itself, so they are charged
        // here before each group.
        const bool measured = ChargeCapacitors() && MeasureGainPairs(4, 0) && MeasureGainPairs(4, 3) &&
                              MeasureGainPairs(4, 6) && ChargeCapacitors() && MeasureGainPairs(4, 1) &&
                              MeasureGainPairs(4, 4) && MeasureGainPairs(4, 7) && ChargeCapacitors() &&
                              MeasureGainPairs(4, 2) && MeasureGainPairs(4, 5);
        if (!measured || !ProcessCalData6() || !bTestPassed)
            return 0;
    } else {
        // Without a phase test, the rows that ProcessCalData6 would fill are zeroed, so
        // corrections from an earlier run cannot remain in use.
        for (std::size_t row : {0u, 1u, 2u, 6u})
            PHASE_COR[row].fill(0.0);
    }
    if (bTestHighVoltage) {
        PostDaqStatus("\r\n-------- High Voltage Test ----------------------------------------------------");
        if (!SetVoltageGain(2) || !SetCurrentGain(3) || !TestAcquisition(0, 0, 1, 1) || !RetrieveRawData() ||
            !EvaluateHighVoltage())
            return 0;
    }
    PostDaqStatus("\r\n----- Loaded Divider Measurement -----------------------------------------");
    if (!SetVoltageGain(1) || !SetCurrentGain(2))
        return 0;
    // Paths count from 1 and divider channels from 0. The range 1 to 2 takes probe set 1 alone.
    for (int path = 1; path <= 3; ++path)
        if (!TestAcquisition(path, 1, 2, 0) || !RetrieveRawData() || !EvaluateDividerRatio(path - 1, 1))
            return 0;
    return 1;
}

void KyrDaq::RunTestKitCalibration() {
    if (iCaseKyrUnitID != 2001 || iUserKyrUnitID != 2001) {
        KyrMessageBox(std::string("Specified KYR serial number does not correspond to a 2001 model.\r\n") +
                      "Please terminate program and specify correct serial number.");
        // StartTestKitThread has already set the busy flag, so this early exit must clear it too,
        // or no procedure could be started again.
        bTestPassed = 0;
        g_bBusy = 0;
        return;
    }
    bTestPassed = 1;
    g_bBusy = 1;
    g_bStopRequested = 0;
    g_bPauseRequested = 0;
    PostDaqStatus("CLEAR");
    StopLinkMonitor();
    g_LinkStatusState = 2;
    if (UnitCommand("RESET", kSendWithRetries)) {
        NSAM_POWER_OF_2 = 11;
        PHASE_CAL_FREQ = 512.0;
        dTestFrequency = 64.0;
        if (!RunTestKitMeasurements())
            bTestPassed = 0;
    } else {
        bTestPassed = 0;
    }
    // Reached after success and failure alike, so the link monitor always resumes. The busy flag
    // is cleared last, which keeps a new procedure from starting before that.
    g_LinkStatusState = 1;
    StartLinkMonitor();
    g_bBusy = 0;
}

// Second half of the calibration, run after RunTestKitCalibration. It neither sets bTestPassed to
// 1 nor resets the unit, because it builds on the verdict, the CAL_FACTOR values and the loaded
// ratios left by the first half.
void KyrDaq::RunManualCalibration() {
    g_bBusy = 1;
    g_bStopRequested = 0;
    g_bPauseRequested = 0;
    StopLinkMonitor();
    SetStatusText("Manual Calibration");
    g_LinkStatusState = 2;
    PostDaqStatus("\r\n-------- Unloaded Divider Measurement ------------------------------------");
    bool ok = SetVoltageGain(0) && SetCurrentGain(2);
    for (int path = 1; ok && path <= 3; ++path)
        ok = TestAcquisition(path, 1, 2, 0) && RetrieveRawData() && EvaluateDividerRatio(path - 1, 0);
    if (ok)
        EvaluateDividers();
    else
        bTestPassed = 0;
    g_LinkStatusState = 1;
    StartLinkMonitor();
    g_bBusy = 0;
}
