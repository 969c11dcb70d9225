// Probe correction: each voltage probe's own impedance and its coupling to its neighbours load the
// unit's inputs. The auto-calibration leaves the coupling matrices of the two probe triples per
// bin; from them come the probes' equivalent circuits and a correction factor per probe and bin,
// which every iteration multiplies into the measured transfer functions.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "common/messagebox.h"
#include "elements/electrode.h"
#include "elements/probeelementfinder.h"
#include "instrument/caselinks.h"
#include "instrument/kyrdaq.h"
#include "instrument/probecoupling.h"
#include "instrument/reductionflags.h"
#include "instrument/reductionmodels.h"

namespace {

constexpr int kTriple = 3;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
/// Input capacitance added per probe position 1Y, 2Y, 3Y (and the same for 1B, 2B, 3B), F.
constexpr double kProbeCapacitance[kTriple] = {1.5e-8, 1.2e-8, 9e-9};
/// Angular frequency at which the fitted impedances are reported, rad/s.
constexpr double kOmega60 = 377.0;

enum Function { kContinuity = 7, kFallOfPotential = 8, kOscilloscope = 9, kLineImpedance = 11 };

std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

}  // namespace

// Takes the base frequency stored with the case when it is positive and finite. With no case, or a
// zero, negative or NaN value, it falls back to GetBaseFrequency(), so callers can divide by the
// result when they look for harmonics.
double KyrDaq::CaseBaseFrequency() const {
    const double f = pAnal != nullptr ? pAnal->FileValues().baseFrequency : 0.0;
    return f > 0 && std::isfinite(f) ? f : GetBaseFrequency();
}

// Estimates the probe circuits first, since model 4 builds its factors from them and the quality
// reports show them. The result is 1 when processing may go on and 0 when the estimate or the
// chosen model failed.
int KyrDaq::GetProbeCorrection() {
    if (!EstimateProbeImpedances())
        return 0;
    if (iKyrFunction == kContinuity || iKyrFunction == kFallOfPotential || iKyrFunction == kOscilloscope ||
        iKyrFunction == kLineImpedance) {
        // Stored in the member, not just used here: ApplyProbeCorrection tests PROBE_MODEL again
        // and then skips the multiplication for these functions.
        PROBE_MODEL = 0;
        SetUnitProbeCorrection();
        return 1;
    }
    switch (PROBE_MODEL) {
        case 0:
            return SetUnitProbeCorrection() != 0;
        case 1:
            return InvertProbeCoupling() != 0;
        case 2:
            return CorrectedDirectProbeCorrection() != 0;
        case 3:
            return SmoothedDirectProbeCorrection() != 0;
        case 4:
            return EquivalentCircuitProbeCorrection() != 0;
        default:
            KyrMessageBox("Invalid probe_model in KyrDaq::GetProbeCorrection()");
            return 1;
    }
}

// Gives each probe a starting circuit that needs no fit: the mean magnitude of its self term as
// resistance, a capacitance set by its position in the triple, and no inductance.
int KyrDaq::SetProbeImpedanceDefaults() {
    const double base = CaseBaseFrequency();
    const int m = nBins;
    for (int s = 0; s < kTriple; ++s) {
        // Bins within 0.2 of a harmonic of the base frequency carry the power system's voltages.
        double sumY = 0, sumB = 0;
        int count = 0;
        const auto& selfY = mProbeCouplingY[At(s)][At(s)];
        const auto& selfB = mProbeCouplingB[At(s)][At(s)];
        for (int i = 0; i < m && At(i) < selfY.size() && At(i) < selfB.size(); ++i) {
            const double b = i * dDeltaF / base;
            // Distance to the nearest harmonic, zero frequency included. With a base of 60 Hz and
            // 2 Hz bins, bin 28 lies at 0.93 and is dropped, while bin 40 lies at 1.33 and counts.
            if (std::fabs(b - std::floor(b + 0.5)) < 0.2)
                continue;
            sumY += std::abs(selfY[At(i)]);
            sumB += std::abs(selfB[At(i)]);
            ++count;
        }
        // Without a usable bin there is no estimate: 0.
        dProbeR[At(s)] = count > 0 ? sumY / count : 0.0;
        dProbeR[At(s + kTriple)] = count > 0 ? sumB / count : 0.0;
    }
    for (int k = 0; k < 2 * kTriple; ++k) {
        dProbeC[At(k)] = dCapacitanceA + kProbeCapacitance[k % kTriple];
        dProbeL[At(k)] = 0.0;
    }
    return 1;
}

