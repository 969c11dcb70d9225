// Test-kit calibration of models 3001 and 4001: a unit checked against the Testing & Calibration
// unit in stages that the operator starts one by one, each step marked in the calibration window
// and written into its detailed report. Limits that fail clear bTestPassed; only a run in which
// every limit passed writes the unit's calibration files.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/angleunits.h"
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
#include "instrument/measurementhooks.h"
#include "instrument/testkithost.h"
#include "instrument/unitcommand.h"
#include "numeric/pseudoinverse.h"

using common::CFormat;

namespace {

constexpr int kDcOffsetLimit = 5000;
constexpr double kLoadedRatio = 0.333;
constexpr double kUnloadedRatio = 0.5;
constexpr double kRatioTolerance = 0.1;
constexpr std::array<const char*, 3> kCtRangeNames = {"1 mV/A", "10 mV/A", "100 mV/A"};

const char* PassText(bool ok) {
    return ok ? " (PASSED)" : " (FAILED)";
}

/// The group letter and first channel of a step type (1 yellow probes 0-2, 2 blue probes 3-5).
bool GroupOf(int type, char& letter, int& first) {
    if (type != 1 && type != 2)
        return false;
    letter = type == 1 ? 'Y' : 'B';
    first = type == 1 ? 0 : 3;
    return true;
}

}  // namespace

// --- Shared pieces ---------------------------------------------------------------------------------

bool KyrDaq::StartGroupTest(int type, const char* error, const char* title, int& first) {
    char letter = 'Y';
    if (!GroupOf(type, letter, first)) {
        KyrMessageBox(error);
        return false;
    }
    TestKitMark(true, true);
    TestKitStatus(std::string(1, letter) + "-Probe " + title);
    return true;
}

bool KyrDaq::TestKitModel4001() const {
    return iCaseKyrUnitID == 4001;
}

void KyrDaq::TestKitReport(const std::string& text) {
    if (pTestKitHost != nullptr)
        pTestKitHost->AppendReport(text);
}

void KyrDaq::TestKitStatus(const std::string& text) {
    if (pTestKitHost != nullptr)
        pTestKitHost->SetStatusLine(text);
}

void KyrDaq::TestKitMark(bool running, bool ok) {
    if (pTestKitHost != nullptr)
        pTestKitHost->MarkStep(running, ok);
}

int KyrDaq::TestKitStopChecks() {
    if (pTestKitHost != nullptr && pTestKitHost->CheckInterrupted())
        return 0;
    return CheckAbort();
}

int KyrDaq::SendRunCommands(int count) {
    for (int i = 0; i < count; ++i) {
        LinkWait(100);
        UnitCommand("RUN", kSendOnce);
    }
    return 1;
}

int KyrDaq::SetTestGains(int voltage, int current) {
    if (TestKitModel4001())
        return 1;
    return SetVoltageGain(voltage) && SetCurrentGain(current);
}

double KyrDaq::WaveformRms(int channel) const {
    const auto& x = vTime[static_cast<std::size_t>(channel)];
    const std::size_t n = std::min(x.size(), static_cast<std::size_t>(std::max(nspchn, 0)));
    if (n == 0)
        return 0.0;
    double sum = 0;
    for (std::size_t k = 0; k < n; ++k)
        sum += x[k] * x[k];
    return std::sqrt(sum / static_cast<double>(n));
}

double KyrDaq::TestKitDividerRatio(int channel) const {
    const double rp = dDividerShunt * dTestLoad / (dDividerShunt + dTestLoad);
    const double reference = (rp + dDividerSeries) * dTestLoadScale / rp;
    const double current = WaveformRms(iCurrentChannel);
    return current > 0 ? WaveformRms(channel) / (current * reference) : 0.0;
}

KyrDaq::ToneMeasurement KyrDaq::MeasureTone(int channel, double frequency) const {
    ToneMeasurement tone;
    const int n = nspchn;
    const double dt = dDeltaT;
    if (n <= 0 || dt <= 0 || frequency <= 0)
        return tone;
    const double w = 6.283185308 * frequency * dt;
    const int period = std::max(1, static_cast<int>(1.0 / (dt * frequency) + 0.5));
    const int span = (n - 48) - ((n - 48) % period);
    if (span <= 0)
        return tone;
    const auto& x = vTime[static_cast<std::size_t>(channel)];
    if (static_cast<int>(x.size()) < n)
        return tone;
    double s2 = 0, c = 0, s = 0;
    for (int j = n - span; j < n; ++j) {
        const double weight = j == n - span || j == n - 1 ? 0.5 : 1.0;
        const double v = x[static_cast<std::size_t>(j)];
        s2 += weight * v * v;
        c += weight * v * std::cos(w * j);
        s += weight * v * std::sin(w * j);
    }
    s2 /= span, c /= span, s /= span;
    tone.rms = std::sqrt(s2);
    tone.magnitude = std::sqrt(c * c + s * s);
    tone.phase = std::atan2(-s, c);
    return tone;
}

