// The oscilloscope function: the probe voltages recorded with the source off, corrected by the
// unit's voltage-gain factors and averaged into amplitude spectra; its playback; and the
// automatic nulling of the unit's DC offsets.

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/speechvoice.h"
#include "common/statustext.h"
#include "instrument/acquisitionflags.h"
#include "instrument/kyrcom.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkglobals.h"
#include "instrument/linkhooks.h"
#include "instrument/linkmonitor.h"
#include "instrument/measurementhooks.h"
#include "instrument/realtransform.h"
#include "instrument/unitcommand.h"
#include "platform/api/services.h"
#include "platform/api/userinteraction.h"

namespace {

constexpr int kGainPasses = 8;

std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

/// One recording of the unit with the source as it is.
void RunUnit() {
    g_LinkStatusState = 2;
    NotifySoundEffect(7);
    UnitCommand("RUN", kSendOnce);
    g_LinkStatusState = 1;
}

int GainAdjustmentFailed() {
    KyrMessageBox("Gain Adjustment Failed!");
    return 0;
}

}  // namespace

int KyrDaq::ClearBridgeSequence() {
    std::fill(pBridgeSequence.begin(), pBridgeSequence.end(), std::int16_t{0});
    return 1;
}

int KyrDaq::OscilloscopeDataAcquisition() {
    // Channels a record does not download hold zeros, never the samples of the record before.
    std::fill(pRawBlock.begin(), pRawBlock.end(), std::int16_t{0});
    switch (iCaseKyrUnitID) {
        case 2001:
            return OscilloscopeAcquisition2001();
        case 3001:
            return OscilloscopeAcquisition3001();
        case 4001:
            return OscilloscopeAcquisition4001();
        default:
            KyrMessageBox("Invalid iCaseKyrUnitID in KyrDaq::OscilloscopeDataAcquisition()");
            return 0;
    }
}

int KyrDaq::StartOscilloscopeSequence(bool upload) {
    if (!UnitCommand(common::CFormat("SAMPLES %d", nspchn), kSendWithRetries))
        return 0;
    if (upload) {
        ClearBridgeSequence();
        if (g_KyrCom == nullptr || !g_KyrCom->UploadBridgeSequence(
                                       std::span(pBridgeSequence).first(static_cast<std::size_t>(nspchn))))
            return 0;
    }
    return CheckAbort() && UnitCommand("MEASURE", kSendWithRetries);
}

int KyrDaq::OscilloscopeAcquisition2001() {
    if (!StartOscilloscopeSequence(true))
        return 0;
    for (int pass = 0; pass < kGainPasses; ++pass) {
        iMaxVoltageCount = iMaxCurrentCount = 0;
        for (int set = 0; set < 2; ++set) {
            const auto used = [&](int channel) { return PROBE_USED_FLAG[At(channel - 1 + 3 * set)] != 0; };
            if (!used(1) && !used(2) && !used(3))
                continue;
            if (!UnitCommand(set == 0 ? "PROBE A" : "PROBE B", kSendWithRetries))
                return 0;
            RunUnit();
            for (int channel = 1; channel <= 3; ++channel)
                if (used(channel) && (!CheckAbort() || !DownloadChannel2001(channel, set, 0)))
                    return 0;
        }
        if (!AdjustGains(0))
            return 1;
    }
    return GainAdjustmentFailed();
}

int KyrDaq::OscilloscopeAcquisition3001() {
    if (!StartOscilloscopeSequence(true) || !UnitCommand("SOURCE OFF", kSendWithRetries))
        return 0;
    for (int pass = 0; pass < kGainPasses; ++pass) {
        iMaxVoltageCount = iMaxCurrentCount = 0;
        RunUnit();
        for (int j = 0; j < nVoltageChannels; ++j)
            if (PROBE_USED_FLAG[At(j)] != 0 && (!CheckAbort() || !DownloadChannel(j, 0)))
                return 0;
        if (!AdjustGains(0))
            return 1;
    }
    return GainAdjustmentFailed();
}

int KyrDaq::OscilloscopeAcquisition4001() {
    if (!StartOscilloscopeSequence(false) || !UnitCommand("SOURCE OFF", kSendWithRetries))
        return 0;
    RunUnit();
    for (int channel = 0; channel < nChannels; ++channel)
        if (channel != iCurrentChannel && (!CheckAbort() || !DownloadChannel4001(channel, 0)))
            return 0;
    return 1;
}

int KyrDaq::ApplyVoltageGainFactors() {
    for (int j = 0; j < nVoltageChannels && j < kChannels; ++j)
        for (double& v : vTime[At(j)])
            v *= dChannelFactor[At(j)];
    return 1;
}

