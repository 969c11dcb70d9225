/*
 * Decides which probes take part in an analysis, derives the starting resistivity and probe
 * weights, and rates the finished fit. Selection works on the flags in iProbeActive, from which
 * the packed list in iActiveProbeList is rebuilt after changes. The starting value goes to the
 * model set-up through rho_var, while the rating routines compare pProbeMeasZ with pProbeModelZ
 * and so need a calculated model. Weights and valid-sample counts sit in shared members that
 * several routines overwrite.
 */
#include <cmath>

#include "analysis/analysishooks.h"
#include "analysis/kyranal.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lookups.h"
#include "common/messagebox.h"
#include "ground/m139data.h"
#include "instrument/kyrdaq.h"

// Packs the indices of probes flagged 1 to the front and fills the rest with -1: flags 1, 0, 1
// give 0, 2, -1. Has to run again after each change of iProbeActive.
void KyrAnal::UpdateActiveProbeList() {
    nActiveProbes = 0;
    for (int j = 0; j < nProbes; ++j)
        if (iProbeActive[j] == 1)
            iActiveProbeList[nActiveProbes++] = j;
    for (int j = nActiveProbes; j < kProbes; ++j)
        iActiveProbeList[j] = -1;
}

int KyrAnal::ProbeSelectionAll() {
    const int n = nFreqSamples;
    for (int j = 0; j < nProbes; ++j)
        iProbeActive[j] = 1;
    const KyrDaq* daq = pKyrDaq;
    if (daq != nullptr) {
        if (daq->BAD_DATA_CRIT == 0) {
            for (int j = 0; j < nProbes; ++j) {
                nValidData = 0;
                for (int i = 0; i < n; ++i)
                    if (pProbeCoherence[j][i] > daq->COHERENCE_THRESHOLD)
                        ++nValidData;
                // With 100 samples a probe needs at least 25 above the coherence threshold to stay
                // active. nValidData serves only as a counter here.
                if (nValidData < n / 4)
                    iProbeActive[j] = 0;
            }
        }
        for (int j = 0; j < nProbes; ++j) {
            if (daq->iSignalQuality[j] == 0)
                iProbeActive[j] = 0;
            if (daq->PROBE_USED_FLAG[j] == 0)
                iProbeActive[j] = 0;
        }
    }
    const int mode = daq != nullptr ? daq->XFER_VOLTAGE_MODE : 0;
    // Marks the functions that fit a ground model and so need several probes; function 6 joins
    // them below unless it runs in mode 1.
    bool estimationFunction = (iKyrFunction >= 0 && iKyrFunction <= 5) || iKyrFunction == 10;
    if (iKyrFunction == 6) {
        if (mode == 0) {
            estimationFunction = true;
        } else if (mode != 1) {
            KyrMessageBox("Invalid special_options code in KyrAnal::ProbeSelectionAll()");
            estimationFunction = true;
        }
    } else if (!estimationFunction && iKyrFunction != 7 && iKyrFunction != 8 && iKyrFunction != 11) {
        KyrMessageBox("Invalid iKyrFunction in ProbeSelectionAll()");
        return 0;
    }
    if (estimationFunction) {
        UpdateActiveProbeList();
        // With fewer than three probes left, those dropped for coherence or signal quality come
        // back, and only the ones removed through PROBE_USED_FLAG stay out. The autoReportAny hook
        // can suppress the message, not the reactivation.
        if (nActiveProbes < 3) {
            const AnalysisHooks hooks = GetAnalysisHooks();
            if (!(hooks.autoReportAny && hooks.autoReportAny()))
                KyrMessageBox(
                    common::CFormat("Marginal data quality on %d voltage probes.\r\n", 6 - nActiveProbes) +
                    "\r\nData from all probes will be processed, except for the probes for which\r\n"
                    "the 'REMOVE' box was checked in the Data Acquisition Performance Form.");
            for (int j = 0; j < nProbes; ++j)
                if (daq == nullptr || daq->PROBE_USED_FLAG[j] != 0)
                    iProbeActive[j] = 1;
        }
    }
    UpdateActiveProbeList();
    // Matters for the functions without a fit, which skip the fallback above: if no probe is left,
    // the usage flags alone decide.
    if (nActiveProbes == 0 && daq != nullptr) {
        for (int j = 0; j < nProbes; ++j)
            iProbeActive[j] = daq->PROBE_USED_FLAG[j];
        UpdateActiveProbeList();
    }
    return 1;
}