int KyrDaq::SendSquareWave(double frequency) {
    const int n = static_cast<int>(SAMPLING_RATE / frequency);
    if (n <= 2)
        return 0;
    std::string reply;
    return UnitCommand(CFormat("SQUARE WAVE %d", static_cast<int>(SAMPLING_RATE / (n - 2) + 0.5)),
                       kSendWithRetries, &reply);
}

void KyrDaq::EndTestKitStage() {
    g_LinkStatusState = 1;
    StartLinkMonitor();
    g_bBusy = 0;
}

int KyrDaq::BeginTestKitStage() {
    if (pTestKitHost != nullptr)
        pTestKitHost->SetInstructions("", "", "");
    StopLinkMonitor();
    g_LinkStatusState = 2;
    return UnitCommand("RESET", kSendWithRetries);
}

int KyrDaq::BeginFirstTestKitStage(int powerOf2, bool init) {
    bTestPassed = 1;
    g_bBusy = 1;
    g_bStopRequested = 0;
    g_bPauseRequested = 0;
    bCtFileAllowed = 1;
    if (pTestKitHost != nullptr)
        pTestKitHost->ClearReport();
    if (!BeginTestKitStage())
        return 0;
    NSAM_POWER_OF_2 = powerOf2;
    PHASE_CAL_FREQ = 512.0;
    dTestFrequency = 64.0;
    if ((init && !InitKyrDaq()) || !AllocateBuffers() || !ClearBuffers())
        return 0;
    return CheckEnteredModel();
}

int KyrDaq::CheckEnteredModel() const {
    if (iCaseKyrUnitID == iUserKyrUnitID)
        return 1;
    KyrMessageBox(
        CFormat("Specified KYR serial number does not correspond to a %d model.\r\n", iUserKyrUnitID.load()) +
        "Please terminate program and specify correct serial number.");
    return 0;
}

int KyrDaq::RunTestKitSteps(std::initializer_list<int> steps, const std::function<int(int)>& step) {
    for (int s : steps) {
        if (pTestKitHost != nullptr)
            pTestKitHost->SetCurrentStep(s);
        if (!step(s))
            return 0;
    }
    return 1;
}

// --- Acquisitions ----------------------------------------------------------------------------------

int KyrDaq::TestCalAcquire_3001(int probeMode, int first, int end, int highVoltage) {
    const bool model4001 = TestKitModel4001();
    if (!UnitCommand(CFormat("SAMPLES %d", nspchn), kSendWithRetries) || !SendSquareWave(dTestFrequency))
        return 0;
    if (!TestKitStopChecks())
        return 0;
    if (probeMode == 1) {
        if (!UnitCommand("CALPROBE OFF", kSendWithRetries))
            return 0;
        for (int c = first; c < end; ++c)
            if (!UnitCommand(CFormat("CALPROBE %d", c), kSendWithRetries))
                return 0;
    } else if (!UnitCommand("MEASURE", kSendWithRetries)) {
        return 0;
    }
    std::fill(pRawBlock.begin(), pRawBlock.end(), std::int16_t{0});
    const int passes = model4001 ? 1 : 8;
    for (int pass = 0; pass < passes; ++pass) {
        if (!TestKitStopChecks())
            return 0;
        iMaxVoltageCount = iMaxCurrentCount = 0;
        if (!ChargeCapacitors())
            return 0;
        if (!ArmTestShot(highVoltage, 100))
            return 0;
        if (!UnitCommand("SOURCE ON", kSendWithRetries))
            return 0;
        UnitCommand("RUN", kSendOnce);
        UnitCommand("LOW VOLTAGE", kSendWithRetries);
        UnitCommand("SOURCE OFF", kSendWithRetries);
        g_LinkStatusState = 2;
        if (!DownloadTestChannels(first, end))
            return 0;
        if (model4001 || !AdjustGains(pass > 0 ? 1 : 0))
            return 1;
    }
    KyrMessageBox("Gain Adjustment Failed!");
    bTestPassed = 0;
    return 0;
}

int KyrDaq::TestCalAcquire_4001(int probeMode, int first, int end, int highVoltage) {
    return TestCalAcquire_3001(probeMode, first, end, highVoltage);
}

int KyrDaq::DownloadTestChannels(int first, int end) {
    std::vector<int> channels;
    for (int c = first; c < end; ++c)
        channels.push_back(c);
    channels.push_back(iCurrentChannel);
    for (int c : channels) {
        if (!TestKitStopChecks())
            return 0;
        const int ok = TestKitModel4001() ? DownloadChannel4001(c, 1) : DownloadChannel(c, 1);
        if (!ok)
            return 0;
    }
    return 1;
}

