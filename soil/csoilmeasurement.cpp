/*
 * Turns measured resistances into apparent resistivities for several electrode arrangements and
 * reduces instrument records to one resistance at the analysis frequency. The two reducing methods
 * first pick a spectrum bin through AnalysisBin, then store the electrode distances in the record,
 * and only then call a geometric factor, which reads those stored distances and takes no arguments
 * for them. Both need pSoil, may change the owner's analysis frequency on the way, and return 0
 * after a message when they cannot go on.
 */
#include "soil/csoilmeasurement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "soil/csoil.h"

namespace {

constexpr double kPi = std::numbers::pi;
/// Diameter a driven-rod record without owner is taken to have (3/4 inch).
constexpr double kDefaultRodDiameter = 0.01905;
/// The frequency the analysis falls back to when the chosen one lies outside the spectrum.
constexpr double kFallbackFrequency = 20.0;

/// The spectrum bin nearest the owner's analysis frequency. Moves the owner's frequency to 20 Hz
/// (after a message) when it lies outside the spectrum; -1 after a message when no bin fits even
/// then, so that no read goes past the spectrum.
int AnalysisBin(CSoil& soil, const CSoilMeasurement& m, const char* routine) {
    const double f = soil.dAnalysisFrequency;
    const double df = m.dFrequencyStep;
    const int n = static_cast<int>(m.vSpectrum.size());
    // With 100 bins of 1 Hz the accepted range is 1 to 98 Hz.
    if (df > f || f > (n - 2) * df) {
        KyrMessageBox(common::CFormat("Invalid Analysis Frequency Adjusted from %.2f to 20.0 Hz", f));
        soil.dAnalysisFrequency = kFallbackFrequency;
    }
    // Adding 0.5 before the cast rounds to the nearest bin: 60 Hz at 0.7 Hz per bin gives 86.2, so
    // bin 86. A step of zero takes -1 instead of a division.
    const double bin = df > 0.0 ? soil.dAnalysisFrequency / df + 0.5 : -1.0;
    // Checked again because the fallback may not fit either: 10 bins of 1 Hz do not reach 20 Hz.
    // The negated form also refuses a NaN.
    if (!(bin >= 0.0 && bin < n)) {
        KyrMessageBox(common::CFormat("Insufficient spectrum data in %s", routine));
        return -1;
    }
    return static_cast<int>(bin);
}

}  // namespace

const char* SoilProbeName(int probeNumber) {
    static const char* const kNames[] = {"1Y", "2Y", "3Y", "1B", "2B", "3B"};
    return probeNumber >= 1 && probeNumber <= 6 ? kNames[probeNumber - 1] : "";
}

double CSoilMeasurement::Wenner_GeometricFactor(int correct) const {
    const double a = dSpacing;
    const double factor = 2.0 * kPi * a;
    if (!correct)
        return factor;
    return factor * (1.0 + 0.4514 * std::pow(dLength / a, 1.828));
}

double CSoilMeasurement::Schlumberger_GeometricFactor(int correct) const {
    const double s = dCurrentSpacing;
    const double a = dSpacing;
    // For s = 10 and a = 2, b is 4, so the terms are 1/4 and 1/6 and the uncorrected factor is
    // 12π, about 37.7 m.
    const double b = std::fabs(s - a) / 2.0;
    double near = 1.0 / b;
    double far = 1.0 / (a + b);
    if (correct) {
        near /= 1.0 + 0.235 * std::pow(dLength / b, 1.69);
        far /= 1.0 + 0.235 * std::pow(dLength / (a + b), 1.69);
    }
    return kPi / std::fabs(near - far);
}

double CSoilMeasurement::DrivenRod_GeometricFactor() const {
    const double d = pSoil != nullptr ? pSoil->dProbeDiameter : kDefaultRodDiameter;
    const double length = dLength;
    return 2.0 * kPi * length / (std::log(8.0 * length / d) - 1.0);
}

double CSoilMeasurement::GSIM_GeometricFactor() const {
    // Equal spacing a in a line gives distances a, a, 2a and 2a, hence 2πa, the Wenner factor.
    return 2.0 * kPi / (1.0 / dC1V1 + 1.0 / dC2V2 - 1.0 / dC1V2 - 1.0 / dC2V1);
}

double CSoilMeasurement::Schlumberger_EquivalentSpacing() const {
    return Schlumberger_GeometricFactor(0) / (2.0 * kPi);
}

double CSoilMeasurement::Schlumberger_EquivalentDepth() const {
    // When s = 3a, t equals a and the depth comes out as a.
    const double t = dCurrentSpacing / 3.0;
    return 1.125 * t - 0.125 * dSpacing * dSpacing / t;
}