// Fits a resistance and a reactance slope to the self coupling of each probe, derives the soil
// resistivity at its rod, and then fits the mean mutual coupling the same way. The defaults are
// set first, so a probe whose data are too short, too noisy or impossible to fit still has R, C
// and L for the equivalent-circuit model.
int KyrDaq::EstimateProbeImpedances() {
    SetProbeImpedanceDefaults();
    const int m = nBins;
    const double x = 6.283185308 * dDeltaF;
    std::vector<int> flags(At(std::max(m, 0)));
    const int probes = std::min(nVoltageChannels, 2 * kTriple);

    for (int k = 0; k < probes; ++k) {
        const auto& z =
            k < kTriple ? mProbeCouplingY[At(k)][At(k)] : mProbeCouplingB[At(k - kTriple)][At(k - kTriple)];
        // The spans below are built with length m without further checks, so shorter vectors must
        // be skipped here. A negative m becomes a huge unsigned value and fails this test too.
        if (z.size() < At(m) || vCoherence[2].size() < At(m))
            continue;
        const std::span<const Complex> h(z.data(), At(m));
        // One flag vector serves all probes in turn, so the marks of the previous probe have to be
        // wiped.
        std::fill(flags.begin(), flags.end(), 0);
        // The coherence of channel 2 serves every probe.
        FlagLowMagnitudeSamples(std::span<const double>(vCoherence[2].data(), At(m)), flags, 0.95);
        FlagSampleJumps(h, flags);
        WidenSampleFlags(flags, 1);
        const double fraction = m > 0 ? static_cast<double>(CountUnflagged(flags)) / m : 0.0;
        dProbeUsableFraction[At(k)] = fraction;
        PolyModel4Coefficients p{};
        // A fit needs at least 30% unflagged bins: with 400 bins, 120 must remain.
        if (fraction >= 0.3 && FitPolyModel4(h, flags, x, p)) {
            dProbeFitResidual[At(k)] = PolyModel3ResidualComplex(h, flags, x, p);
            dProbeR[At(k)] = p[0];
            dProbeZ60[At(k)] = {p[0], kOmega60 * p[2]};
            // p[2] is the slope of the reactance over angular frequency. A positive slope is a
            // series inductance. A negative one is read as a capacitance across R, whose reactance
            // at low frequency is about -w*R*R*C, hence C = -p[2] / R^2. For R = 100 and p[2] =
            // -1e-4 this gives 1e-8 F.
            if (p[2] >= 0) {
                dProbeL[At(k)] = p[2];
                // Clears the default capacitance. EquivalentCircuitProbeCorrection tests C before
                // L, so a leftover value would hide the fitted inductance.
                dProbeC[At(k)] = 0;
            } else {
                dProbeL[At(k)] = 0;
                dProbeC[At(k)] = -p[2] / (p[0] * p[0]);
            }
        }
    }

    // Apparent resistivity of each probe rod; a probe without its rod or conductor has none.
    std::string missing;
    for (int k = 0; k < probes; ++k) {
        dProbeRho[At(k)] = 0.0;
        Electrode* rod = pProbeElements != nullptr ? pProbeElements->FindElementByProbeName(k) : nullptr;
        if (rod == nullptr) {
            // The voltage probes start at the third entry of g_ProbeNames, hence the offset of 2.
            // Names are collected so that the user gets one message for all missing rods.
            missing += (missing.empty() ? "" : ", ") + g_ProbeNames[At(k + 2)];
            continue;
        }
        double resistance = 0, diameter = 0, permeability = 0;
        const double length = rod->GetLength();
        if (!rod->GetConductorParameters(resistance, diameter, permeability))
            continue;  // the look-up showed its own message
        // Uses the fitted resistance, or the mean magnitude from the defaults when the probe had
        // no fit. A result that is not finite leaves the resistivity at 0.
        const double rho = DrivenRodResistivity(length, diameter, dProbeR[At(k)]);
        if (std::isfinite(rho) && length > 0 && diameter > 0)
            dProbeRho[At(k)] = rho;
    }
    if (!missing.empty())
        KyrMessageBox("No ground element is named " + missing +
                      ": the apparent soil resistivity at these probes is not computed.");

    // Mean mutual coupling of both triples, kept at index nVoltageChannels.
    const int n = std::min(nVoltageChannels, kChannels - 1);
    std::vector<Complex> mean(At(std::max(m, 0)));
    for (int i = 0; i < m; ++i) {
        Complex sum;
        for (int r = 0; r < kTriple; ++r)
            for (int c = 0; c < kTriple; ++c)
                if (r != c) {
                    const auto& y = mProbeCouplingY[At(r)][At(c)];
                    const auto& b = mProbeCouplingB[At(r)][At(c)];
                    sum +=
                        (At(i) < y.size() ? y[At(i)] : Complex()) + (At(i) < b.size() ? b[At(i)] : Complex());
                }
        // Each 3 by 3 matrix has six off-diagonal terms, so two triples give twelve. A term
        // missing at this bin adds zero but still counts in the divisor.
        mean[At(i)] = sum / 12.0;
    }
    dProbeFitResidual[At(n)] = dProbeR[At(n)] = dProbeC[At(n)] = 0;
    std::fill(flags.begin(), flags.end(), 0);
    FlagSampleJumps(mean, flags);
    WidenSampleFlags(flags, 1);
    const double fraction = m > 0 ? static_cast<double>(CountUnflagged(flags)) / m : 0.0;
    dProbeUsableFraction[At(n)] = fraction;
    PolyModel4Coefficients p{};
    if (fraction > 0.3 && FitPolyModel4(mean, flags, x, p)) {
        dProbeR[At(n)] = p[0];
        dProbeFitResidual[At(n)] = PolyModel3ResidualComplex(mean, flags, x, p);
        dProbeZ60[At(n)] = {p[0], kOmega60 * p[2]};
        dProbeC[At(n)] = 0;
        dProbeL[At(n)] = std::max(p[2], 0.0);
    }
    return 1;
}