int KyrDaq::TestCalPhaseAcquire_3001(int first, int end) {
    if (!UnitCommand(CFormat("SAMPLES %d", nspchn), kSendWithRetries) || !SendSquareWave(PHASE_CAL_FREQ))
        return 0;
    if (!TestKitStopChecks() || !UnitCommand("MEASURE", kSendWithRetries))
        return 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        iMaxVoltageCount = iMaxCurrentCount = 0;
        g_LinkStatusState = 3;
        NotifySoundEffect(3);
        LinkWait(100);
        if (!UnitCommand("SOURCE ON", kSendWithRetries))
            return 0;
        UnitCommand("RUN", kSendOnce);
        g_LinkStatusState = 2;
        if (!DownloadTestChannels(first, end))
            return 0;
        if (iMaxVoltageCount <= iAdcHighLimit && iMaxCurrentCount <= iAdcHighLimit)
            return 1;
        NotifySoundEffect(1);
        SendRunCommands(4);
    }
    return 0;
}

int KyrDaq::TestCalPhaseAcquire_4001(int first, int end) {
    return TestCalPhaseAcquire_3001(first, end);
}

// --- Steps -----------------------------------------------------------------------------------------

int KyrDaq::TestCalDcOffset_3001() {
    const bool model4001 = TestKitModel4001();
    TestKitMark(true, true);
    TestKitStatus("Measuring DC Offset...");
    if (!GetDCOffset())
        return 0;
    bool ok = true;
    const int channels = std::min(nChannels, model4001 ? 8 : kChannels);
    for (int c = 0; c < channels; ++c) {
        if (model4001) {
            const int offset = std::abs(iDcOffset4001[static_cast<std::size_t>(c)]);
            if (offset > kDcOffsetLimit) {
                TestKitStatus(CFormat("\r\nChannel %d DC-Offset too large: %d", c, offset));
                ok = false;
            }
            continue;
        }
        for (int g = 0; g < 4; ++g) {
            const int offset = std::abs(iDcOffset[static_cast<std::size_t>(g)][static_cast<std::size_t>(c)]);
            if (offset > kDcOffsetLimit) {
                TestKitStatus(CFormat("\r\nChannel %d (gain=%d). DC-Offset too large: %d", c, g, offset));
                ok = false;
            }
        }
    }
    if (!ok)
        bTestPassed = 0;
    TestKitMark(false, ok);
    std::string report = "DC Offset Results\r\n-----------------\r\n Channel  ";
    for (int v = 1; v <= 6; ++v)
        report += CFormat("    V%d", v);
    report += "    CUR\r\n";
    if (model4001) {
        for (int c = 0; c < 8; ++c)
            report += CFormat(" %5d", iDcOffset4001[static_cast<std::size_t>(c)]);
        report += "\r\n";
    } else {
        for (int g = 0; g < 4; ++g) {
            report += CFormat(" Gain %.1f ", std::ldexp(1.0, g));
            for (int c = 0; c < nChannels; ++c)
                report +=
                    CFormat(" %5d", iDcOffset[static_cast<std::size_t>(g)][static_cast<std::size_t>(c)]);
            report += "\r\n";
        }
    }
    TestKitReport(report + "\r\n\r\n");
    return pTestKitHost != nullptr && pTestKitHost->CheckInterrupted() ? 0 : 1;
}

int KyrDaq::TestCalDcOffset_4001() {
    return TestCalDcOffset_3001();
}

int KyrDaq::TestCalHighVoltage_3001() {
    TestKitMark(true, true);
    TestKitStatus("High Voltage Test");
    if (!SetTestGains(2, 2) || !TestCalAcquire_3001(0, 0, 3, 1) || !RetrieveRawData()) {
        TestKitStatus("");
        return 0;
    }
    const double current = WaveformRms(iCurrentChannel);
    bool ok = current >= 1.0;
    std::string report = "HV Test Results\r\n----------------\r\n";
    for (int c = 0; c < 3; ++c) {
        const double v = WaveformRms(c);
        ok = ok && v >= 20.0;
        report += CFormat(" %.2fV", v);
    }
    if (!ok)
        bTestPassed = 0;
    TestKitMark(false, ok);
    TestKitReport(report + CFormat(" %.2fA.", current) + PassText(ok) + "\r\n\r\n");
    return 1;
}

int KyrDaq::TestCalHighVoltage_4001() {
    return TestCalHighVoltage_3001();
}

