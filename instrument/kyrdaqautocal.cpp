// The auto-calibration before the measurement iterations: the unit routes a known signal through
// the probes' calibration paths, and the coupling matrices of the two probe triples are formed bin
// by bin from what the voltage channels see. Its playback rebuilds them from the stored records.

#include <complex>
#include <functional>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/speechvoice.h"
#include "common/statustext.h"
#include "instrument/kyrcom.h"
#include "instrument/kyrdaq.h"
#include "instrument/measurementhooks.h"
#include "instrument/unitcommand.h"

namespace {

void Redraw(KyrDaq& daq) {
    const MeasurementHooks hooks = GetMeasurementHooks();
    if (hooks.redrawCaseViews)
        hooks.redrawCaseViews(daq);
}

}  // namespace

bool KyrDaq::SkipsAutoCalibration(bool playback) const {
    switch (iKyrFunction) {
        case 6:
            return (iCaseKyrUnitID == 2001 && !playback) || XFER_VOLTAGE_MODE == 1;
        case 7:
            return DO_PROBE_CAL == 0;
        case 9:
        case 11:
            return true;
        default:
            return false;
    }
}

int KyrDaq::RunAutoCalibration(bool playback) {
    if (iCaseKyrUnitID != 2001 && iCaseKyrUnitID != 3001 && iCaseKyrUnitID != 4001) {
        KyrMessageBox(playback ? "Invalid iCaseKyrUnitID in KyrDaq::PlayBackAutoCal()"
                               : "Invalid iCaseKyrUnitID in KyrDaq::AutoCalibration()");
        return 0;
    }
    if (SkipsAutoCalibration(playback))
        return 1;
    const bool simultaneous = iCaseKyrUnitID != 2001 && CALIBR_TYPE == 2;
    if (playback)
        return simultaneous ? PlayBackAutoCalSimultaneous() : PlayBackAutoCalSequential();
    return simultaneous ? AutoCalibrationSimultaneous() : AutoCalibrationSequential();
}

int KyrDaq::AutoCalibration() {
    return RunAutoCalibration(false);
}

int KyrDaq::PlayBackAutoCal() {
    return RunAutoCalibration(true);
}

namespace {

/// Gains and the raw file of a calibration: gains by model (none for 4001), then a new ".CQ".
int PrepareCalibration(KyrDaq& daq) {
    g_LinkStatusState = 4;
    if (iCaseKyrUnitID == 2001 && (!daq.SetVoltageGain(6) || !daq.SetCurrentGain(2)))
        return 0;
    if (iCaseKyrUnitID == 3001 && (!daq.SetVoltageGain(2) || !daq.SetCurrentGain(2)))
        return 0;
    daq.iIteration = 0;
    return daq.WriteAcquisitionHeader(daq.sFileCQ, 1);
}

/// One record of a live auto-calibration: acquired, stored in the ".CQ" file and reduced to
/// transfers; false on a failure or a stop.
bool AcquireCalibrationRecord(KyrDaq& daq) {
    return daq.DataAcquisition() && daq.WriteRawIteration(daq.sFileCQ) && daq.RetrieveRawData() &&
           daq.ApplyChannelSubstitution() && daq.FilterRawWaveforms() && daq.ApplyWindowFunction() &&
           daq.ComputeTransferFunctions() && daq.UpdateChannelStatistics() && daq.CheckAbort();
}

/// The end of a live auto-calibration: the unit reset and, after a complete run, the probe
/// correction computed and the ".CL" file written. Returns the correction's result.
int FinishAutoCalibration(KyrDaq& daq, bool ok) {
    daq.calibr_mode = 0;
    UnitCommand("RESET", kSendWithRetries);
    int result = 0;
    if (ok) {
        result = daq.GetProbeCorrection();
        if (result)
            SetStatusText("");
        daq.WriteAutoCalFile();
    }
    ShowCoordinates("");
    return result;
}

/// One stored record of an auto-calibration's playback: read from the ".CQ" file, reduced to
/// transfers and added to the coupling by `fill`; false on a failure or a stop.
bool ReplayCalibrationRecord(KyrDaq& daq, const std::function<int()>& fill) {
    return daq.ReadRawIteration(daq.sFileCQ) && daq.RetrieveRawData() && daq.ApplyChannelSubstitution() &&
           daq.FilterRawWaveforms() && daq.ApplyWindowFunction() && daq.ComputeTransferFunctions() &&
           fill() && daq.UpdateChannelStatistics() && daq.PlayBackWait();
}

/// The end of an auto-calibration's playback: the probe correction from the rebuilt coupling, or
/// 0 after a failed record.
int FinishAutoCalPlayback(KyrDaq& daq, bool ok) {
    daq.calibr_mode = 0;
    if (!ok) {
        ShowCoordinates("");
        return 0;
    }
    const int result = daq.GetProbeCorrection();
    if (result)
        SetStatusText("");
    return result;
}

}  // namespace

