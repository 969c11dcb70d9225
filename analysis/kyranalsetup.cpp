/*
 * Prepares the measured data and the solver for the grounding estimations, one entry point per
 * analysis. Most entry points reset the soil to two uniform layers, run a solver step that fills
 * measurementModel, pass through the probe selection, guess and weighting steps, and finish by
 * copying the transfer data. The steps return 1 or 0 and are chained with short-circuit operators,
 * so a failed step keeps the later ones from running on stale results. Further down, the reduced
 * transfer data become pProbeMeasZ, with the lead coupling subtracted on request, and the soil
 * set-up derives start values, limits and step sizes from electrode positions and measured
 * resistances.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/gsimsoildata.h"
#include "analysis/kyranal.h"
#include "analysis/scaleddivide.h"
#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "ground/m139data.h"
#include "instrument/kyrdaq.h"
#include "soil/csoil.h"
#include "soil/gsimsoilcase.h"
#include "solver/m139slvr.h"

namespace {

/// Runs one solver step of the measurement model, which hands its figures to `model`; a missing
/// step fails with its name.
int RunStep(const MeasurementModelSteps::Step& step, M139Slvr& slvr, MeasurementModelResult& model,
            const char* name) {
    // An unset step becomes the ordinary failure value 0, so the condition chains of the callers
    // stop here just as they do for a step that ran and failed.
    if (!step) {
        KyrMessageBox(std::string("The solver step ") + name + " is not available");
        return 0;
    }
    return step(slvr, model);
}

}  // namespace

// A model attached to the solver takes precedence, so that soil changes reach the model being
// solved. Without one, pM139Data is dereferenced and must be set.
SolverModel& KyrAnal::RunModel() const {
    if (pM139Slvr != nullptr && pM139Slvr->AttachedModel() != nullptr)
        return *pM139Slvr->AttachedModel();
    return *pM139Data;
}

// Works on a copy of the layers and hands it back through SetSoilLayers. Both layers get
// resistivity 100, so the soil starts out uniform and the height only places the boundary. Layers
// beyond the second are dropped.
void KyrAnal::ResetTwoLayerSoil(double height) {
    std::vector<SoilLayer> layers = RunModel().GetSoilLayers();
    layers.resize(2);  // new records: height 0, resistivity 0, permittivity 10
    layers[0].dThickness = height;
    layers[0].dResistivity = 100.0;
    layers[1].dThickness = 0.0;
    layers[1].dResistivity = 100.0;
    RunModel().SetSoilLayers(std::move(layers));
}

// The order matters: the solver step fills measurementModel before the probe steps run, and the
// weights come last, after rejection and the initial guess.
int KyrAnal::InitGroundEstimationSetup() {
    ResetTwoLayerSoil(6.7);
    const MeasurementModelSteps& steps = m_modelSteps;
    return RunStep(steps.measurementModel, *pM139Slvr, measurementModel, "KyrMeasurementModelAnalysis") &&
           ProbeSelectionAll() && RejectInconsistentProbes() && ComputeInitialGuess() &&
           ComputeProbeWeights();
}

int KyrAnal::InitAnalysis_GR() {
    if (!InitGroundEstimationSetup())
        return 0;
    CopySetupTransfer();
    return 1;
}

int KyrAnal::InitAnalysis_TR() {
    return InitAnalysis_GR();
}
int KyrAnal::InitAnalysis_GM() {
    return InitAnalysis_GR();
}

// Differs from the GR set-up in that the reduced transfer data are divided by row 7 before they
// are copied. The division is done in place, so running it again on the same data would divide
// twice.
int KyrAnal::InitAnalysis_PG() {
    if (!InitGroundEstimationSetup())
        return 0;
    if (pKyrDaq != nullptr) {
        auto& reference = pKyrDaq->vTransferReduced[7];
        // nProbes must not exceed 7, otherwise the reference row would itself be divided and spoil
        // the rows after it.
        for (int j = 0; j < nProbes; ++j) {
            auto& probe = pKyrDaq->vTransferReduced[j];
            // The rows may differ in length; samples beyond the shorter one are left undivided.
            const std::size_t count = std::min(probe.size(), reference.size());
            for (std::size_t i = 0; i < count; ++i)
                probe[i] = ScaledDivide(probe[i], reference[i]);
        }
    }
    CopySetupTransfer();
    return 1;
}

// Follows the same path as the GR set-up but leaves out RejectInconsistentProbes.
int KyrAnal::InitAnalysis_TC() {
    ResetTwoLayerSoil(6.7);
    const MeasurementModelSteps& steps = m_modelSteps;
    if (!RunStep(steps.measurementModel, *pM139Slvr, measurementModel, "KyrMeasurementModelAnalysis") ||
        !ProbeSelectionAll() || !ComputeInitialGuess() || !ComputeProbeWeights())
        return 0;
    CopySetupTransfer();
    return 1;
}

int KyrAnal::InitAnalysis_ST() {
    return InitAnalysis_TC();
}

// The mode comes from the instrument record. Without a record, mode 0 applies, and values other
// than 0 and 1 are refused.
int KyrAnal::InitAnalysis_XF() {
    const int mode = pKyrDaq != nullptr ? pKyrDaq->XFER_VOLTAGE_MODE : 0;
    if (mode == 0)
        return InitAnalysis_XF0();
    if (mode == 1)
        return InitAnalysis_XF1();
    KyrMessageBox("Invalid special_options code in KyrAnal::ReportFunc6()");
    return 0;
}

// ProbeSelectionAll runs again between the initial guess and the weights, so the weights follow
// this second selection and not the state left by the rejection step.
int KyrAnal::InitAnalysis_XF0() {
    ResetTwoLayerSoil(6.7);
    const MeasurementModelSteps& steps = m_modelSteps;
    if (!RunStep(steps.measurementModel, *pM139Slvr, measurementModel, "KyrMeasurementModelAnalysis") ||
        !ProbeSelectionAll() || !RejectInconsistentProbes() || !ComputeInitialGuess() ||
        !ProbeSelectionAll() || !ComputeProbeWeights())
        return 0;
    CopySetupTransfer();
    // Only the yellow probes take part in the estimation; the blue ones are the remote points.
    for (int j = 3; j < nProbes; ++j)
        iProbeActive[j] = 0;
    // Has to come after the flags change, as in ProbeDistances, so that the list agrees with
    // iProbeActive.
    UpdateActiveProbeList();
    return 1;
}

// Leaves the soil layers as they are: neither this path nor SegmentWithProbeGeometry resets them.
int KyrAnal::InitAnalysis_XF1() {
    if (!SegmentWithProbeGeometry())
        return 0;
    CopySetupTransfer();
    return 1;
}

// Uses the simple variant of the measurement model. rho_var is set to 100 to agree with the
// uniform soil just installed.
int KyrAnal::InitAnalysis_ZT() {
    ResetTwoLayerSoil(6.7);
    rho_var = 100.0;
    const MeasurementModelSteps& steps = m_modelSteps;
    if (!RunStep(steps.measurementModelSimple, *pM139Slvr, measurementModel,
                 "KyrMeasurementModelAnalysisSimple") ||
        !ProbeSelectionAll() || !ComputeInitialGuess() || !ProbeSelectionAll() || !ComputeProbeWeights())
        return 0;
    CopySetupTransfer();
    return 1;
}

int KyrAnal::InitAnalysis_FP() {
    ResetTwoLayerSoil(100.0);
    rho_var = 100.0;
    if (!SegmentWithProbeGeometry())
        return 0;
    CopySetupTransfer();
    return 1;
}

// Each stage builds on the one before: the solver's soil model, the segmentation, the probe
// geometry, then the selection of probes.
int KyrAnal::SegmentWithProbeGeometry() {
    M139Slvr& slvr = *pM139Slvr;
    const MeasurementModelSteps& steps = m_modelSteps;
    if (!slvr.SetupSoilModel(-1.0, 0, 0))
        return 0;
    // This step takes an extra argument, so RunStep cannot wrap it and its presence is checked
    // here.
    if (!steps.groundSegmentation) {
        KyrMessageBox("The solver step GroundSegmentation is not available");
        return 0;
    }
    return steps.groundSegmentation(slvr, measurementModel, 1) &&
           RunStep(steps.computeProbeGeometry, slvr, measurementModel, "ComputeProbeGeometry") &&
           ProbeSelectionAll();
}

// Thins the finer coherence spectrum to the analysis grid by taking every m-th line. Without a
// record or a positive line spacing, the stored coherence stays untouched and the call still
// succeeds.
int KyrAnal::CopyCoherence() {
    if (pKyrDaq == nullptr || pKyrDaq->dDeltaF <= 0.0)
        return 1;
    const int m = static_cast<int>(dFreqStep / pKyrDaq->dDeltaF + 0.1);
    for (int j = 0; j < nProbes; ++j) {
        const auto& coherence = pKyrDaq->vCoherence[j];
        for (int i = 0; i < nFreqSamples; ++i) {
            const std::size_t line = static_cast<std::size_t>(i) * m;
            pProbeCoherence[j][i] = line < coherence.size() ? coherence[line] : 0.0;
        }
    }
    return 1;
}

// Overwrites pProbeMeasZ from the reduced data, which discards a lead correction made earlier.
int KyrAnal::CopyTransferData() {
    for (int j = 0; j < nProbes; ++j)
        for (int i = 0; i < nFreqSamples; ++i)
            pProbeMeasZ[j][i] = XferRed(j, i);
    return 1;
}

// Estimates the voltage induced in the measurement leads by the current path, stores it in
// pLeadCouplingZ and subtracts it from a fresh copy of the measured data. If the distance to the
// return electrode is not positive, pProbeMeasZ keeps the uncorrected data, the coupling is zeroed
// and 0 is returned. Functions 7 and 11 skip that check because they use a fixed depth.
int KyrAnal::RemoveLeadCoupling() {
    const MeasurementModelResult& model = measurementModel;
    const double creDistance = model.dGrdCreDistance;
    const bool fixedDepth = iKyrFunction == 7 || iKyrFunction == 11;
    if (!fixedDepth && !(creDistance > 0.0)) {
        CopyTransferData();
        for (auto& coupling : pLeadCouplingZ)
            std::fill(coupling.begin(), coupling.end(), Complex{});
        KyrMessageBox(
            "The current return electrode is at the centre of the grounding system:\r\n"
            "the coupling of the measurement leads cannot be removed.");
        return 0;
    }
    for (int i = 0; i < nFreqSamples; ++i) {
        const double f = i * dFreqStep;
        // Equivalent earth return depth, 2160 ft times the root of resistivity over frequency,
        // converted to metres. The 0.1 keeps it finite at f = 0. With rho_var = 100 and f = 59.9
        // the depth is about 850.
        double depth = std::sqrt(rho_var / (f + 0.1)) * 2160.0 * 0.3048;
        // A return electrode nearer than the depth pulls the depth down to the geometric mean of
        // the two: 850 with a distance of 100 becomes about 292.
        const double s = std::sqrt(creDistance / depth);
        if (s < 1.0)
            depth *= s;
        if (fixedDepth)
            depth = 10.0;
        // Must be computed after the depth adjustments above, since it uses the final depth.
        const double scale = std::sqrt(creDistance / depth);
        for (int j = 0; j < nProbes; ++j) {
            const double c = model.dPrbCreCosine[j];
            const double length = model.dInstPrbDistance[j];
            // Half the length times the sine of the angle to the current path, that is, the
            // sideways offset of the lead's midpoint.
            double d = 0.5 * length * std::sqrt(1.0 - c * c);
            if (d < 1.0)
                d = 1.0;
            // A lead parallel to the current path has offset 0, which would make the logarithm
            // below infinite.
            if (d < 6.0)
                d = 6.0;
            // Mutual reactance of parallel conductors with earth return. The cosine keeps its
            // sign, so a lead running the opposite way gets a negative coupling.
            const double x = std::log(depth / d) * 2.0 * std::numbers::pi * f * 2e-7 * c * length * scale;
            const double r = f * 1e-6 * c * length * scale;
            // In function 1 the probes from index 3 on take the coupling with reversed sign.
            pLeadCouplingZ[j][i] = (iKyrFunction == 1 && j >= 3) ? -Complex(r, x) : Complex(r, x);
        }
    }
    CopyTransferData();
    // The lowest fifth of the samples is left out of the ratio: with 100 samples the mean runs
    // over samples 20 to 99.
    const int first = nFreqSamples / 5;
    for (int j = 0; j < nProbes; ++j) {
        double ratio = 0.0;
        for (int i = first; i < nFreqSamples; ++i)
            ratio += std::abs(pLeadCouplingZ[j][i]) / std::abs(pProbeMeasZ[j][i]);
        if (nFreqSamples > first)
            ratio /= (nFreqSamples - first);
        // Limits the correction to a quarter of the measured magnitude on average. A mean ratio of
        // 0.5 halves the coupling at all frequencies, which keeps its shape over frequency.
        if (ratio > 0.25)
            for (int i = 0; i < nFreqSamples; ++i)
                pLeadCouplingZ[j][i] *= 0.25 / ratio;
    }
    for (int j = 0; j < nProbes; ++j)
        for (int i = 0; i < nFreqSamples; ++i)
            pProbeMeasZ[j][i] -= pLeadCouplingZ[j][i];
    return 1;
}

// Both branches start again from the reduced data, so repeated calls do not subtract the coupling
// twice.
int KyrAnal::RefreshTransferData() {
    if (pSoil != nullptr && pSoil->iInducedVoltageCorrection != 0)
        return RemoveLeadCoupling();
    return CopyTransferData();
}

// --- Development soil method ----------------------------------------------------------------------

namespace {

/// Groups of the soil set-up: MAIN-GND, CURR-RET, PROBE-1Y..3Y, PROBE-1B..3B, REFERENCE.
constexpr int kSoilSetupGroups = 9;
constexpr int kMainGroup = 0;
constexpr double kNoiseFreeShare = 0.06;  ///< the lowest samples are left out of the start values

/// Plan position of the centre of the group's first segment; false for a group without segments.
bool FirstSegmentCentre(const MeasurementModelResult& model, int group, double& x, double& y) {
    if (group < 0 || group >= static_cast<int>(model.firstSegmentCentre.size()))
        return false;
    const auto& centre = model.firstSegmentCentre[static_cast<std::size_t>(group)];
    if (!centre)
        return false;
    x = (*centre)[0];
    y = (*centre)[1];
    return true;
}

}  // namespace

// Sets up the three-state soil fit: upper resistivity, lower resistivity and upper layer depth.
// The limits logged and stored further down exist only once SoilMeasurementSetup has succeeded.
int KyrAnal::KyrInitSoil() {
    nGrStates = 3;
    dSoilNorm = 0.001;
    ResetTwoLayerSoil(6.7);
    if (!SoilMeasurementSetup())
        return 0;
    if (g_DeveloperTree) {
        // The exports are for the developer's own records; the set-up does not depend on them.
        const GsimSoilCase data = MeasuredSoilCase(*this);
        ExportWennerData(data, GetUserDataDir());
        ExportSchlumbergerData(data, GetUserDataDir());
    }
    if (iAnalysisDebug == 1) {
        DebugLine(common::CFormat("%d\n", SoilCaseCount()));
        DebugLine(common::CFormat("CaseLoLimit:Soil_rho1= %.4f, soil_rho2= %.4f, depth= %.4f\n",
                                  dCaseStateLower[0], dCaseStateLower[1], dCaseStateLower[2]));
        DebugLine(common::CFormat("CaseUpLimit:Soil_rho1= %.4f, soil_rho2= %.4f, depth= %.4f\n",
                                  dCaseStateUpper[0], dCaseStateUpper[1], dCaseStateUpper[2]));
        DebugKyrAnalysisSoil001();
    }
    // Stores this case's limits, coherence and frequency grid, from which a combined run over
    // several cases later restores them.
    KeepSoilCaseResults();
    return 1;
}

int KyrAnal::SoilMeasurementSetup() {
    CopyTransferData();
    const MeasurementModelSteps& steps = m_modelSteps;
    if (!RunStep(steps.measurementModel, *pM139Slvr, measurementModel, "KyrMeasurementModelAnalysis") ||
        !ProbeDistances())
        return 0;
    // Unit weights make the grid search treat the three probe pairs alike; the confidence
    // calculation replaces them later.
    dSoilWeightKYR.fill(1.0);
    return 1;
}

// Turns electrode positions and measured resistances into apparent resistivities, and their
// extremes into the start point, limits and steps of the fit.
int KyrAnal::ProbeDistances() {
    double x[kSoilSetupGroups] = {}, y[kSoilSetupGroups] = {};
    for (int g = 0; g < kSoilSetupGroups; ++g)
        if (!FirstSegmentCentre(measurementModel, g, x[g], y[g])) {
            // Every distance below needs all nine electrodes of the set-up.
            KyrMessageBox("Invalid number of electrodes for soil resistivity analysis");
            return 0;
        }
    const auto distance = [&](int a, int b) { return std::hypot(x[a] - x[b], y[a] - y[b]); };
    // Pair p is probe pY (group p + 1) with probe pB (group p + 4), p = 1..3.
    double u[4] = {}, w[4] = {};
    // u is the spacing within a probe pair, w the distance from the main ground to the pair's blue
    // probe.
    for (int p = 3; p >= 1; --p) {
        u[p] = distance(p + 1, p + 4);
        w[p] = distance(kMainGroup, p + 4);
    }
    double lowest = kInfinity, highest = -kInfinity;
    const int n = nFreqSamples;
    // With 210 samples the scan starts at index 12.
    for (int i = static_cast<int>(kNoiseFreeShare * n); i < n; ++i)
        for (int p = 3; p >= 1; --p) {
            const double r = XferRed(p - 1, i).real() - XferRed(p + 2, i).real();
            if (r < 0.0) {
                KyrMessageBox("negative soil resistivity measurement...");
                KyrMessageBox("Check probe placement...Possible YELLOW/BLUE probe reversal");
                return 0;
            }
            // Apparent resistivity of a symmetric four-electrode line. With w = u = 10 and r = 1
            // it gives 62.8, the familiar 2 pi a R of equal spacing.
            const double rho = r * std::numbers::pi * w[p] * (w[p] + u[p]) / u[p];
            lowest = std::min(lowest, rho);
            highest = std::max(highest, rho);
        }
    // Without a usable sample, lowest stays at plus infinity and highest at minus infinity, so the
    // first test fails. NaN values never replace either extreme, and an infinite one is caught by
    // the finiteness tests.
    if (!(lowest <= highest) || !std::isfinite(lowest) || !std::isfinite(highest)) {
        KyrMessageBox("No measured data for this case: the analysis cannot run.");
        return 0;
    }
    // Extremes of 80 and 120 give a start value of 100, limits of 56 and 156, and a step of 10.
    rho_var = (highest + lowest) / 2.0;
    dSoilState[0] = dSoilState[1] = rho_var;
    dSoilState[2] = u[3];
    // Half the full electrode span, taking the line as symmetric; it also serves as the upper
    // depth limit. With w = u = 10 the depth starts at 10 and may range from 2.5 to 15.
    dSoilRefDepth = (2.0 * w[3] + u[3]) / 2.0;
    const double lower[3] = {0.7 * lowest, 0.7 * lowest, 0.25 * u[3]};
    const double upper[3] = {1.3 * highest, 1.3 * highest, dSoilRefDepth};
    // The case limits are kept apart from the working limits because a combined run widens the
    // working ones over all its cases.
    for (int k = 0; k < 3; ++k) {
        dGrStateLower[k] = dCaseStateLower[k] = lower[k];
        dGrStateUpper[k] = dCaseStateUpper[k] = upper[k];
        dSoilStep[k] = (upper[k] - lower[k]) * 0.1;
    }
    for (int j = 0; j < kProbes; ++j) {
        dSoilProbeFactor[j] = prb_wr[j] = prb_wi[j] = 1.0;
        iProbeActive[j] = 1;
    }
    UpdateActiveProbeList();
    return 1;
}