int KyrDaq::TestCalGain_3001(int type) {
    const bool model4001 = TestKitModel4001();
    int first = 0;
    if (!StartGroupTest(type,
                        model4001 ? "Error in KyrDaq::TestCalGain_4001" : "Error in KyrDaq::TestCalGain_3001",
                        "Gain Measurement", first))
        return 0;
    if (!SetTestGains(2, 3) || !TestCalAcquire_3001(0, first, first + 3, 0) || !RetrieveRawData()) {
        TestKitStatus("");
        return 0;
    }
    const double current = WaveformRms(iCurrentChannel);
    bool gainOk = true;
    bool levelOk = current >= 1.0;
    std::array<double, 3> volts{};
    for (int k = 0; k < 3; ++k) {
        const int c = first + k;
        volts[static_cast<std::size_t>(k)] = WaveformRms(c);
        const double v = volts[static_cast<std::size_t>(k)];
        CAL_FACTOR[static_cast<std::size_t>(c)] = v > 0 ? current * dTestScaleB / v : 0.0;
        gainOk = gainOk && std::abs(CAL_FACTOR[static_cast<std::size_t>(c)] - 1.0) <= 0.3;
        levelOk = levelOk && v >= 10.0;
    }
    levelOk = levelOk && gainOk;
    if (!gainOk)
        bTestPassed = 0;
    const std::string gains = model4001 ? "" : CFormat(" Gains : V%d I%d \r\n", iVoltageGain, iCurrentGain);
    std::string report = "Gain Test Results\r\n-----------------\r\n" + gains;
    for (int k = 0; k < 3; ++k)
        report += CFormat(" CF%d = %.4f", first + k + 1, CAL_FACTOR[static_cast<std::size_t>(first + k)]);
    report += std::string(PassText(gainOk)) + "\r\n\r\n";
    report += "RMS Test Results\r\n----------------\r\n" + gains;
    for (int k = 0; k < 3; ++k)
        report += CFormat(" Ch%d = %.2f V", first + k + 1, volts[static_cast<std::size_t>(k)]);
    report += CFormat(" Ch%d = %.2f A", iCurrentChannel + 1, current);
    report += std::string(PassText(levelOk)) + "\r\n\r\n";
    TestKitReport(report);
    TestKitMark(false, levelOk);
    return 1;
}

int KyrDaq::TestCalGain_4001(int type) {
    return TestCalGain_3001(type);
}

int KyrDaq::TestCalLoad_3001(int type) {
    int first = 0;
    if (!StartGroupTest(
            type,
            TestKitModel4001() ? "Error in KyrDaq::TestCalLoad_4001" : "Error in KyrDaq::TestCalLoad_3001",
            "Loaded Divider Test", first))
        return 0;
    bool ok = true;
    std::string report = "Loaded Test Results\r\n-------------------\r\n";
    for (int c = first; c < first + 3; ++c) {
        if (!SetTestGains(0, 2) || !TestCalAcquire_3001(1, c, c + 1, 0) || !RetrieveRawData()) {
            TestKitStatus("");
            return 0;
        }
        const double ratio = TestKitDividerRatio(c);
        dLoadedRatio[static_cast<std::size_t>(c)] = ratio;
        ok = ok && std::abs(ratio - kLoadedRatio) <= kRatioTolerance;
        report += CFormat(" CF%d = %.4f ", c + 1, ratio);
    }
    if (!ok)
        bTestPassed = 0;
    TestKitMark(false, ok);
    TestKitReport(report + PassText(ok) + "\r\n\r\n");
    return 1;
}

int KyrDaq::TestCalLoad_4001(int type) {
    return TestCalLoad_3001(type);
}

int KyrDaq::TestCalDivider_3001(int type) {
    int first = 0;
    if (!StartGroupTest(type, "Error in KyrDaq::TestCalDivider_3001", "Phase Test", first))
        return 0;
    iMaxVoltageCount = iMaxCurrentCount = 0;
    nPhaseMeasurements = 0;
    nPhaseGainSpread = 4;
    nPhaseGains = 4;
    TestKitReport("Phase Test Results\r\n------------------\r\n");
    const int end = first + 3;
    const bool done = ChargeCapacitors() && TestCalGainPairs_3001(0, first, end) &&
                      TestCalGainPairs_3001(2, first, end) && ChargeCapacitors() &&
                      TestCalGainPairs_3001(1, first, end) && TestCalGainPairs_3001(3, first, end) &&
                      TestCalPhaseC_3001(first, end);
    if (!done) {
        TestKitStatus("");
        return 0;
    }
    return 1;
}

int KyrDaq::TestCalGainPairs_3001(int top, int first, int end) {
    int d = std::min(nPhaseGainSpread, top);
    int e = top - d;
    std::vector<std::pair<int, int>> pairs;
    for (; d > 0; --d, ++e) {
        pairs.emplace_back(top, e);
        pairs.emplace_back(e, top);
    }
    pairs.emplace_back(top, top);
    for (const auto& [voltage, current] : pairs) {
        TestKitReport(CFormat(" Gains : V%d I%d \r\n", voltage, current));
        if (!SetVoltageGain(voltage) || !SetCurrentGain(current) || !TestCalPhaseAcquire_3001(first, end) ||
            !RetrieveRawData() || !TestCalPhaseB_3001(first, end))
            return 0;
    }
    return 1;
}

