/*
 * Turns the impedances measured at each probe and frequency sample into fault voltages or an
 * averaged ground impedance. The touch, step and transfer calculations read pProbeMeasZ around or
 * at the base frequency, correct it with geometry factors from measurementModel and scale it by
 * dFaultCurrent. The averaging functions refresh the transfer data first and leave their result in
 * pGroundModelZ, which the first transfer voltage mode also reads after a ground estimation.
 * Results go into members, and the return value is 1 on completion or 0 when an estimation or a
 * checked refresh fails.
 */
#include <algorithm>
#include <cmath>

#include "analysis/kyranal.h"
#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "forms/errorreport.h"
#include "instrument/kyrdaq.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"

namespace {

/// Samples lo..hi-1 around the base frequency, kept inside the sample grid.
struct Band {
    int lo = 0, hi = 0;
    int Count() const { return hi - lo; }
};

// Cuts hi first, because the limit for lo depends on it. With 10 samples, 12..14 becomes 9..10, so
// a band beyond the grid still holds the last sample.
Band ClipBand(Band band, int samples) {
    band.hi = std::min(band.hi, samples);
    band.lo = std::clamp(band.lo, 0, std::max(band.hi - 1, 0));
    return band;
}

/// Band of the touch and step analyses.
Band TouchBand(double baseFreq, double step, int samples) {
    // With dBaseFreq 60 and dFreqStep 10 this gives 3..9, that is samples 3 to 8.
    Band band{static_cast<int>(0.5 * baseFreq / step), static_cast<int>(1.5 * baseFreq / step)};
    band.lo = std::max(band.lo, 0);
    // A base frequency below 4/3 of a step would give hi of 0 or 1; the minimum of 2 keeps samples
    // 0 and 1 in the band.
    band.hi = std::max(band.hi, 2);
    if (band.hi - band.lo < 2)
        band.hi = band.lo + 2;
    return ClipBand(band, samples);
}

/// Linear interpolation between samples k and k+1 at x = k + t, both inside the grid.
template <class Value>
Value Interpolate(const std::vector<Value>& values, double x, int samples) {
    // At x = 2.3 the result is 0.7 of sample 2 plus 0.3 of sample 3. From the last sample onwards
    // t is 0, so the last value is returned unchanged. The vector must hold at least one value.
    const int last = std::max(samples - 1, 0);
    int k = static_cast<int>(x);
    double t = x - k;
    if (k >= last) {
        k = last;
        t = 0.0;
    }
    k = std::max(k, 0);
    const int next = std::min(k + 1, last);
    return (1.0 - t) * values[k] + t * values[next];
}

/// The error report form, opened on the user-interface thread (the analysis runs on a worker).
void ShowReportOnUiThread(const std::string& text) {
    // The callable holds text by reference, so the string has to stay alive until it has run.
    platform::GetUiThread().Run([&text] { ShowErrorReport(text); });
}

}  // namespace

// Averages magnitudes, so phase differences between samples don't cancel. A mean of 0.9 with
// pseudo_cg 0.1 becomes 1.0; pseudo_ge and pseudo_ce of 0.2 then divide it by 1.25, giving 0.8, or
// 800 at a fault current of 1000.
int KyrAnal::KyrAnalysisFunction4() {
    const Band band = TouchBand(dBaseFreq, dFreqStep, nFreqSamples);
    const MeasurementModelResult& model = measurementModel;
    for (int j = 0; j < nProbes; ++j) {
        double mean = 0.0;
        for (int i = band.lo; i < band.hi; ++i)
            mean += std::abs(pProbeMeasZ[j][i]);
        mean /= band.Count();
        double v = mean / (1.0 - model.pseudo_cg[j]);
        v /= (1.0 - model.pseudo_ge[j] + model.pseudo_ce[j]) / (1.0 - model.pseudo_ge[j]);
        dTouchVoltage[j] = v * dFaultCurrent;
    }
    iAnalysisDebug = 0;
    return 1;
}

