/*
 * Fits a two-layer soil to the measured probe pairs and then rates how well each soil parameter is
 * determined. The search evaluates a 27-point grid around dSoilState, moves to the best point or
 * shrinks the steps, and repeats. A trial soil goes from dSoilState into the model layers, through
 * the solver to group admittances, and by inversion to the modelled probe values that the
 * objective compares with pProbeMeasZ. dSoilState is shared working storage, so routines that
 * shift it put it back before returning. When several soil cases are analysed together, each is
 * made current in turn and its contribution is added to the same totals.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "analysis/analysishooks.h"
#include "analysis/kyranal.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/debughooks.h"
#include "common/lookups.h"
#include "common/messagebox.h"
#include "common/statustext.h"
#include "ground/m139data.h"
#include "instrument/kyrdaq.h"
#include "numeric/cmatrix.h"
#include "solver/m139slvr.h"

namespace {

// A pair is probe i with probe i + 3.
constexpr int kPairs = 3;
// Indexes into cSoilPairLog, the sets of logarithms compared by SoilSensitivityWeights.
constexpr int kBase = 0, kCopy = 1, kDecreased = 2, kIncreased = 3;

}  // namespace

// Fixes the meaning of the states: 0 is the upper resistivity, 1 the lower resistivity and 2 the
// thickness of the upper layer. The lower layer carries thickness 0.
void KyrAnal::SetSoilOfStates() {
    std::vector<SoilLayer> layers = RunModel().GetSoilLayers();
    layers.resize(2, SoilLayer{0.0, 0.0, 10.0});
    layers[0].dResistivity = dSoilState[0];
    layers[0].dThickness = dSoilState[2];
    layers[1].dResistivity = dSoilState[1];
    layers[1].dThickness = 0.0;
    RunModel().SetSoilLayers(std::move(layers));
}

// Solves the forward problem for the current dSoilState and leaves the result in pProbeModelZ. The
// layers must be written before SetupSoilModel, and that must succeed before the admittances are
// computed.
int KyrAnal::ComputeSoilModelOne() {
    M139Slvr& slvr = *pM139Slvr;
    SetSoilOfStates();
    const MeasurementModelSteps& steps = m_modelSteps;
    if (!slvr.SetupSoilModel(-1.0, 0, 0))
        return 0;
    if (!steps.groupAdmittances) {
        KyrMessageBox("No group admittances in KyrAnal::ComputeSoilModelOne()");
        return 0;
    }
    MeasurementModelResult& model = measurementModel;
    if (!steps.groupAdmittances(slvr, model))
        return 0;
    const int groups = model.nGndGroups;
    if (groups != 8 && groups != 9) {
        // The probe differences need the groups of the test set-up; going on would reuse stale values.
        KyrMessageBox(common::CFormat("Invalid Number of Groups= %d, Soil Measurement Function\r\n", groups) +
                      "Correct your probe data and rerun\r\n");
        return 0;
    }
    // Inversion runs on a separate matrix, so GrGrpAdmittance is preserved.
    CMatrix z(groups, groups);
    for (int r = 0; r < groups; ++r)
        for (int c = 0; c < groups; ++c)
            z.entry[r][c] = model.GrGrpAdmittance[r][c];
    if (!z.Invert(false)) {
        // After a stop request the failure is passed on without a message.
        if (g_bStopRequested.load() == 0)
            KyrMessageBox("Singular GrGrpAdmittance in KyrAnal::ComputeSoilModelOne()");
        return 0;
    }
    // Kept in the model so that ComputeObjFunSoilModel2 can print the matrix if signs disagree.
    model.GrGrpImpedance.assign(static_cast<std::size_t>(groups), {});
    for (int r = 0; r < groups; ++r)
        model.GrGrpImpedance[static_cast<std::size_t>(r)].assign(z.entry[r], z.entry[r] + groups);
    double** e = z.entry;
    for (int i = 0; i < kProbes; ++i) {
        // Voltage at probe group i + 2 for unit current entering group 1 and leaving group 0. With
        // nine groups, the same quantity at reference group 8 is subtracted; it cancels again in
        // the difference of a pair.
        double v = e[i + 2][1] - e[i + 2][0];
        if (groups == 9)
            v += e[8][0] - e[8][1];
        dSoilProbeFactor[i] = v;
        // The modelled value is real and independent of frequency, but it is repeated for all
        // samples so that it can be compared index by index.
        std::fill(pProbeModelZ[i].begin(), pProbeModelZ[i].begin() + nFreqSamples, Complex(v, 0.0));
    }
    return 1;
}

// Sums squared, weighted differences of logarithms between measured and modelled pair values, and
// counts the samples used in nValidData.
int KyrAnal::ComputeObjFunSoilModel2() {
    const MeasurementModelResult& model = measurementModel;
    const double threshold = pKyrDaq != nullptr ? pKyrDaq->COHERENCE_THRESHOLD : 0.0;
    const double c = dSoilNorm;
    dSoilObjective = 0.0;
    nValidData = 0;
    for (int i = 0; i < kPairs; ++i)
        for (int j = 0; j < nFreqSamples; ++j) {
            // The mean coherence of the pair has to exceed the threshold strictly; written in this
            // negated form, the test also drops NaN.
            if (!((pProbeCoherence[i][j] + pProbeCoherence[i + 3][j]) / 2.0 > threshold))
                continue;
            const double d = pProbeMeasZ[i][j].real(), e = pProbeMeasZ[i + 3][j].real();
            const double total = std::abs(d) + std::abs(e);
            const double v = std::abs(d / total - 0.5) > 0.05 ? total / c : (d - e) / c;
            const double m = (pProbeModelZ[i][j].real() - pProbeModelZ[i + 3][j].real()) / c;
            // Opposite signs must be caught here because the absolute values in the logarithms
            // below would hide them. The small tolerance lets values near zero pass.
            if (v * m < -1e-8) {
                const Complex red1 = XferRed(i, j), red2 = XferRed(i + 3, j);
                KyrMessageBox(
                    std::string("Error in soil resistivity model\r\n") +
                    "Please contact manufacturer...\r\n\r\n" +
                    common::CFormat("model results: dx2=%.4f,  dx3=%.4f,  dx4=%.4f\r\n", m,
                                    pProbeModelZ[i][j].real(), pProbeModelZ[i + 3][j].real()) +
                    common::CFormat("Measurements: wgdata[ieq]=%.4f,  wgdata[ieq+3]=%.4f\r\n", d, e) +
                    common::CFormat("Measurements: cXferRed[ieq]=%.4f,  cXferRed[ieq+3]=%.4f\r\n",
                                    red1.real(), red2.real()));
                DebugWrite(
                    common::CFormat("\ndTwoLayerRho1= %.6f dTwoLayerRho2= %.6f dTwoLayerHeight= %.4f\n\n",
                                    dSoilState[0], dSoilState[1], dSoilState[2]));
                if (!model.GrGrpImpedance.empty()) {
                    std::vector<double> values;
                    for (const std::vector<double>& row : model.GrGrpImpedance)
                        values.insert(values.end(), row.begin(), row.end());
                    const int order = static_cast<int>(model.GrGrpImpedance.size());
                    DebugWriteMatrix("GrGrpImpedance", order, order, values.data());
                }
                return 0;
            }
            // Logarithms make the misfit relative: a measured 200 against a modelled 100 adds 0.48
            // at unit weight, whatever the size of the resistances. The common divisor c cancels
            // out.
            const double term = dSoilWeightKYR[i] * (std::log(std::abs(v)) - std::log(std::abs(m)));
            dSoilObjective += term * term;
            ++nValidData;
        }
    return 1;
}

// Packs the grid position as a base-3 number, state 0 being the lowest digit: {2, 1, 0} gives 5.
// An index out of range is only reported, so the caller tests it before use.
int KyrAnal::SoilGridIndex(int* ip) {
    int index = 0, power = 1;
    for (int k = 0; k < nGrStates && k < 3; ++k, power *= 3)
        index += iSoilGridIndex[k] * power;
    *ip = index;
    if (index < 0 || index > kSoilGridTable - 1)
        KyrMessageBox(common::CFormat("ERROR: value of ip: %d", index));
    return 1;
}

// Evaluates every combination of minus one, zero and plus one step for the three states. Results
// are added to dSoilGridTable, which lets several cases accumulate, so the caller must clear the
// table first.
int KyrAnal::KyrComputeSoilModelFullGrid() {
    dSoilStateSaved = dSoilState;
    if (nGrStates != 3)
        KyrMessageBox("wrong number of states, KyrComputeSoilModelFullGrid");
    for (int g0 = 0; g0 < 3; ++g0)
        for (int g1 = 0; g1 < 3; ++g1)
            for (int g2 = 0; g2 < 3; ++g2) {
                iSoilGridIndex = {g0, g1, g2};
                // A state of 100 with a step of 10 is tried at 90, 100 and 110. Counting from the
                // saved state keeps rounding from building up.
                for (int k = 0; k < 3; ++k)
                    dSoilState[k] = dSoilStateSaved[k] + (iSoilGridIndex[k] - 1) * dSoilStep[k];
                int ip = 0;
                if (!ComputeSoilModelOne() || !ComputeObjFunSoilModel2()) {
                    dSoilState = dSoilStateSaved;
                    return 0;
                }
                SoilGridIndex(&ip);
                if (ip >= 0 && ip < kSoilGridTable)
                    dSoilGridTable[ip] += dSoilObjective;
            }
    dSoilState = dSoilStateSaved;
    return 1;
}

// The comparison is strict, so among equal values the point visited first wins. NaN entries are
// never chosen.
int KyrAnal::SoilGridBestPoint() {
    double best = 1e12;
    for (int g0 = 0; g0 < 3; ++g0)
        for (int g1 = 0; g1 < 3; ++g1)
            for (int g2 = 0; g2 < 3; ++g2) {
                // Must match the numbering in SoilGridIndex.
                const int ip = g0 + 3 * g1 + 9 * g2;
                if (dSoilGridTable[ip] < best) {
                    best = dSoilGridTable[ip];
                    iSoilGridBest = {g0, g1, g2};
                }
            }
    iSoilGridMoved = iSoilGridBest == std::array<int, 3>{1, 1, 1} ? 0 : 1;
    return 1;
}

// Prepares a search pass: limits the contrast between the layers, then shortens steps that would
// take the grid too near a limit.
int KyrAnal::SoilAdjustStates() {
    const double ratio = measurementModel.dMaxTwoLayerRhoRatio;
    const double r = dSoilState[0] / dSoilState[1], rInverse = dSoilState[1] / dSoilState[0];
    const auto spread = [&](double sign) {
        // Keeps the mean resistivity and sets the contrast to ratio - 1. With ratio = 10, states
        // of 1100 and 100 have mean 600 and become 1080 and 120, a contrast of 9.
        const double m = (dSoilState[0] + dSoilState[1]) / 2.0, q = m * (ratio - 2.0) / ratio;
        dSoilState[0] = m + sign * q;
        dSoilState[1] = m - sign * q;
    };
    if (r > ratio)
        spread(1.0);
    if (rInverse > ratio)
        spread(-1.0);
    // At 0.49 of the remaining distance, even two steps stay inside the limit. A state of 150 with
    // step 10 and upper limit 156 gets a step of 2.94.
    for (int k = 0; k < 3; ++k) {
        if (dSoilState[k] + 2.01 * dSoilStep[k] >= dGrStateUpper[k])
            dSoilStep[k] = (dGrStateUpper[k] - dSoilState[k]) * 0.49;
        else if (dSoilState[k] - 2.01 * dSoilStep[k] <= dGrStateLower[k])
            dSoilStep[k] = (dSoilState[k] - dGrStateLower[k]) * 0.49;
    }
    return 1;
}

// Expects dSoilState, dSoilStep and the working limits to be set. Running out of the 20 passes is
// not an error; the state reached by then is used.
int KyrAnal::KyrSoilEstimation() {
    if (nGrStates != 3)
        KyrMessageBox(common::CFormat("wrong number of states, KyrSoilEstimation %d\n", nGrStates));
    for (int k = 3; k < 6; ++k)
        dSoilState[k] = dSoilStep[k] = 1.0;
    dSoilObjCentre = dSoilObjBest = 1e8;
    const AnalysisHooks hooks = GetAnalysisHooks();
    // The steps are measured against the width of their limits. Three steps of one tenth sum to
    // 0.3, and nine halvings bring that below 0.001.
    const auto converged = [this] {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k)
            sum += std::abs(dSoilStep[k] / (dGrStateUpper[k] - dGrStateLower[k]));
        return sum < 0.001;
    };
    for (int iteration = 1; iteration <= 20 && !converged(); ++iteration) {
        SoilAdjustStates();
        // Needed in each pass because the grid evaluation adds to the table.
        dSoilGridTable.fill(0.0);
        SetSoilOfStates();
        // The measured data and the soil are set again inside the step, since making another case
        // current replaces the data and may change the model in use.
        if (!ForEachSoilCase([this] {
                UpdateActiveProbeList();
                SetSoilOfStates();
                return RefreshTransferData() && SoilPrepareData() && KyrComputeSoilModelFullGrid();
            }))
            return 0;
        if (iAnalysisDebug == 1) {
            DebugKyrAnalysisPthree003();
            DebugKyrAnalysisSoil001();
        }
        // Index 13 is the grid centre, {1, 1, 1}, which is the unshifted state.
        dSoilObjCentre = dSoilGridTable[1 + 3 + 9];
        SetStatusText(common::CFormat("Iter=%d, ObjF=%.3f, rho1=%.2f, rho2=%.2f, depth=%.2f", iteration,
                                      dSoilObjBest, dSoilState[0], dSoilState[1], dSoilState[2]));
        SoilGridBestPoint();
        dSoilObjBest = dSoilGridTable[iSoilGridBest[0] + 3 * iSoilGridBest[1] + 9 * iSoilGridBest[2]];
        if (iSoilGridMoved != 0)
            for (int k = 0; k < 3; ++k)
                dSoilState[k] += (iSoilGridBest[k] - 1) * dSoilStep[k];
        else
            for (int k = 0; k < 3; ++k)
                dSoilStep[k] /= 2.0;
        // If the centre was best, the gain is 0 and this halving follows the one above, quartering
        // the steps in that pass. After a move it applies only when the gain is below 0.1 percent,
        // such as from 1000 to 999.5.
        if ((dSoilObjCentre - dSoilObjBest) / dSoilObjCentre < 0.001)
            for (int k = 0; k < 3; ++k)
                dSoilStep[k] /= 2.0;
        if (hooks.redrawCaseViews)
            hooks.redrawCaseViews(*this);
    }
    if (!SoilErrorVsConfidence())
        return 0;
    for (int k = 0; k < 3; ++k)
        dGrState[k] = dSoilState[k];
    // Solves once more so that the layers and modelled probe values belong to the final state.
    return ComputeSoilModelOne();
}

// --- Confidence of the fitted soil --------------------------------------------------------------

int KyrAnal::SoilSensitivityWeights(double fraction, int state) {
    // Solves the soil as fitted, with one state lowered and with it raised, and derives the pair
    // weights from the change in the logarithms.
    const int n = nFreqSamples;
    dSoilStateSaved = dSoilState;
    const std::array<double, 16> saved = dSoilState;
    // A decrease may remove at most nine tenths of the state, which keeps it positive: a fraction
    // of 0.95 is cut to 0.9.
    double step = fraction * dSoilState[state];
    if (saved[state] - step < 0.1 * dSoilState[state])
        step = 0.9 * dSoilState[state];
    const auto storeLogs = [&](int set) {
        for (int i = 0; i < kPairs; ++i) {
            cSoilPairLog[set][i].resize(n);
            // The logarithm is complex, so a negative difference is allowed; its real part is the
            // logarithm of the magnitude.
            for (int j = 0; j < n; ++j)
                cSoilPairLog[set][i][j] = std::log((pProbeModelZ[i][j] - pProbeModelZ[i + 3][j]) / dSoilNorm);
        }
    };
    const auto restore = [&] { dSoilState = saved; };
    if (!ComputeSoilModelOne())
        return restore(), 0;
    storeLogs(kBase);
    storeLogs(kCopy);
    // Fallback sets 0.1 percent either side of the base. They stay in use when a shifted soil is
    // not solved below.
    for (int i = 0; i < kPairs; ++i) {
        cSoilPairLog[kDecreased][i] = cSoilPairLog[kBase][i];
        cSoilPairLog[kIncreased][i] = cSoilPairLog[kBase][i];
        for (int j = 0; j < n; ++j) {
            cSoilPairLog[kDecreased][i][j] *= 0.999;
            cSoilPairLog[kIncreased][i][j] *= 1.001;
        }
    }
    const auto shifted = [&](double delta, int set) {
        dSoilState = saved;
        dSoilState[state] = saved[state] + delta;
        // Keeps the upper layer from becoming too thin when the depth is the state being shifted.
        if (dSoilState[2] < 0.6)
            dSoilState[2] = 0.66;
        // The limit of 0.98 corresponds to a resistivity contrast of 99 to 1. Beyond it the solve
        // is skipped and the fallback set remains.
        if (std::abs((dSoilState[0] - dSoilState[1]) / (dSoilState[0] + dSoilState[1])) < 0.98) {
            if (!ComputeSoilModelOne())
                return 0;
            storeLogs(set);
        }
        return 1;
    };
    if (!shifted(-step, kDecreased) || !shifted(step, kIncreased))
        return restore(), 0;
    double meanSquare = 0.0;
    std::array<double, kPairs> sensitivity{};
    for (int i = 0; i < kPairs; ++i) {
        // Averages the change over frequency. For a positive base logarithm the second term sets a
        // floor, so an insensitive pair does not contribute zero.
        for (int j = 0; j < n; ++j)
            sensitivity[i] +=
                std::max(std::abs((cSoilPairLog[kDecreased][i][j] - cSoilPairLog[kIncreased][i][j]).real()),
                         0.001 * cSoilPairLog[kBase][i][j].real());
        sensitivity[i] /= n;
        meanSquare += sensitivity[i] * sensitivity[i] / kPairs;
    }
    // All three pairs share one weight, the reciprocal of the root mean square sensitivity.
    // Sensitivities of 0.1, 0.2 and 0.2 give about 5.77.
    for (int i = 0; i < kPairs; ++i)
        dSoilWeightKYR[i] = 1.0 / std::sqrt(meanSquare);
    // Only the states go back; the layers and pProbeModelZ still belong to the last soil solved,
    // so the model must be solved again before use.
    restore();
    return 1;
}

// Solves the fitted soil anew and sums the residuals in units of the sensitivity, ready for the
// chi-square evaluation.
int KyrAnal::SoilWeightedObjective() {
    const double threshold = pKyrDaq != nullptr ? pKyrDaq->COHERENCE_THRESHOLD : 0.0;
    if (!ComputeSoilModelOne())
        return 0;
    dSoilObjective = 0.0;
    nValidData = 0;
    for (int i = 0; i < kPairs; ++i)
        for (int j = 0; j < nFreqSamples; ++j) {
            const Complex base = std::log((pProbeModelZ[i][j] - pProbeModelZ[i + 3][j]) / dSoilNorm);
            if (!(pProbeCoherence[i][j] > threshold))
                continue;
            const double u = std::abs(pProbeMeasZ[i][j].real() - pProbeMeasZ[i + 3][j].real()) / dSoilNorm;
            // A scaled difference of 1e-6 or less takes 0 as its logarithm, which avoids an
            // infinite term.
            const double l = u > 1e-6 ? std::log(u) : 0.0;
            const double term = (l - base.real()) * dSoilWeightKYR[i];
            dSoilObjective += term * term;
            ++nValidData;
        }
    return 1;
}

// Tabulates, for each state, the confidence that belongs to a growing relative error. Larger
// shifts tend to raise the sensitivity and lower the weights, which shrinks the weighted sum.
// Level 0 keeps its value 0.
int KyrAnal::SoilErrorVsConfidence() {
    const std::vector<SoilLayer> layers = RunModel().GetSoilLayers();
    for (auto& levels : pSoilConfidence)
        levels.fill(0.0);
    // With this first step, level 10 stands for a shift of 20.8 percent.
    dErrorLevelStep = 0.0208;
    nErrorLevels = kSoilLevels;
    int result = 1;
    for (int pass = 1; pass <= 3 && result; ++pass) {
        for (int s = 0; s < 3 && result; ++s) {
            SetStatusText(common::CFormat("Computing Error vs Confidence, Parameter %d", s));
            for (int j = 1; j < kSoilLevels; ++j) {
                double sum = 0.0;
                int terms = 0;
                if (!SoilConfidenceLevel(j * dErrorLevelStep, s, sum, terms)) {
                    result = 0;
                    break;
                }
                const int cases = UsesSoilCaseList() ? SoilCaseCount() : 1;
                // Each case uses up one degree of freedom per state: 600 terms from two cases
                // leave 594.
                const int dof = terms - cases * nGrStates;
                // Without degrees of freedom, p = 1 adds no confidence, and the maximum below
                // carries the previous level forward.
                const double p = dof > 0 ? ChiSquareProbability(dof, sum) : 1.0;
                pSoilConfidence[s][j] = std::max((1.0 - p) * 100.0, pSoilConfidence[s][j - 1]);
            }
        }
        if (!result)
            break;
        const double lowest =
            std::min({pSoilConfidence[0][kSoilLevels - 1], pSoilConfidence[1][kSoilLevels - 1],
                      pSoilConfidence[2][kSoilLevels - 1]});
        // If the weakest state does not reach 60 percent at the last level, the table is
        // recomputed over twice the range. The step goes from 0.0208 to 0.0416 and 0.0832, and the
        // third pass stands whatever it reaches.
        if (pass == 3 || !(lowest < 60.0))
            break;
        dErrorLevelStep *= 2.0;
    }
    // Also reached after a failure, so the shifted trial layers do not stay in the model.
    RunModel().SetSoilLayers(layers);
    return result;
}

// Without a case list the step runs once on the data already loaded. With one, the first failure
// ends the loop, and the last case opened stays current.
int KyrAnal::ForEachSoilCase(const std::function<int()>& step) {
    if (!UsesSoilCaseList())
        return step();
    for (int c = 0; c < SoilCaseCount(); ++c)
        if (!MakeSoilCaseCurrent(c) || !step())
            return 0;
    return 1;
}

int KyrAnal::SoilConfidenceLevel(double fraction, int state, double& sum, int& terms) {
    // Must run whenever another case becomes current, before anything reads the measured data.
    const auto refresh = [this] {
        UpdateActiveProbeList();
        return RefreshTransferData() && SoilPrepareData();
    };
    // A single case can use its own weights directly, so one round is enough.
    if (!UsesSoilCaseList()) {
        if (!refresh() || !SoilSensitivityWeights(fraction, state) || !SoilWeightedObjective())
            return 0;
        sum = dSoilObjective;
        terms = nValidData;
        return 1;
    }
    // The pair weights are averaged over the cases first, so that every case's objective is
    // weighed alike.
    const int cases = SoilCaseCount();
    std::array<double, kPairs> weights{};
    if (!ForEachSoilCase([&] {
            if (!refresh() || !SoilSensitivityWeights(fraction, state))
                return 0;
            // Two cases with weights 5 and 3 give 4.
            for (int i = 0; i < kPairs; ++i)
                weights[i] += dSoilWeightKYR[i] / cases;
            return 1;
        }))
        return 0;
    // Replaces the weights left by the last case. The second round does not call
    // SoilSensitivityWeights, so the averages hold for all its cases.
    for (int i = 0; i < kPairs; ++i)
        dSoilWeightKYR[i] = weights[i];
    sum = 0.0;
    terms = 0;
    // sum and terms are complete only if this round succeeds for all cases; after a failure they
    // hold a partial total.
    return ForEachSoilCase([&] {
        if (!refresh() || !SoilWeightedObjective())
            return 0;
        sum += dSoilObjective;
        terms += nValidData;
        return 1;
    });
}