int KyrDaq::EvaluatePhaseGroup(int first, int end, std::array<double, 3>& differences) {
    if (end - first != 3)
        return -1;
    const ToneMeasurement current = MeasureTone(iCurrentChannel, PHASE_CAL_FREQ);
    bool ok = true;
    std::string magnitudes, phases;
    double meanRms = 0;
    for (int k = 0; k < 3; ++k) {
        const ToneMeasurement v = MeasureTone(first + k, PHASE_CAL_FREQ);
        meanRms += v.rms / 3.0;
        differences[static_cast<std::size_t>(k)] = current.phase - v.phase;
        const double relative = current.magnitude > 0 ? v.magnitude / (current.magnitude * dTestScaleB) : 0.0;
        const double degrees = (v.phase - current.phase) * 57.29577951308;
        ok = ok && std::abs(1.0 - relative) <= 0.1 && std::abs(degrees) <= 10.0;
        magnitudes += CFormat("%5.1f, ", 100.0 * (relative - 1.0));
        phases += CFormat("%5.2f, ", degrees);
    }
    TestKitReport(CFormat(" %.2fV %.2fA ", meanRms, current.rms) + "\r\n % Magnt-Error: " + magnitudes +
                  PassText(ok) + "\r\n % Phase-Error: " + phases + PassText(ok) + "\r\n");
    return ok ? 1 : 0;
}

int KyrDaq::TestCalPhaseB_3001(int first, int end) {
    std::array<double, 3> differences{};
    const int ok = EvaluatePhaseGroup(first, end, differences);
    if (ok < 0) {
        KyrMessageBox("Error in TestCalPhaseB_3001");
        return 0;
    }
    if (nPhaseMeasurements < kPhaseTableSize) {
        PhaseMeasurement& m = phaseMeasurements[static_cast<std::size_t>(nPhaseMeasurements++)];
        m.currentGain = iCurrentGain;
        m.voltageGain = iVoltageGain;
        m.phase = differences;
    }
    if (!ok) {
        bTestPassed = 0;
        TestKitMark(false, false);
    }
    return 1;
}

bool KyrDaq::SolveLeastSquares(const std::vector<std::vector<double>>& a, const std::vector<double>& rhs,
                               std::vector<double>& x, double& residual) {
    const int equations = static_cast<int>(a.size());
    const int variables = equations > 0 ? static_cast<int>(a.front().size()) : 0;
    std::vector<std::vector<double>> rowsCopy = a;
    std::vector<double*> rows;
    for (auto& line : rowsCopy)
        rows.push_back(line.data());
    std::vector<std::vector<double>> p(static_cast<std::size_t>(variables),
                                       std::vector<double>(static_cast<std::size_t>(equations), 0.0));
    std::vector<double*> prows;
    for (auto& line : p)
        prows.push_back(line.data());
    if (variables == 0 || !PseudoInverse(rows.data(), nullptr, prows.data(), equations, variables))
        return false;
    x.assign(static_cast<std::size_t>(variables), 0.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = 0; j < rhs.size(); ++j)
            x[i] += p[i][j] * rhs[j];
    residual = 0;
    for (std::size_t j = 0; j < a.size(); ++j) {
        double ax = 0;
        for (std::size_t i = 0; i < x.size(); ++i)
            ax += a[j][i] * x[i];
        residual = std::max(residual, std::abs(rhs[j] - ax));
    }
    return true;
}

bool KyrDaq::SolvePhaseOffsets(int gains, int stride, int unknowns, std::vector<double>& x,
                               double& residual) {
    const int equations = 3 * nPhaseMeasurements + 1;
    std::vector<std::vector<double>> a(static_cast<std::size_t>(equations),
                                       std::vector<double>(static_cast<std::size_t>(unknowns), 0.0));
    std::vector<double> rhs(static_cast<std::size_t>(equations), 0.0);
    int row = 0;
    for (int r = 0; r < nPhaseMeasurements; ++r) {
        const PhaseMeasurement& m = phaseMeasurements[static_cast<std::size_t>(r)];
        for (int k = 0; k < 3; ++k, ++row) {
            auto& line = a[static_cast<std::size_t>(row)];
            line[static_cast<std::size_t>(std::clamp(m.currentGain, 0, gains - 1))] -= 1.0;
            line[static_cast<std::size_t>(stride * (k + 1) + std::clamp(m.voltageGain, 0, gains - 1))] += 1.0;
            rhs[static_cast<std::size_t>(row)] = m.phase[static_cast<std::size_t>(k)];
        }
    }
    for (int k = 0; k < 3; ++k)
        a[static_cast<std::size_t>(row)][static_cast<std::size_t>(stride * (k + 1))] = 1.0;
    rhs[static_cast<std::size_t>(row)] = 3.0 * PHASE_CAL_FREQ / 50000.0;
    residual = 0;
    if (SolveLeastSquares(a, rhs, x, residual))
        return true;
    KyrMessageBox("Singularity in Phase Estimation");
    bTestPassed = 0;
    return false;
}