// Sets every factor to 1, which leaves the measured transfer functions unchanged when multiplied
// in.
int KyrDaq::SetUnitProbeCorrection() {
    for (int k = 0; k < std::min(nVoltageChannels, kChannels); ++k) {
        auto& correction = vCorrection[At(k)];
        std::fill(correction.begin(), correction.begin() + std::min<std::ptrdiff_t>(nBins, correction.size()),
                  Complex(1.0, 0.0));
    }
    return 1;
}

// For each bin, the 3 by 3 coupling matrix of a triple is solved together with the input
// conductance g, and the diagonal of the result becomes the factors of its three probes. The
// second triple fills channels 3 to 5, so its middle probe is channel 4.
int KyrDaq::InvertProbeCoupling() {
    const double g = 1.0 / dAdcInputResistance;
    for (int set = 0; set < 2; ++set) {
        const CouplingMatrix& coupling = set == 0 ? mProbeCouplingY : mProbeCouplingB;
        for (int i = 0; i < nBins; ++i) {
            ProbeCouplingMatrix z;
            for (int r = 0; r < kTriple; ++r)
                for (int c = 0; c < kTriple; ++c) {
                    const auto& element = coupling[At(r)][At(c)];
                    z[At(r)][At(c)] = At(i) < element.size() ? element[At(i)] : Complex();
                }
            // One bin that cannot be solved ends the whole correction. Factors of the bins and the
            // triple handled before it are already overwritten, so after a 0 the array holds a
            // mixture.
            if (!ProbeCouplingSolve(z, g))
                return 0;
            for (int k = 0; k < kTriple; ++k) {
                auto& correction = vCorrection[At(set * kTriple + k)];
                if (At(i) < correction.size())
                    correction[At(i)] = z[At(k)][At(k)];
            }
        }
    }
    return 1;
}

// A view into vCorrection, not a copy: writing through it changes the factors. It is cut to the
// bins in use, is empty for a negative nBins, and must not outlive a resize of the vector.
std::span<Complex> KyrDaq::CorrectionBins(int channel) {
    auto& correction = vCorrection[At(channel)];
    return std::span(correction).first(std::min(At(std::max(nBins, 0)), correction.size()));
}

int KyrDaq::CorrectedDirectProbeCorrection() {
    return DirectProbeCorrection(0);
}

int KyrDaq::SmoothedDirectProbeCorrection() {
    return DirectProbeCorrection(1);
}

// Common path of models 2 and 3, which differ only in the smooth argument. The inverted coupling
// must come first because the normalisation works in place on those factors.
int KyrDaq::DirectProbeCorrection(int smooth) {
    if (!InvertProbeCoupling())
        return 0;
    // A probe whose normalising fit is singular keeps its direct factors.
    for (int k = 0; k < 2 * kTriple; ++k)
        NormalizeProbeCorrection(CorrectionBins(k), dDeltaF, smooth);
    return 1;
}

