// The voltage gain calibration of the oscilloscope function: a signal generator of 3.00 V rms on
// every voltage input, one oscilloscope record, and per channel the factor that brings its reading
// to 3 V. The unit's voltage gain file changes only when every factor is plausible.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/statustext.h"
#include "instrument/acquisitionflags.h"
#include "instrument/calibrationfilenames.h"
#include "instrument/calibrationhost.h"
#include "instrument/casestate.h"
#include "instrument/kyrcom.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkglobals.h"
#include "instrument/linkhooks.h"
#include "instrument/linkmonitor.h"
#include "instrument/unitcommand.h"

using common::CFormat;

namespace {

constexpr double kGeneratorVoltsRms = 3.0;
constexpr double kFactorTolerance = 0.5;  ///< a factor passes within 1 +- this (exclusive)
constexpr int kScopeGainPowerOf2 = 12;

/// The RMS of the deviations from the mean of the first `n` samples (0 without samples).
double AcRms(const std::vector<double>& x, int n) {
    const auto count = std::min(x.size(), static_cast<std::size_t>(std::max(n, 0)));
    if (count == 0)
        return 0.0;
    double mean = 0;
    for (std::size_t k = 0; k < count; ++k)
        mean += x[k];
    mean /= static_cast<double>(count);
    double sum = 0;
    for (std::size_t k = 0; k < count; ++k)
        sum += (x[k] - mean) * (x[k] - mean);
    return std::sqrt(sum / static_cast<double>(count));
}

}  // namespace

void KyrDaq::ScopeGainCalibration() {
    CalibrationHost* host = pScopeGainCal;
    const auto status = [host](const std::string& text) {
        if (host != nullptr)
            host->SetStatusLine(text);
    };
    const auto report = [host](const std::string& text) {
        if (host != nullptr)
            host->AppendReport(text);
    };
    // The window's Stop: consumed here, it says "Calibration Interrupted..." itself.
    const auto stopped = [host] { return host != nullptr && host->CheckInterrupted(); };

    bTestPassed = 1;
    g_bBusy = 1;
    g_bStopRequested = 0;
    g_bPauseRequested = 0;
    if (host != nullptr) {
        host->ClearReport();
        host->SetInstructions("", "", "");
    }
    StopLinkMonitor();
    g_LinkStatusState = 2;

    const auto run = [&]() -> bool {
        if (!UnitCommand("RESET", kSendWithRetries)) {
            status("Error");
            return false;
        }
        NSAM_POWER_OF_2 = kScopeGainPowerOf2;
        if (!InitKyrDaq() || !AllocateBuffers() || !ClearBuffers()) {
            status("Error");
            return false;
        }
        if (!CheckEnteredModel())
            return false;
        status("Acquiring Data...");
        const int model = iCaseKyrUnitID;
        for (int k = 0; k < 6; ++k)
            PROBE_USED_FLAG[static_cast<std::size_t>(k)] = k < 3 || model != 2001 ? 1 : 0;
        if (stopped())
            return false;
        const bool acquired = (model == 4001 || (SetVoltageGain(0) && SetCurrentGain(0))) &&
                              OscilloscopeDataAcquisition() && RetrieveRawData();
        // A stop ends the acquisition through the global flag; whatever was recorded is not used.
        if (stopped())
            return false;
        if (!acquired) {
            status("Error");
            return false;
        }

        // Model 2001 records its three channels once; its blue probes read through the same ones.
        std::array<double, 6> rms{};
        const int measured = model == 2001 ? 3 : 6;
        for (int k = 0; k < 6; ++k)
            rms[static_cast<std::size_t>(k)] = AcRms(vTime[static_cast<std::size_t>(k % measured)], nspchn);
        report("Gain Test Results\r\n");
        report("-----------------\r\n");
        report(CFormat(" Gains Calibration Factors : V%d I%d \r\n", iVoltageGain, iCurrentGain));
        for (int k = 0; k < 6; ++k) {
            const double r = rms[static_cast<std::size_t>(k)];
            // A dead channel has no finite factor and fails its limit.
            const double factor = r > 0 ? kGeneratorVoltsRms / r : std::numeric_limits<double>::infinity();
            dChannelFactor[static_cast<std::size_t>(k)] = factor;
            const std::string line = CFormat(" Chan %d - Factor = %.6f", k + 1, factor);
            if (k >= measured) {
                // Not measured: the copy passes or fails with the channel it repeats.
                report(line + CFormat(" (copy of Chan %d)\r\n", k % measured + 1));
                continue;
            }
            const bool ok = std::abs(factor - 1.0) < kFactorTolerance;
            if (!ok)
                bTestPassed = 0;
            report(line + (ok ? " (PASSED)\r\n" : " (FAILED)\r\n"));
        }
        if (bTestPassed) {
            // A file that could not be written is no completed calibration.
            if (WriteVoltageGainFile())
                report(CFormat("\r\nUpdated Calibration File: %s", g_VgfFileName.Get().c_str()));
            else
                bTestPassed = 0;
        }
        const bool passed = bTestPassed != 0;
        status(passed ? "Calibration Completed" : "Calibration Failed");
        NotifySoundEffect(passed ? 1 : 0);
        return passed;
    };
    run();
    EndTestKitStage();
}