void KyrDaq::DividerResistances(double unloaded, double loaded, double& series, double& shunt) const {
    const double ku = unloaded, kl = loaded;
    series = ku > 0 && kl > 0 ? (ku - kl) * dTestSeriesR / (ku * kl) : 0.0;
    const double parallel = ku < 1 ? ku * series / (1.0 - ku) : 0.0;
    shunt = dAdcInputResistance != parallel
                ? dAdcInputResistance * parallel / (dAdcInputResistance - parallel)
                : 0.0;
}

int KyrDaq::ArmTestShot(bool highVoltage, int settleMs) {
    if (highVoltage) {
        if (!UnitCommand("HI VOLTAGE", kSendWithRetries))
            return 0;
        LinkWait(settleMs);
    }
    g_LinkStatusState = 3;
    NotifySoundEffect(3);
    LinkWait(settleMs);
    return 1;
}

int KyrDaq::TestCalPhaseC_3001(int first, int end) {
    const int gains = nPhaseGains;
    const int variables = 4 * gains;
    const int equations = 3 * nPhaseMeasurements + 1;
    if (end - first != 3 || equations < variables) {
        KyrMessageBox("n_equ < n_var in TestCalPhaseC_3001");
        return 0;
    }
    std::vector<double> x;
    double residual = 0;
    if (!SolvePhaseOffsets(gains, 4, variables, x, residual))
        return 0;
    bool ok = true;
    std::string report = "Phase Correction Angles (degreees)\r\n----------------------------------\r\n";
    for (int g = 0; g < gains; ++g) {
        const auto column = static_cast<std::size_t>(g);
        const double limit = 2.5 + 1.7 * g;
        PHASE_COR[6][column] = x[column];
        ok = ok && std::abs(x[column] * kDegreesPerRadian) <= limit;
        report += CFormat("\r\n C:%.2fD", x[column] * kDegreesPerRadian);
        for (int k = 0; k < 3; ++k) {
            const double value = x[static_cast<std::size_t>(4 * (k + 1) + g)];
            PHASE_COR[static_cast<std::size_t>(first + k)][column] = value;
            ok = ok && std::abs(value * kDegreesPerRadian) <= limit;
            report += CFormat(" V%d:%.2fD", first + k, value * kDegreesPerRadian);
        }
    }
    TestKitMark(false, ok);
    report += PassText(ok);
    report += CFormat("\r\nMax Residual : %.3f Degrees\r\n\r\n", residual * kDegreesPerRadian);
    TestKitReport(report);
    return ok ? 1 : 0;
}

int KyrDaq::TestCalPhaseB_4001(int type) {
    int first = 0;
    if (!StartGroupTest(type, "Error in KyrDaq::TestCalDivider_4001", "Phase Test", first))
        return 0;
    iMaxVoltageCount = iMaxCurrentCount = 0;
    TestKitReport("Phase Test Results\r\n------------------\r\n");
    if (!ChargeCapacitors() || !TestCalPhaseAcquire_4001(first, first + 3) || !RetrieveRawData()) {
        TestKitStatus("");
        return 0;
    }
    std::array<double, 3> differences{};
    const int ok = EvaluatePhaseGroup(first, first + 3, differences);
    if (ok < 0) {
        KyrMessageBox("Error in TestCalPhaseB_4001");
        return 0;
    }
    for (int k = 0; k < 3; ++k)
        dPhaseCor4001[static_cast<std::size_t>(first + k)] = differences[static_cast<std::size_t>(k)];
    if (!ok)
        bTestPassed = 0;
    TestKitMark(false, ok != 0);
    return 1;
}