int KyrDaq::OscilloscopeSpectra() {
    const int n = nspchn;
    const int m = std::min(nBins, n);
    if (n != (1 << nPowerOf2) || m <= 0) {
        KyrMessageBox("Spectrum buffers not allocated in KyrDaq::OscilloscopeSpectra()");
        return 0;
    }
    const int ref = iCtChannel;
    const bool hasRef = ref >= 0 && ref < kChannels;
    const double e = 2.0 / ((iLoopIteration + 1) * static_cast<double>(n) * n);
    std::vector<Complex> r(At(m)), s(At(m));
    double threshold = 0;
    if (hasRef) {
        RealTransform(vWindowed[At(ref)].data(), nPowerOf2, At(m), r.data());
        auto& power = vPowerSum[At(ref)];
        for (int l = 0; l < m; ++l) {
            power[At(l)] += std::norm(r[At(l)]);
            vAutoPower[At(ref)][At(l)] = std::sqrt(power[At(l)] * e);
            threshold = std::max(threshold, power[At(l)]);
        }
        threshold *= 0.001;
    }
    for (int k = 0; k < nVoltageChannels && k < kChannels; ++k) {
        const std::size_t c = At(k);
        RealTransform(vWindowed[c].data(), nPowerOf2, At(m), s.data());
        for (int l = 0; l < m; ++l) {
            const std::size_t b = At(l);
            vPowerSum[c][b] += std::norm(s[b]);
            vAutoPower[c][b] = std::sqrt(vPowerSum[c][b] * e);
            vTransfer[c][b] = vTransferCorrected[c][b] = 0.0;
            vCoherence[c][b] = 0.0;
            if (!hasRef)
                continue;
            vCrossSpectrum[c][b] += r[b] * std::conj(s[b]);
            const double refPower = vPowerSum[At(ref)][b];
            if (refPower > threshold) {
                vTransfer[c][b] = vCrossSpectrum[c][b] / refPower;
                vTransferCorrected[c][b] = vCorrection[At(ref)][b] * vCrossSpectrum[c][b];
                vCoherence[c][b] = std::norm(vCrossSpectrum[c][b]) / (refPower * vPowerSum[c][b]);
            }
        }
        // The zero-frequency bin holds a mean, not the RMS of a sine.
        vAutoPower[c][0] /= std::sqrt(2.0);
    }
    return 1;
}

int KyrDaq::OscilloscopeLoop() {
    if (!StartLiveAcquisition(0))
        return 0;
    const MeasurementHooks hooks = GetMeasurementHooks();
    bool ok = true;
    for (iLoopIteration = 0; ok && iLoopIteration < NITER_MEAS;) {
        ShowCoordinates(common::CFormat("Measurement %d of %d", iLoopIteration + 1, NITER_MEAS));
        ok = OscilloscopeDataAcquisition() && WriteRawIteration(sFileAQ) && RetrieveRawData() &&
             ApplyVoltageGainFactors() && FilterRawWaveforms() && ApplyVoltageProbeAttenuators() &&
             ApplyWindowFunction() && OscilloscopeSpectra() && UpdateChannelStatistics() && CheckAbort();
        if (!ok)
            break;
        if (hooks.redrawCaseViews)
            hooks.redrawCaseViews(*this);
        ++iLoopIteration;
    }
    UnitCommand("RESET", kSendWithRetries);
    ShowCoordinates("");
    if (!ok) {
        sRunErrorText = "Measurement Process Interrupted...";
        SetStatusText(sRunErrorText);
        return 0;
    }
    SpeakStatus("Measurement Completed", 1);
    SetStatusText("");
    bNewCase = 0;
    return 1;
}

int KyrDaq::PlayBackOscilloscope() {
    ClearBuffers();
    if (!ReadVoltageGainFile())
        return 0;
    calibr_mode = 0;
    iIteration = 0;
    for (iLoopIteration = 0; iLoopIteration < NITER_MEAS; ++iLoopIteration) {
        if (!ReadPlaybackIteration())
            return 0;
        if (IsIterationSkipped(iLoopIteration))
            continue;
        if (!RetrieveRawData() || !ApplyVoltageGainFactors() || !ApplyVoltageProbeAttenuators() ||
            !FilterRawWaveforms() || !ApplyWindowFunction() || !OscilloscopeSpectra() ||
            !UpdateChannelStatistics() || !PlayBackWait())
            return 0;
    }
    return 1;
}

int KyrDaq::AutoDcOffsetNulling() {
    if (g_bBusy)
        return 0;
    if (!g_KyrDetected) {
        KyrMessageBox(KyrNotDetectedText());
        return 0;
    }
    platform::UserInteraction& ui = platform::GetUserInteraction();
    ui.BeginWaitCursor();
    StopLinkMonitor();
    if (!InitKyrDaq() || !VerifyConnectedUnit()) {
        // The monitor watches the link again whatever went wrong here.
        StartLinkMonitor();
        ui.EndWaitCursor();
        return 0;
    }
    g_LinkStatusState = 2;
    if (GetDCOffset())
        WriteDCOffsetFile();
    g_LinkStatusState = 1;
    StartLinkMonitor();
    NotifySoundEffect(7);
    ui.EndWaitCursor();
    return 1;
}