int KyrDaq::AutoCalibrationSequential() {
    bool ok = PrepareCalibration(*this) != 0;
    for (int p = 1; ok && p <= 3; ++p) {
        LinkWait(300);
        ClearBuffers();
        calibr_mode = p;
        iLoopIteration = 0;
        for (int d = 1; ok && d <= NITER_CAL; ++d) {
            SpeakStatus(common::CFormat("Probe set %d. Calibration %d of %d.", p, d, NITER_CAL), 1);
            ShowRunStep(iCaseKyrUnitID == 2001
                            ? common::CFormat("P%d AutoCal %d of %d", p, d, NITER_CAL)
                            : common::CFormat("%dY-%dB AutoCal %d of %d", p, p, d, NITER_CAL));
            ok = AcquireCalibrationRecord(*this) && FillCouplingColumn(p - 1);
            if (ok)
                Redraw(*this);
            AdvanceProgress();
            ++iLoopIteration;
        }
    }
    return FinishAutoCalibration(*this, ok);
}

int KyrDaq::AutoCalibrationSimultaneous() {
    bool ok = PrepareCalibration(*this) != 0;
    if (ok) {
        LinkWait(300);
        ClearBuffers();
        calibr_mode = 4;
        iLoopIteration = 0;
    }
    for (int d = 1; ok && d <= NITER_CAL; ++d) {
        ShowRunStep(common::CFormat("SimAutoCal %d of %d", d, NITER_CAL));
        ok = AcquireCalibrationRecord(*this) && FillCouplingSimultaneous();
        if (ok)
            Redraw(*this);
        AdvanceProgress();
        ++iLoopIteration;
    }
    return FinishAutoCalibration(*this, ok);
}

int KyrDaq::PlayBackAutoCalSequential() {
    iIteration = 0;
    for (int p = 1; p <= 3; ++p) {
        ClearBuffers();
        calibr_mode = p;
        for (iLoopIteration = 0; iLoopIteration < NITER_CAL; ++iLoopIteration) {
            ShowCoordinates(common::CFormat("P%d AutoCal %d of %d", p, iLoopIteration + 1, NITER_CAL));
            if (!ReplayCalibrationRecord(*this, [&] { return FillCouplingColumn(p - 1); }))
                return FinishAutoCalPlayback(*this, false);
        }
    }
    return FinishAutoCalPlayback(*this, true);
}

int KyrDaq::PlayBackAutoCalSimultaneous() {
    iIteration = 0;
    ClearBuffers();
    calibr_mode = 4;
    for (iLoopIteration = 0; iLoopIteration < NITER_CAL; ++iLoopIteration) {
        ShowCoordinates(common::CFormat("SimAutoCal %d of %d", iLoopIteration + 1, NITER_CAL));
        if (!ReplayCalibrationRecord(*this, [this] { return FillCouplingSimultaneous(); }))
            return FinishAutoCalPlayback(*this, false);
    }
    return FinishAutoCalPlayback(*this, true);
}

namespace {

/// Z1 and K of the calibration network at angular frequency w for a divider of `series`.
std::complex<double> NetworkFactor(const KyrDaq& daq, double w, double series) {
    const std::complex<double> z1 =
        1.0 / std::complex<double>(1.0 / daq.dTestLoad + 1.0 / daq.dDividerShunt, w * daq.dCapacitanceB);
    return (z1 + daq.dDividerSeries) * daq.dTestLoadScale / (z1 * series);
}

}  // namespace

int KyrDaq::FillCouplingColumn(int position) {
    const auto r = static_cast<std::size_t>(position);
    if (position < 0 || position > 2)
        return 0;
    const double g = 1.0 / RV_SHUNT[r] + 1.0 / RV_SERIES[r];
    for (int i = 0; i < nBins; ++i) {
        const auto b = static_cast<std::size_t>(i);
        const Complex k = NetworkFactor(*this, 6.283185308 * i * dDeltaF, RV_SERIES[r]);
        const Complex fy = 1.0 / (k - g * vTransfer[r][b]);
        const Complex fb = 1.0 / (k - g * vTransfer[r + 3][b]);
        for (std::size_t j = 0; j < 3; ++j) {
            vTransfer[j][b] *= fy;
            mProbeCouplingY[j][r][b] = vTransfer[j][b];
            vTransfer[j + 3][b] *= fb;
            mProbeCouplingB[j][r][b] = vTransfer[j + 3][b];
        }
        for (int j = 0; j < nVoltageChannels; ++j) {
            const auto c = static_cast<std::size_t>(j);
            vTransferCorrected[c][b] = vTransferReduced[c][b] = vTransfer[c][b];
        }
    }
    return 1;
}

int KyrDaq::FillCouplingSimultaneous() {
    for (int i = 0; i < nBins; ++i) {
        const auto b = static_cast<std::size_t>(i);
        for (std::size_t k = 0; k < 6; ++k) {
            const double g = 1.0 / RV_SHUNT[k] + 1.0 / RV_SERIES[k];
            const Complex f =
                1.0 / (NetworkFactor(*this, 6.283185308 * i * dDeltaF, RV_SERIES[k]) - g * vTransfer[k][b]);
            vTransfer[k][b] *= f;
            vTransferCorrected[k][b] = vTransferReduced[k][b] = vTransfer[k][b];
            CouplingMatrix& matrix = k < 3 ? mProbeCouplingY : mProbeCouplingB;
            const std::size_t column = k % 3;
            for (std::size_t row = 0; row < 3; ++row)
                matrix[row][column][b] = row == column ? vTransfer[k][b] : Complex{};
        }
    }
    return 1;
}
