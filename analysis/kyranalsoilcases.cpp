// The development soil method over several soil cases played back together: each case's set-up
// stored its results in the case results file; the combined analysis takes its state limits from all
// of them and the estimation evaluates every case at each trial soil.

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/analysishooks.h"
#include "analysis/kyranal.h"
#include "common/messagebox.h"
#include "instrument/kyrdaq.h"
#include "instrument/opencases.h"
#include "solver/m139slvr.h"

namespace {

/// The soil states of the development method.
constexpr int kSoilStates = 3;

}  // namespace

int KyrAnal::SoilCaseCount() const {
    const AnalysisHooks hooks = GetAnalysisHooks();
    return hooks.soilCaseCount ? hooks.soilCaseCount() : 1;
}

bool KyrAnal::UsesSoilCaseList() const {
    const bool live = pKyrDaq != nullptr && pKyrDaq->bLiveAcquisition != 0;
    return !live && SoilCaseCount() >= 2;
}

void KyrAnal::KeepSoilCaseResults() {
    AnalysisResultValues& r = m_caseResults;
    const int states = std::clamp(nGrStates, 0, kStateCapacity);
    r.scalar = dSoilRefDepth;
    r.kArrays[0].assign(dCaseStateLower.begin(), dCaseStateLower.begin() + states);
    r.kArrays[1].assign(dCaseStateUpper.begin(), dCaseStateUpper.begin() + states);
    r.estimation.resize(kProbes);
    for (int j = 0; j < kProbes; ++j)
        r.estimation[static_cast<std::size_t>(j)] = pProbeCoherence[static_cast<std::size_t>(j)];
    r.n = kProbes;
    r.m = std::clamp(nFreqSamples, 0, kSampleCapacity);
    r.block = {dFreqStep, rho_var, dSoilNorm};
}

void KyrAnal::TakeSoilCaseResults() {
    const AnalysisResultValues& r = m_caseResults;
    dSoilRefDepth = r.scalar;
    const std::size_t states = std::min(r.kArrays[0].size(), r.kArrays[1].size());
    for (std::size_t k = 0; k < states && k < dCaseStateLower.size(); ++k) {
        dCaseStateLower[k] = r.kArrays[0][k];
        dCaseStateUpper[k] = r.kArrays[1][k];
    }
    const int rows = std::min(r.n, static_cast<int>(r.estimation.size()));
    for (int j = 0; j < rows && j < kProbes; ++j) {
        const std::vector<double>& stored = r.estimation[static_cast<std::size_t>(j)];
        const std::size_t count = std::min({static_cast<std::size_t>(std::max(r.m, 0)), stored.size(),
                                            pProbeCoherence[static_cast<std::size_t>(j)].size()});
        std::copy(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(count),
                  pProbeCoherence[static_cast<std::size_t>(j)].begin());
    }
    nFreqSamples = std::clamp(r.m, 0, kSampleCapacity);
    dFreqStep = r.block[0];
    rho_var = r.block[1];
    dSoilNorm = r.block[2];
}

int KyrAnal::MakeSoilCaseCurrent(int index) {
    const std::vector<std::string> paths = GetOpenCasePaths();
    if (pKyrDaq == nullptr || index < 0 || index >= static_cast<int>(paths.size())) {
        KyrMessageBox("The soil case list does not hold the cases to analyse together.");
        return 0;
    }
    iSoilCaseIndex = index;
    // The record is read into arrays of this analysis's own shape.
    AnalysisResultValues& r = m_caseResults;
    r.kArrays[0].assign(static_cast<std::size_t>(std::clamp(nGrStates, 0, kStateCapacity)), 0.0);
    r.kArrays[1].assign(r.kArrays[0].size(), 0.0);
    r.estimation.assign(kProbes, std::vector<double>(kSampleCapacity, 0.0));
    // A case that does not open or whose results do not read back would be evaluated with the
    // previous case's data: the combined analysis stops instead. The case opens on the
    // user-interface thread, and a worker goes on with the new case's run and its solver.
    if (!pKyrDaq->OpenCaseForRun(paths[static_cast<std::size_t>(index)]) ||
        !pKyrDaq->RecallCaseResults(index))
        return 0;
    TakeSoilCaseResults();
    // The recalled segmentation has its own node and group counts: its matrices are made anew.
    if (pM139Slvr == nullptr)
        return 0;
    pM139Slvr->FreeAnalysisData();
    if (!pM139Slvr->AllocateAnalysisData())
        return 0;
    // The recalled tables are the measurement model the analysis reads from now on.
    measurementModel = pM139Slvr->MeasurementModel();
    return 1;
}

int KyrAnal::KyrAnalysisFunction2() {
    const bool live = pKyrDaq != nullptr && pKyrDaq->bLiveAcquisition != 0;
    const int cases = SoilCaseCount();
    int ready = 1;
    if (!live && cases != 1) {
        if (cases < 2) {
            KyrMessageBox("invalid algorithm initialization in KyrAnalysisFunction2");
        } else {
            std::array<double, kSoilStates> lower{}, upper{};
            lower.fill(1e6);
            upper.fill(0.0);
            for (int c = 0; c < cases && ready; ++c) {
                ready = MakeSoilCaseCurrent(c);
                for (int k = 0; ready && k < kSoilStates; ++k) {
                    lower[k] = std::min(lower[k], dCaseStateLower[k]);
                    upper[k] = std::max(upper[k], dCaseStateUpper[k]);
                }
            }
            for (int k = 0; ready && k < kSoilStates; ++k) {
                dGrStateLower[k] = lower[k];
                dGrStateUpper[k] = upper[k];
            }
        }
    }
    for (int k = 0; k < kSoilStates; ++k) {
        dSoilState[k] = (dGrStateUpper[k] + dGrStateLower[k]) / 2.0;
        dSoilStep[k] = (dGrStateUpper[k] - dGrStateLower[k]) * 0.1;
    }
    if (ready && KyrSoilEstimation())
        return 1;
    dSoilState[0] = dSoilState[1] = 999.9;
    dSoilState[2] = 30.449520000000003;  // 99.9 ft
    return 0;
}