double CSoilMeasurement::GSIM_EquivalentSpacing() const {
    return GSIM_GeometricFactor() / (2.0 * kPi);
}

double CSoilMeasurement::GSIM_EquivalentDepth() const {
    const double a = dCurrentSpacing;
    const double m = std::min({dC1V1, dC1V2, dC2V1, dC2V2});
    const double f = a - 2.0 * m;
    return a / 3.0 * 1.125 - f * 0.125 * f / (a / 3.0);
}

int CSoilMeasurement::GSIM_ProcessDependentData() {
    if (pSoil == nullptr) {
        KyrMessageBox("NULL pSoil in CSoilMeasurement::GSIM_ProcessDependentData()");
        return 0;
    }
    const int bin = AnalysisBin(*pSoil, *this, "CSoilMeasurement::GSIM_ProcessDependentData()");
    if (bin < 0)
        return 0;
    const double f = pSoil->dAnalysisFrequency;
    dRawOhms = vSpectrum[static_cast<std::size_t>(bin)];

    dCurrentSpacing = std::hypot(dAx - dBx, dAy - dBy);
    // The reference probe is the origin, so the length of a probe's coordinates is its distance
    // from it.
    dSpacing = std::hypot(dPx, dPy);
    dC1V1 = std::hypot(dAx, dAy);
    dC2V1 = std::hypot(dBx, dBy);
    dC1V2 = std::hypot(dAx - dPx, dAy - dPy);
    dC2V2 = std::hypot(dBx - dPx, dBy - dPy);
    dC1x = dAx;
    dC1y = dAy;
    dC2x = dBx;
    dC2y = dBy;
    double k = GSIM_GeometricFactor();
    if (k < 0.0) {
        // The current electrodes exchange their roles, so that a positive reading gives a positive
        // apparent resistivity.
        std::swap(dC1x, dC2x);
        // Coordinates and distances must change together; exchanging both distance pairs turns the
        // sign of the factor and keeps its size.
        std::swap(dC1y, dC2y);
        std::swap(dC1V1, dC2V1);
        std::swap(dC1V2, dC2V2);
        dRawOhms = -dRawOhms;
        k = -k;
    }
    dRawRho = k * dRawOhms;
    if (pSoil->iInducedVoltageCorrection != 0) {
        dSoilMeasOhms = dRawOhms - InducedVoltageOhms(f, dSpacing);
        dSoilMeasRho = k * dSoilMeasOhms;
    } else {
        dSoilMeasOhms = dRawOhms;
        dSoilMeasRho = dRawRho;
    }
    return 1;
}

int CSoilMeasurement::Schlumberger_ProcessDependentData() {
    if (pSoil == nullptr) {
        KyrMessageBox("NULL pSoil in CSoilMeasurement::Schlumberger_ProcessDependentData()");
        return 0;
    }
    // A record typed in or imported carries its spacings and resistance already, and no spectrum.
    if (vSpectrum.empty())
        return 1;
    const int bin = AnalysisBin(*pSoil, *this, "CSoilMeasurement::Schlumberger_ProcessDependentData()");
    if (bin < 0)
        return 0;
    const double f = pSoil->dAnalysisFrequency;
    // The reading spans half of the symmetric arrangement, from the middle to one voltage probe,
    // so resistance and potential spacing are both doubled.
    double r = 2.0 * vSpectrum[static_cast<std::size_t>(bin)];
    const double s = std::hypot(dAx - dBx, dAy - dBy);
    // The sum of the two positions is twice the offset of their midpoint, so the midpoint may lie
    // up to a tenth of s away. Coinciding electrodes are refused too.
    if (!(std::hypot(dAx + dBx, dAy + dBy) / s <= 0.2)) {
        KyrMessageBox(
            "WARNING: The reference probe is not in the midle\r\nof the line joining the current "
            "electrodes");
        return 0;
    }
    const double a = 2.0 * std::hypot(dPx, dPy);
    if (std::hypot(dBx - dPx, dBy - dPy) > std::hypot(dAx - dPx, dAy - dPy))
        r = -r;
    // Stored after the checks, so a refused record keeps its earlier values; the factor below
    // reads both spacings.
    dCurrentSpacing = s;
    dSpacing = a;
    dRawOhms = r;
    const double k = Schlumberger_GeometricFactor(0);
    dRawRho = k * r;
    if (pSoil->iInducedVoltageCorrection != 0) {
        dSoilMeasOhms = r - InducedVoltageOhms(f, dSpacing);
        dSoilMeasRho = k * dSoilMeasOhms;
    } else {
        dSoilMeasOhms = r;
        dSoilMeasRho = dRawRho;
    }
    return 1;
}