int KyrAnal::KyrAnalysisFunction5() {
    const Band band = TouchBand(dBaseFreq, dFreqStep, nFreqSamples);
    for (int j = 0; j < nProbes; ++j) {
        double sum = 0.0;
        for (int i = band.lo; i < band.hi; ++i)
            sum += std::abs(pProbeMeasZ[j][i]);
        dTouchVoltage[j] = sum * (1.0 / band.Count()) * dFaultCurrent / measurementModel.dCRetProbeFactor;
    }
    dStepVoltage = 0.0;
    // Starts at 1 because probe 0 is the reference and must keep its own value. Voltages 500, 420
    // and 560 become 500, 80 and 60, and dStepVoltage is 80.
    for (int j = 1; j < nProbes; ++j) {
        dTouchVoltage[j] = std::abs(dTouchVoltage[j] - dTouchVoltage[0]);
        dStepVoltage = std::max(dStepVoltage, dTouchVoltage[j]);
    }
    return 1;
}

int KyrAnal::KyrAnalysisFunction7() {
    // Without a KyrDaq object the calculation runs in mode 0.
    const int mode = pKyrDaq != nullptr ? pKyrDaq->XFER_VOLTAGE_MODE : 0;
    if (mode == 0)
        return TransferVoltageMode0();
    if (mode == 1)
        return TransferVoltageMode1();
    KyrMessageBox("Invalid special_options code in KyrAnal::KyrAnalysisFunction7()");
    return 1;
}

int KyrAnal::TransferVoltageMode0() {
    if (!KyrGroundModelEstimation()) {
        KyrMessageBox("unable to complete ground estimation");
        return 0;
    }
    UpdateActiveProbeList();
    if (g_DeveloperTree)
        KyrMessageBox(
            common::CFormat("Number of Probes Used in Ground Impedance Estimation = %d", nActiveProbes));
    // Rounds both ends to the nearest sample and adds one to hi, which is exclusive. A ratio of
    // 2.4 gives ends 1.2 and 3.6, hence 1..5, samples 1 to 4.
    Band band{static_cast<int>(0.5 * dBaseFreq / dFreqStep + 0.5),
              static_cast<int>(1.5 * dBaseFreq / dFreqStep + 1.5)};
    if (band.hi - band.lo < 2)
        band.hi = band.lo + 2;
    band = ClipBand(band, nFreqSamples);
    const MeasurementModelResult& model = measurementModel;
    // Until the last loop converts them, the dXferVoltage entries hold impedances, not voltages.
    for (int k = 0; k < 3; ++k) {
        double mean = 0.0;
        for (int i = band.lo; i < band.hi; ++i)
            mean += std::abs(pProbeMeasZ[3 + k][i]);
        dXferVoltage[k] = mean / band.Count();
    }
    for (int j = 3; j < nProbes; ++j)
        dXferVoltage[j - 3] *= (1.0 - model.pseudo_ge[j] + model.pseudo_ce[j]) / (1.0 - model.pseudo_ge[j]);
    double zg = 0.0;
    for (int i = band.lo; i < band.hi; ++i)
        zg += std::abs(pGroundModelZ[i]);
    zg /= band.Count();
    // A probe impedance at or above zg would give zero or a negative voltage, so 0.1% of zg is
    // used instead. With zg 2 and current 1000, v = 1.5 gives 500 and v = 2.5 gives 2.
    for (double& v : dXferVoltage)
        v = zg > v ? dFaultCurrent * (zg - v) : dFaultCurrent * (zg - 0.999 * zg);
    return 1;
}