int KyrDaq::TestCalUnloaded_3001() {
    TestKitMark(true, true);
    TestKitStatus("Y&B-Probe Unloaded Divider Test");
    if (!SetTestGains(0, 2) || !TestCalAcquire_3001(1, 0, 6, 0) || !RetrieveRawData()) {
        TestKitStatus("");
        return 0;
    }
    bool ok = true;
    std::string report = "Unloaded Test Results\r\n---------------------\r\n";
    for (int c = 0; c < 6; ++c) {
        const double ratio = TestKitDividerRatio(c);
        dUnloadedRatio[static_cast<std::size_t>(c)] = ratio;
        ok = ok && std::abs(ratio - kUnloadedRatio) <= kRatioTolerance;
        report += CFormat(" CF%d = %.4f ", c + 1, ratio);
    }
    if (!ok)
        bTestPassed = 0;
    report += ok ? " (PASSED)\r\n" : " (FAILED)\r\n";
    for (int c = 0; c < nVoltageChannels && c < 6; ++c) {
        const auto i = static_cast<std::size_t>(c);
        double r1 = 0.0, r2 = 0.0;
        DividerResistances(dUnloadedRatio[i], dLoadedRatio[i], r1, r2);
        // A divider that measured nonsense must not reach the calibration file.
        if (!std::isfinite(r1) || !std::isfinite(r2) || r1 <= 0 || r2 <= 0) {
            bTestPassed = 0;
            ok = false;
        }
        RV_SERIES[i] = r1;
        RV_SHUNT[i] = r2;
        report += CFormat("\r\nChannel %d: R1=%.0f, R2=%.0f Ohms", c, r1, r2);
    }
    if (bTestPassed && WriteCalData(g_CalFileName.Get()))
        report += CFormat("\r\n\r\nUpdated File: %s", g_CalFileName.Get().c_str());
    TestKitMark(false, ok);
    TestKitReport(report);
    return 1;
}

int KyrDaq::TestCalUnloaded_4001() {
    return TestCalUnloaded_3001();
}

// --- External CT (model 4001) ----------------------------------------------------------------------

int KyrDaq::TestCalCtMeasurement_4001() {
    LinkWait(300);
    g_LinkStatusState = 2;
    SOURCE_WAVEFORM = 2;
    calibr_mode = -1;
    bool ok = AllocateBuffers() && ClearBuffers();
    iIteration = 0;
    while (ok && iIteration < 10) {
        ShowCoordinates(CFormat("Measurement %d of %d.", iIteration + 1, NITER_MEAS));
        ok = DataAcquisition() && RetrieveRawData() && FilterRawWaveforms() && ApplyWindowFunction() &&
             ComputeTransferFunctions() && UseUncorrectedTransfer() && DataReduction(7, 8);
        if (!ok)
            break;
        if (const auto redraw = GetMeasurementHooks().redrawCaseViews)
            redraw(*this);
        if (pTestKitHost != nullptr && pTestKitHost->CheckInterrupted()) {
            ok = false;
            break;
        }
        ++iIteration;
    }
    UnitCommand("RESET", kSendWithRetries);
    SetStatusText(ok ? "" : "Measurement Process Interrupted...");
    return ok ? 1 : 0;
}

int KyrDaq::TestCalExternalCt_4001(int range) {
    range = std::clamp(range, 0, 2);
    TestKitMark(true, true);
    TestKitStatus("External Current Transformer Test");
    EXTERNAL_CT_GAIN_CODE = range;
    if (!TestCalCtMeasurement_4001()) {
        TestKitStatus("");
        return 0;
    }
    const auto r = static_cast<std::size_t>(range);
    const int bins = std::max(nBins, 0);
    vCtCalFreq[r].assign(static_cast<std::size_t>(bins), 0.0);
    vCtCalValue[r].assign(static_cast<std::size_t>(bins), Complex(0.0, 0.0));
    const auto& transfer = vTransfer[static_cast<std::size_t>(iCtChannel)];
    double magnitude = 0, phase = 0;
    bool finite = bins > 0;
    for (int i = 0; i < bins; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const Complex h = k < transfer.size() ? transfer[k] : Complex(0.0, 0.0);
        // std::complex division scales its operands, so a tiny H does not overflow on the way.
        const Complex c = std::isfinite(h.real()) && std::isfinite(h.imag()) && std::abs(h) > 0
                              ? Complex(1.0, 0.0) / h
                              : Complex(std::nan(""), std::nan(""));
        vCtCalFreq[r][k] = i * dDeltaF;
        vCtCalValue[r][k] = c;
        finite = finite && std::isfinite(c.real()) && std::isfinite(c.imag());
        magnitude += std::abs(c);
        phase += std::abs(std::arg(c));
    }
    if (bins > 0) {
        magnitude /= bins;
        phase = phase / bins * kDegreesPerRadian;
    }
    const bool magnitudeOk = finite && std::abs(magnitude - 1.0) <= 2.0;
    const bool phaseOk = finite && std::abs(phase) <= 20.0;
    const bool ok = magnitudeOk && phaseOk;
    std::string report = "External CT Test Results\r\n------------------------\r\n";
    report += CFormat("Average Magnitude Correction at %s: %.4f, ", kCtRangeNames[r], magnitude) +
              (magnitudeOk ? "(PASSED)\r\n" : "(FAILED)\r\n");
    report += CFormat("Average Phase Correction at %s: %.4f Degrees, ", kCtRangeNames[r], phase) +
              (phaseOk ? "(PASSED)\r\n" : "(FAILED)\r\n");
    if (!ok) {
        bTestPassed = 0;
        bCtFileAllowed = 0;
    }
    if (range == 2) {
        // A CT that failed a range, or whose correction is not a number, must not replace the
        // unit's CT calibration: the measurement would correct every later case with it.
        if (bCtFileAllowed && WriteCTCalData())
            report += CFormat("\r\nUpdated File: %s", g_CtCalFileName.Get().c_str());
        else
            report += "\r\nCT Calibration File Not Updated: a range failed its limits.\r\n";
    }
    TestKitMark(false, ok);
    TestKitReport(report);
    return 1;
}

