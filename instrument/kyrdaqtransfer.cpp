// Transfer functions of one iteration: single-frequency values at the harmonics of a square-wave
// source, or cross spectra accumulated over the iterations of a run, with the correction of the
// unit's channel gain and phase errors.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/fft.h"
#include "common/messagebox.h"
#include "common/parallelfor.h"
#include "instrument/kyrdaq.h"
#include "instrument/realtransform.h"

namespace {

constexpr double kPi = 3.141592654;  // the constant the unit's phase calibration was made with
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kSkippedSamples = 48;  // the source settles over at least these leading samples
constexpr int kCurrentPhaseRow = 6;  // PHASE_COR row of the current reference
constexpr double kPowerFloor = 1e-10;

std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

bool IsFinite(const std::complex<double>& z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

bool ValidChannel(int c) {
    return c >= 0 && c < KyrDaq::kChannels;
}

/// 0 after a message when a phase correction would divide by the calibration frequency and it is
/// not a positive number: every phase term would be infinite or NaN.
int CheckPhaseCalFrequency(double frequency) {
    if (frequency > 0 && std::isfinite(frequency))
        return 1;
    KyrMessageBox(
        common::CFormat("Invalid PHASE_CAL_FREQ (%g Hz) in the unit calibration: "
                        "the phase correction needs the frequency of the phase calibration",
                        frequency));
    return 0;
}

/// 0 after a message when a gain index cannot address the phase table.
int CheckGainIndexes(int voltageGain, int currentGain) {
    if (voltageGain < 0 || voltageGain >= UnitCalibration::kPhaseColumns) {
        KyrMessageBox(common::CFormat("Invalid voltage gain: %d", voltageGain));
        return 0;
    }
    if (currentGain < 0 || currentGain >= UnitCalibration::kPhaseColumns) {
        KyrMessageBox(common::CFormat("Invalid current gain: %d", currentGain));
        return 0;
    }
    return 1;
}

}  // namespace

int KyrDaq::ComputeTransferFunctions() {
    switch (iCaseKyrUnitID) {
        case 2000:
        case 2001:
            return ComputeTransferFunctions2001();
        case 3001:
            return ComputeTransferFunctions3001();
        case 4001:
            return ComputeTransferFunctions4001();
        default:
            KyrMessageBox("Undefined kyr_model");
            return 0;
    }
}

int KyrDaq::ComputeTransferFunctions2001() {
    // The yellow probes are measured against current channel 6, the blue ones against channel 7.
    if (SOURCE_WAVEFORM != 0)
        return SpectralTransfer(6, 0, 3, iCtChannel) && SpectralTransfer(7, 3, 6, iCtChannel);
    if (!HarmonicTransfer(6, 0, 3, 1) || !HarmonicTransfer(7, 3, 6, 1))
        return 0;
    if (USE_HARMONICS != 0)
        return HarmonicTransfer(6, 0, 3, 3) && HarmonicTransfer(7, 3, 6, 3);
    return 1;
}

int KyrDaq::ComputeTransferFunctions3001() {
    if (SOURCE_WAVEFORM != 0)
        return SpectralTransfer(iCurrentChannel, 0, nVoltageChannels, iCtChannel);
    if (!HarmonicTransfer(iCurrentChannel, 0, nVoltageChannels, 1))
        return 0;
    if (USE_HARMONICS != 0)
        return HarmonicTransfer(iCurrentChannel, 0, nVoltageChannels, 3);
    return 1;
}

int KyrDaq::ComputeTransferFunctions4001() {
    if (SOURCE_WAVEFORM != 0 && XFER_USING_CT != 0)
        return SpectralTransfer(iCtChannel, 0, nVoltageChannels, -1);
    return ComputeTransferFunctions3001();
}

int KyrDaq::HarmonicTransfer(int ref, int first, int end, double h) {
    const int n = nspchn;
    const int a = iSourceHalfPeriod;
    if (a <= 0 || n - kSkippedSamples < a) {
        KyrMessageBox(common::CFormat("Invalid source half period: %d samples", a));
        return 0;
    }
    if (!ValidChannel(ref) || first < 0 || end > std::min(kChannels, first + 6)) {
        KyrMessageBox("Invalid channel in KyrDaq::HarmonicTransfer()");
        return 0;
    }
    if (PHASE_CORRECTION != 0 &&
        (!CheckPhaseCalFrequency(PHASE_CAL_FREQ) || !CheckGainIndexes(iVoltageGain, iCurrentGain)))
        return 0;
    const double f0 = SAMPLING_RATE * 0.5 / a;
    const double w = 2 * h * kPi * f0 * dDeltaT;
    const int length = (n - kSkippedSamples) - ((n - kSkippedSamples) % a);
    const int d = n - length;

    // One phasor table serves every channel; the end samples take trapezoid weights.
    std::vector<std::complex<double>> phasor(At(n));
    for (int i = d; i < n; ++i)
        phasor[At(i)] = std::polar((i == d || i == n - 1) ? 0.5 : 1.0, -w * i);
    auto component = [&](int channel) {
        const auto& x = vTime[At(channel)];
        std::complex<double> sum;
        if (x.size() < At(n))
            return std::complex<double>(kNaN, kNaN);
        for (int i = d; i < n; ++i)
            sum += x[At(i)] * phasor[At(i)];
        return sum / static_cast<double>(length);
    };

    // A harmonic beyond the band stores nothing.
    const double position = f0 * h / dDeltaF + 0.5;
    if (!(dDeltaF > 0) || !(position >= 0) || !(position < nBins))
        return 1;
    const auto bin = static_cast<long>(position);
    const std::complex<double> current = component(ref);
    const bool usable = IsFinite(current) && current != std::complex<double>();
    if (At(bin) < pFreqAxis.size())
        pFreqAxis[At(bin)] = f0 * h;
    for (int k = first; k < end; ++k) {
        auto& transfer = vTransfer[At(k)];
        auto& coherence = vCoherence[At(k)];
        if (transfer.size() <= At(bin) || coherence.size() <= At(bin))
            continue;
        std::complex<double> value(kNaN, kNaN);
        if (usable)
            value = CAL_FACTOR[At(k - first)] * component(k) / current;
        if (PHASE_CORRECTION != 0) {
            const double p =
                (PHASE_COR[At(k - first)][At(iVoltageGain)] - PHASE_COR[kCurrentPhaseRow][At(iCurrentGain)]) *
                h * f0 / PHASE_CAL_FREQ;
            value *= std::complex<double>(1.0, std::tan(p));
        }
        transfer[At(bin)] = value;
        coherence[At(bin)] = 1.0;
    }
    return 1;
}

int KyrDaq::SpectralTransfer(int ref, int first, int end, int second) {
    const int n = nspchn;
    if (!ValidChannel(ref) || first < 0 || end > kChannels || (second >= 0 && !ValidChannel(second)) ||
        n != (1 << nPowerOf2)) {
        KyrMessageBox("Invalid channel in KyrDaq::SpectralTransfer()");
        return 0;
    }
    const int m = std::min(nBins, n);
    // The reference first, then the probes and the second reference: each channel is transformed
    // once per call.
    std::vector<int> channels = {ref};
    for (int k = first; k < end; ++k)
        channels.push_back(k);
    if (second >= 0)
        channels.push_back(second);
    for (int c : channels) {
        if (vWindowed[At(c)].size() < At(n) || vTransfer[At(c)].size() < At(m)) {
            KyrMessageBox("Spectrum buffers not allocated in KyrDaq::SpectralTransfer()");
            return 0;
        }
    }
    std::vector<std::complex<double>> r(At(m));
    RealTransform(vWindowed[At(ref)].data(), nPowerOf2, At(m), r.data());
    auto& refPower = vAutoPower[At(ref)];
    for (int l = 0; l < m; ++l) {
        refPower[At(l)] += std::norm(r[At(l)]);
        vTransfer[At(ref)][At(l)] = 1.0;
        vCoherence[At(ref)][At(l)] = 1.0;
    }
    // Every probe passes the same checks; made once here, they leave the parallel corrections
    // without messages. A failure still leaves the accumulated spectra.
    bool correct = true;
    for (int k = first; correct && k < end; ++k)
        correct = CheckXferErrorCorrection(k) != 0;
    // The channels are independent of each other once the reference is known.
    static ParallelCost cost;
    ParallelFor(cost, static_cast<int>(channels.size()) - 1, [&](int j) {
        const int k = channels[At(j + 1)];
        thread_local std::vector<std::complex<double>> spectrum;
        spectrum.resize(At(m));
        const auto& s = spectrum;
        RealTransform(vWindowed[At(k)].data(), nPowerOf2, At(m), spectrum.data());
        auto& power = vAutoPower[At(k)];
        auto& cross = vCrossSpectrum[At(k)];
        auto& transfer = vTransfer[At(k)];
        auto& coherence = vCoherence[At(k)];
        for (int l = 0; l < m; ++l) {
            const std::size_t i = At(l);
            const double sr = s[i].real(), si = s[i].imag(), rr = r[i].real(), ri = r[i].imag();
            power[i] += sr * sr + si * si;
            // conj(S) R: with the positive-exponent transform, the probe times the conjugate
            // reference of the usual transform.
            cross[i] += std::complex<double>(sr * rr + si * ri, sr * ri - si * rr);
            const double cr = cross[i].real(), ci = cross[i].imag(), p = refPower[i];
            transfer[i] = p > kPowerFloor ? std::complex<double>(cr / p, ci / p) : std::complex<double>();
            const double product = power[i] * p;
            coherence[i] = product > kPowerFloor ? (cr * cr + ci * ci) / product : 0.0;
        }
        if (correct && j < end - first)  // a probe, not the second reference
            CorrectTransferErrors(k);
    });
    return correct ? 1 : 0;
}

int KyrDaq::XferErrorCorrection(int k) {
    if (!CheckXferErrorCorrection(k))
        return 0;
    CorrectTransferErrors(k);
    return 1;
}

int KyrDaq::CheckXferErrorCorrection(int k) {
    if (iCaseKyrUnitID != 2001 && iCaseKyrUnitID != 3001 && iCaseKyrUnitID != 4001) {
        KyrMessageBox("Invalid iCaseKyrUnitID in KyrDaq::XferErrorCorrection()");
        return 0;
    }
    const int c = iCaseKyrUnitID == 2001 && k >= 3 ? k - 3 : k;
    if (c < 0 || c >= 6 || k < 0 || k >= kChannels) {
        KyrMessageBox("Invalid probe in KyrDaq::XferErrorCorrection()");
        return 0;
    }
    const bool model4001 = iCaseKyrUnitID == 4001;
    const bool phase = PHASE_CORRECTION == 1 || (PHASE_CORRECTION == 2 && !model4001);
    if (phase && !CheckPhaseCalFrequency(PHASE_CAL_FREQ))
        return 0;
    if (!model4001 && phase && !CheckGainIndexes(iVoltageGain, iCurrentGain))
        return 0;
    if (model4001 && PHASE_CORRECTION == 2 && !bPoleZeroNoticeShown) {
        // Shown once per case rather than for every probe of every iteration.
        bPoleZeroNoticeShown = 1;
        KyrMessageBox("Pole-Zero Correction not supported in Model 4001");
    }
    return 1;
}

void KyrDaq::CorrectTransferErrors(int k) {
    // Model 2001 measures the six probes with three physical voltage channels.
    const int c = iCaseKyrUnitID == 2001 && k >= 3 ? k - 3 : k;
    const bool model4001 = iCaseKyrUnitID == 4001;
    const bool linear = PHASE_CORRECTION == 1;
    const bool poleZero = PHASE_CORRECTION == 2 && !model4001;
    auto& transfer = vTransfer[At(k)];
    const int m = std::min(nBins, static_cast<int>(transfer.size()));
    const double gain = CAL_FACTOR[At(c)];
    const double frequencyScale = (linear || poleZero) ? 1.0 / PHASE_CAL_FREQ : 0.0;
    double t = 0.0, voltagePhase = 0.0, currentPhase = 0.0;
    if (linear)
        t = model4001 ? std::tan(dPhaseCor4001[At(k)])
                      : std::tan(PHASE_COR[At(c)][At(iVoltageGain)] -
                                 PHASE_COR[kCurrentPhaseRow][At(iCurrentGain)]);
    if (poleZero) {
        voltagePhase = PHASE_COR[At(c)][At(iVoltageGain)];
        currentPhase = PHASE_COR[kCurrentPhaseRow][At(iCurrentGain)];
    }
    for (int l = 0; l < m; ++l) {
        std::complex<double>& v = transfer[At(l)];
        double vr = v.real() * gain, vi = v.imag() * gain;
        const double ratio = l * dDeltaF * frequencyScale;
        if (linear) {
            // (vr + j vi) (1 + j t ratio)
            const double b = t * ratio;
            v = {vr - vi * b, vi + vr * b};
            continue;
        }
        if (poleZero) {
            const double hv = voltagePhase * ratio, hc = currentPhase * ratio;
            if (!std::isfinite(hc)) {
                v = {kNaN, kNaN};
                continue;
            }
            // (1 + j hv) / (1 + j hc) = ((1 + hv hc) + j (hv - hc)) / (1 + hc^2)
            const double d = 1.0 + hc * hc, fr = (1.0 + hv * hc) / d, fi = (hv - hc) / d;
            const double wr = vr * fr - vi * fi;
            vi = vr * fi + vi * fr;
            vr = wr;
        }
        v = {vr, vi};
    }
}