int KyrAnal::TransferVoltageMode1() {
    const double x = dBaseFreq / dFreqStep;
    // Inactive probes keep zero here, so their final voltage is dFaultCurrent times
    // cSystemImpedance.
    std::array<Complex, kProbes> zx{};
    for (int j = 0; j < nProbes; ++j)
        if (iProbeActive[j] == 1)
            zx[j] = Interpolate(pProbeMeasZ[j], x, nFreqSamples);

    const MeasurementModelResult& model = measurementModel;
    sAnalysisText.clear();
    const double r0 = 0.35 * GroundSystemSize();
    const double distance = model.dInstCreDistance;
    for (int j = 0; j < nProbes; ++j) {
        // The negated comparison also skips a probe whose distance is NaN. Passing it means the
        // probe lies beyond r0, which keeps d1 positive for a positive r0.
        if (iProbeActive[j] != 1 || !(r0 <= 0.9 * model.dInstPrbDistance[j]))
            continue;
        const double d1 = 1.0 / r0 - 1.0 / model.dInstPrbDistance[j];
        const double d2 =
            1.0 / r0 - 1.0 / distance - 1.0 / model.dInstPrbDistance[j] + 1.0 / model.dAveCrePrbDist[j];
        // Here d1 / d2 exceeds 10 in magnitude, so the probe is listed in the report. The
        // correction is applied to it all the same.
        if (std::abs(d2) < 0.1 * d1) {
            sAnalysisText2 = common::CFormat("\nProbe %s", g_ProbeShortNames[j].c_str());
            sAnalysisText += sAnalysisText2;
        }
        zx[j] = zx[j] * d1 / d2;
    }
    if (!sAnalysisText.empty())
        ShowReportOnUiThread("The the transfer voltage at the following probes cannot be\ndetermnined:\n" +
                             sAnalysisText +
                             "\n\nPlease verify that the probe locations and current return electrode"
                             "\nare correctly specified."
                             "\n\nIf the probe locations are correct you may try to reposition the current"
                             "\nreturn electrode");

    // The same member collects the second list, so the first has to be reported and cleared before
    // this point.
    sAnalysisText.clear();
    const double zs = std::abs(cSystemImpedance);
    for (int j = 0; j < nProbes; ++j)
        if (iProbeActive[j] == 1 && std::abs(zx[j]) > zs)
            sAnalysisText +=
                common::CFormat("\nProbe %s:  Zx = %.5f Ohms", g_ProbeShortNames[j].c_str(), std::abs(zx[j]));
    if (!sAnalysisText.empty())
        ShowReportOnUiThread(
            "The specified system impedance is lower than the Trans-Impedance"
            "\n(Zx) measured by the following probes:\n" +
            sAnalysisText + common::CFormat("\n\nSpecified System Impedance Magnitude: %.5f Ohms\n", zs) +
            "\nPlease check the following:\n"
            "\n  (a) The above probes are securely connected."
            "\n  (b) The specified system impedance is accurate.");

    for (int j = 0; j < nProbes; ++j)
        cXferProbeVoltage[j] = dFaultCurrent * (cSystemImpedance - zx[j]);
    return 1;
}

// Averages over all probes, active or not, unlike KyrAnalysisFunction9.
int KyrAnal::KyrAnalysisFunction12() {
    RefreshTransferData();
    for (int i = 0; i < nFreqSamples; ++i) {
        Complex sum{};
        for (int j = 0; j < nProbes; ++j)
            sum += pProbeMeasZ[j][i];
        pGroundModelZ[i] = sum / static_cast<double>(nProbes);
    }
    return 1;
}

int KyrAnal::KyrAnalysisFunction8() {
    // The average is taken before the loop below raises small real parts in pProbeMeasZ itself;
    // the other order would change pGroundModelZ. A value of -0.02 + 0.3i becomes 0.0001 + 0.3i.
    KyrAnalysisFunction12();
    for (int j = 0; j < nProbes; ++j)
        for (int i = 0; i < nFreqSamples; ++i)
            if (pProbeMeasZ[j][i].real() < 0.0001)
                pProbeMeasZ[j][i].real(0.0001);
    return 1;
}

int KyrAnal::KyrAnalysisFunction9() {
    if (!RefreshTransferData())
        return 0;
    // Uses the packed list, so UpdateActiveProbeList must have run since the flags last changed,
    // with at least one probe active.
    for (int i = 0; i < nFreqSamples; ++i) {
        Complex sum{};
        for (int a = 0; a < nActiveProbes; ++a)
            sum += pProbeMeasZ[iActiveProbeList[a]][i];
        pGroundModelZ[i] = sum / static_cast<double>(nActiveProbes);
    }
    cFopImpedance = Interpolate(pGroundModelZ, dBaseFreq / dFreqStep, nFreqSamples);
    return 1;
}