// Rebuilds the factors from the fitted circuits as the inverse of a voltage divider: the probe
// resistance feeds the input resistance, with C across the input or L in series with the probe.
// For r = 1000 ohm, C = 1e-8 F and an input of 1 megohm, the factor at 60 Hz is about 1.001 +
// 0.0038j.
int KyrDaq::EquivalentCircuitProbeCorrection() {
    for (int k = 0; k < std::min(nVoltageChannels, kChannels); ++k) {
        const double r = dProbeR[At(k)];
        const double c = 1.0 + r / dAdcInputResistance;
        auto& correction = vCorrection[At(k)];
        for (int i = 0; i < nBins && At(i) < correction.size(); ++i) {
            const double w = 6.283185307179586 * i * dDeltaF;
            if (dProbeC[At(k)] > 0)
                correction[At(i)] = {c, w * r * dProbeC[At(k)]};
            else if (dProbeL[At(k)] > 0)
                correction[At(i)] = {c, w * dProbeL[At(k)] / dAdcInputResistance};
            else
                correction[At(i)] = c;
        }
    }
    return 1;
}

// Reads vTransfer and writes vTransferCorrected, so calling it again in a later iteration does not
// apply the factors twice.
int KyrDaq::ApplyProbeCorrection() {
    const double rv = V_INPUT_RESISTANCE;
    const bool removeInput = iKyrFunction == kContinuity && rv > 0;
    for (int k = 0; k < std::min(nVoltageChannels, kChannels); ++k) {
        const auto& transfer = vTransfer[At(k)];
        const auto& correction = vCorrection[At(k)];
        auto& corrected = vTransferCorrected[At(k)];
        const int m = std::min({nBins, static_cast<int>(transfer.size()), static_cast<int>(correction.size()),
                                static_cast<int>(corrected.size())});
        for (int i = 0; i < m; ++i) {
            Complex z = transfer[At(i)];
            if (PROBE_MODEL != 0) {
                const double ar = z.real(), ai = z.imag();
                const double br = correction[At(i)].real(), bi = correction[At(i)].imag();
                z = {ar * br - ai * bi, ar * bi + ai * br};
            }
            if (removeInput) {
                // The meter's input resistance lies in parallel with the measured path.
                const Complex divisor = rv - z;
                const bool usable =
                    std::isfinite(divisor.real()) && std::isfinite(divisor.imag()) && divisor != Complex();
                // Solves the parallel circuit for the path: with rv = 1000 and a reading of 500
                // ohm, the path is 1000 * 500 / 500 = 1000 ohm. A reading equal to rv would divide
                // by zero, so it is stored as NaN.
                z = usable ? rv * z / divisor : Complex(kNaN, kNaN);
            }
            corrected[At(i)] = z;
        }
    }
    // The CT channel is multiplied by its own factor whatever PROBE_MODEL says, and the input
    // resistance is not removed from it.
    if (iCtChannel >= 0 && iCtChannel < kChannels) {
        const auto& transfer = vTransfer[At(iCtChannel)];
        const auto& correction = vCorrection[At(iCtChannel)];
        auto& corrected = vTransferCorrected[At(iCtChannel)];
        for (std::size_t i = 0;
             i < std::min({At(nBins), transfer.size(), correction.size(), corrected.size()}); ++i)
            corrected[i] = transfer[i] * correction[i];
    }
    // The current channel takes no factor and is copied whole.
    if (iCurrentChannel >= 0 && iCurrentChannel < kChannels)
        vTransferCorrected[At(iCurrentChannel)] = vTransfer[At(iCurrentChannel)];
    return 1;
}

// The counterpart of ApplyProbeCorrection for running without a correction: it fills the same
// output array, so code that reads vTransferCorrected needs no special case. Whole vectors are
// copied, so each output takes the length of its source.
int KyrDaq::UseUncorrectedTransfer() {
    for (int k = 0; k < std::min(nVoltageChannels, kChannels); ++k)
        vTransferCorrected[At(k)] = vTransfer[At(k)];
    if (iCurrentChannel >= 0 && iCurrentChannel < kChannels)
        vTransferCorrected[At(iCurrentChannel)] = vTransfer[At(iCurrentChannel)];
    if (iCtChannel >= 0 && iCtChannel < kChannels)
        vTransferCorrected[At(iCtChannel)] = vTransfer[At(iCtChannel)];
    return 1;
}