int KyrAnal::RejectInconsistentProbes() {
    sAnalysisText2.clear();
    const MeasurementModelResult& model = measurementModel;
    const auto& layers = RunModel().GetSoilLayers();
    const double rho1 = layers.empty() ? 0.0 : layers[0].dResistivity;
    const double grid = !model.GrGrpImpedance.empty() ? model.GrGrpImpedance[0][0] : 0.0;
    std::array<double, kProbes> r{};
    for (int j = 0; j < nProbes; ++j) {
        // Factor that relates the measured impedance to resistivity for this probe's position; r
        // is then the resistivity the probe implies at the middle sample. A factor near zero can't
        // be divided by, so r becomes 0.
        const double d = grid / rho1 - model.pseudo_ge[j] + model.pseudo_ce[j] - model.pseudo_cg[j];
        r[j] = std::abs(d) <= 1e-6 ? 0.0 : std::abs(XferRed(j, nFreqSamples / 2).real() / d);
    }
    double lo = kInfinity, hi = 0.0, sum = 0.0;
    int count = 0;
    for (int j = 0; j < nProbes; ++j) {
        if (iProbeActive[j] == 0)
            continue;
        if (r[j] <= lo)
            lo = r[j];
        if (r[j] >= hi)
            hi = r[j];
        sum += r[j];
        ++count;
    }
    // Acts only on a wide spread. For 100, 110 and 300, 200 exceeds 120; the mean is 170 and tol
    // is 70, the distance to the nearer extreme, so only the probe with 300 is dropped.
    if (count > 0 && hi - lo > 0.3 * (hi + lo)) {
        const double mean = sum / count;
        const double tol = std::min(hi - mean, mean - lo);
        for (int j = 0; j < nProbes; ++j)
            if (iProbeActive[j] != 0 && std::abs(r[j] - mean) > tol)
                iProbeActive[j] = 0;
    }
    UpdateActiveProbeList();
    return 1;
}

int KyrAnal::ComputeInitialGuess() {
    const int n = nFreqSamples;
    // Averages the top fifth of the samples, 80 to 99 of 100, over the active probes.
    const int i0 = (8 * n) / 10;
    Complex sum{};
    int probes = 0;
    for (int j = 0; j < nProbes; ++j) {
        if (iProbeActive[j] != 1)
            continue;
        ++probes;
        for (int i = i0; i < n; ++i)
            sum += XferRed(j, i);
    }
    if (probes == 0 || n - i0 <= 0) {
        KyrMessageBox("No active probes found in KyrAnal::ComputeInitialGuess(1)");
        return 0;
    }
    cInitialGuessHigh = sum / static_cast<double>((n - i0) * probes);
    // InitEstimationModel starts from this value, so this has to run before the model set-up. An
    // average real part of 1.2 with a factor of 0.01 gives 120.
    rho_var = cInitialGuessHigh.real() / measurementModel.dGrdResFreOvRho;
    return 1;
}

int KyrAnal::ComputeProbeWeights() {
    const int n = nFreqSamples;
    // Uses the top quarter of the samples, so at least four are needed for a nonzero divisor.
    const int i2 = n - n / 4;
    std::array<double, kProbes> msr{}, msi{};
    for (int j = 0; j < nProbes; ++j) {
        for (int i = i2; i < n; ++i) {
            const Complex z = XferRed(j, i);
            msr[j] += z.real() * z.real();
            msi[j] += z.imag() * z.imag();
        }
        msr[j] /= (n - i2);
        msi[j] /= (n - i2);
    }
    const double ref = msr[nProbes - 1];
    for (int j = 0; j < nProbes; ++j) {
        prb_wr[j] = msr[j] < 1e-6 ? 1e6 : 1.0 / msr[j];
        // An imaginary part that is tiny against the last probe's real part would get a huge
        // weight, so it is tied to the real weight instead. With msr and ref 4 and msi 0.01, the
        // weights are 0.25 and 25.
        prb_wi[j] = msi[j] < 0.01 * ref ? 100.0 * prb_wr[j] : 1.0 / msi[j];
    }
    return 1;
}

int KyrAnal::ComputeProbeFitErrors() {
    const double threshold = pKyrDaq != nullptr ? pKyrDaq->COHERENCE_THRESHOLD : 0.0;
    for (int j = 0; j < nProbes; ++j) {
        double num = 0.0, den = 0.0;
        for (int i = 0; i < nFreqSamples; ++i) {
            if (!(pProbeCoherence[j][i] > threshold))
                continue;
            num += std::norm(pProbeMeasZ[j][i] - pProbeModelZ[j][i]);
            den += std::norm(pProbeMeasZ[j][i]);
        }
        // Relative rms deviation over the coherent samples: sums of 0.04 and 4 give 0.1.
        dProbeFitError[j] = std::sqrt(num / den);
    }
    return 1;
}

// Tries five noise levels, at first 0.04 to 0.20, and doubles the step until the highest level
// reaches 95% confidence or 0.5. The top level can thus go 0.20, 0.40, 0.80, three passes at most;
// the members keep the values of the last one.
int KyrAnal::ComputeFitConfidence() {
    nErrorLevels = 5;
    double step = 0.04;
    for (;;) {
        dErrorLevelStep = step;
        for (int k = 1; k <= 5; ++k) {
            SetProbeNoiseWeights(k * step);
            ComputeChiSquareSum();
            dPerformanceIndex = m_chiSquareSum;
            double p = 1.0;
            // Without more valid samples than states there are no degrees of freedom; p stays 1
            // and the confidence is 0.
            if (nGrStates < nValidData) {
                nDegreesOfFreedom = nValidData - nGrStates;
                p = ChiSquareProbability(nDegreesOfFreedom, dPerformanceIndex);
            } else {
                nDegreesOfFreedom = 0;
            }
            dFitConfidence[k - 1] = (1.0 - p) * 100.0;
        }
        if (5 * step >= 0.5 || dFitConfidence[4] >= 95.0)
            break;
        step *= 2.0;
    }
    return 1;
}