// --- Stages ----------------------------------------------------------------------------------------

void KyrDaq::TestKitStage1(int powerOf2, bool init) {
    // Set up by BeginFirstTestKitStage: the step routines serve both models.
    if (BeginFirstTestKitStage(powerOf2, init) && RunTestKitSteps({0, 1, 2, 3, 4}, [this](int s) {
            switch (s) {
                case 0:
                    return TestCalDcOffset_3001();
                case 1:
                    return TestCalHighVoltage_3001();
                case 2:
                    return TestCalGain_3001(1);
                case 3:
                    return TestKitModel4001() ? TestCalPhaseB_4001(1) : TestCalDivider_3001(1);
                default:
                    return TestCalLoad_3001(2);
            }
        })) {
        FinishTestKitStage("(1)  Reverse Yellow & Blue Probe Connections (as shown)",
                           "(2)  Click on the Continue Button", 2, 0b101);
    }
    EndTestKitStage();
}

void KyrDaq::TestKitStage2() {
    if (BeginTestKitStage() && RunTestKitSteps({5, 6, 7}, [this](int s) {
            if (s == 5)
                return TestCalGain_3001(2);
            if (s == 6)
                return TestKitModel4001() ? TestCalPhaseB_4001(2) : TestCalDivider_3001(2);
            return TestCalLoad_3001(1);
        })) {
        FinishTestKitStage("(1)  Remove Yellow & Blue Probe Connections (as shown)",
                           "(2)  Click on the Continue Button", 3, 0b001);
    }
    EndTestKitStage();
}

void KyrDaq::TestKitStage1_3001() {
    TestKitStage1(10, true);
}

void KyrDaq::TestKitStage2_3001() {
    TestKitStage2();
}

void KyrDaq::TestKitStage3_3001() {
    if (BeginTestKitStage() && RunTestKitSteps({8}, [this](int) { return TestCalUnloaded_3001(); }))
        FinishLastTestKitStage(0);
    EndTestKitStage();
}

void KyrDaq::FinishTestKitStage(const std::string& first, const std::string& second, int nextStage,
                                unsigned groups) {
    if (pTestKitHost == nullptr)
        return;
    pTestKitHost->SetInstructions(first, second, "");
    pTestKitHost->StageCompleted(nextStage, groups);
}

void KyrDaq::FinishLastTestKitStage(unsigned groups) {
    if (pTestKitHost == nullptr)
        return;
    pTestKitHost->SetInstructions("-  Calibration Completed.", "-  Click on the Close button to exit.", "");
    pTestKitHost->SetStatusLine(bTestPassed ? "Calibration Completed Successfully" : "Calibration Failed...");
    pTestKitHost->StageCompleted(0, groups);
}

void KyrDaq::TestKitStage1_4001() {
    TestKitStage1(11, false);  // the window's Continue has set the unit up already
}

void KyrDaq::TestKitStage2_4001() {
    TestKitStage2();
}

void KyrDaq::TestKitStage3_4001() {
    if (BeginTestKitStage() && RunTestKitSteps({8}, [this](int) { return TestCalUnloaded_4001(); }))
        FinishTestKitStage("(1)  Set External CT Gain to 1000 A Range: 1 mV/A",
                           "(2)  Click on the Continue Button", 4, 0b001);
    EndTestKitStage();
}

void KyrDaq::TestKitCtStage_4001(int range) {
    if (BeginTestKitStage() &&
        RunTestKitSteps({9}, [this, range](int) { return TestCalExternalCt_4001(range); })) {
        if (range == 0)
            FinishTestKitStage("(1)  Set External CT Gain to 100 A Range: 10 mV/A",
                               "(2)  Click on the Continue Button", 5, 0b001);
        else if (range == 1)
            FinishTestKitStage("(1)  Set External CT Gain to 10 A Range: 100 mV/A",
                               "(2)  Click on the Continue Button", 6, 0b001);
        else
            FinishLastTestKitStage(0);
    }
    EndTestKitStage();
}

void KyrDaq::TestKitStage4_4001() {
    TestKitCtStage_4001(0);
}
void KyrDaq::TestKitStage5_4001() {
    TestKitCtStage_4001(1);
}
void KyrDaq::TestKitStage6_4001() {
    TestKitCtStage_4001(2);
}
