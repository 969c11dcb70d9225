#include "analysis/kyranal.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

#include "analysis/analysishooks.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "instrument/kyrdaq.h"
#include "numeric/rawarrays.h"
#include "soil/csoil.h"

KyrAnal::KyrAnal() {
    pGroundModelZ.assign(2 * kSampleCapacity, Complex{});
    for (int j = 0; j < kProbes; ++j) {
        pProbeModelZ[j].assign(kSampleCapacity, Complex{});
        pProbeMeasZ[j].assign(kSampleCapacity, Complex{});
        pLeadCouplingZ[j].assign(kSampleCapacity, Complex{});
        pProbeCoherence[j].assign(kSampleCapacity, 0.0);
    }
    iActiveProbeList.fill(-1);
    SetKyrModelSkipDefaults();
    SetAemDefaults();
}

KyrAnal::~KyrAnal() {
    FreeFitArrays();
}

void KyrAnal::FreeFitArrays() {
    FreeRealArray2D(pGrJacobian);
    FreeRealArray2D(pGrJacobian2);
    FreeRealArray2D(pGrPsInverse);
    pGrJacobian = pGrJacobian2 = pGrPsInverse = nullptr;
    pGrMismatch.clear();
    pGrWeights.clear();
}

namespace {

/// The analysis's values kept with the case file, each with its place in AnalysisFileValues: one
/// list for both directions. `pass(field, value)` is called for each pair.
template <class Anal, class Values, class Pass>
void PairFileValues(Anal& anal, Values& values, Pass pass) {
    pass(anal.iGrModelSkip, values.modelSkip);
    pass(anal.dEstParLines, values.estparLines);
    pass(anal.dEstParMeasuredRho, values.estparMeasuredRho);
    pass(anal.dEstParLeadDistFactor, values.estparLeadDistFactor);
    pass(anal.dEstParGndSizeFactor, values.estparGndSizeFactor);
    pass(anal.cSystemImpedance, values.systemImpedance);
    pass(anal.dFaultCurrent, values.sccHighSide);
    pass(anal.dBaseFreq, values.baseFrequency);
}

}  // namespace

AnalysisFileValues KyrAnal::FileValues() const {
    AnalysisFileValues values;
    PairFileValues(*this, values, [](const auto& field, auto& value) { value = field; });
    return values;
}

void KyrAnal::SetFileValues(const AnalysisFileValues& values) {
    PairFileValues(*this, values, [](auto& field, const auto& value) { field = value; });
    dBaseOmega = dWrefNorm = 2 * std::numbers::pi * dBaseFreq;
    dPiBaseFreq = std::numbers::pi * dBaseFreq;
}

DaqSoilLink* KyrAnal::Soil() {
    return pSoil;
}

void KyrAnal::SetReducedSpectrum(int bins, double spacing) {
    // The arrays keep their capacity; a larger reduced grid is cut to it.
    nFreqSamples = std::clamp(bins, 0, kSampleCapacity);
    dFreqStep = spacing;
}

void KyrAnal::SetKyrModelSkipDefaults() {
    for (int m = 0; m < 7; ++m)
        iGrModelSkip[m] = 0;
    iGrModelSkip[7] = iGrModelSkip[8] = 1;
    switch (iKyrFunction) {
        case 1:
        case 9:
            break;
        case 2:
            iGrModelSkip[0] = iGrModelSkip[4] = 1;
            break;
        case 0:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 10:
        case 11:
            iGrModelSkip[0] = 1;
            break;
        default:
            if (iKyrFunction > 11)
                KyrMessageBox("Invalid iKyrFunction in KyrAnal::SetKyrModelSkipDefaults()");
            break;
    }
}

int KyrAnal::KyrInitAnalysis() {
    if (iKyrFunction == 9)
        return 1;
    const bool currentChecked =
        (iKyrFunction >= 0 && iKyrFunction <= 6) || iKyrFunction == 8 || iKyrFunction == 10;
    if (currentChecked && pKyrDaq != nullptr && pKyrDaq->bLiveAcquisition &&
        g_MinInjectedCurrent[iKyrFunction] > pKyrDaq->dCurrentRms) {
        sAnalysisText =
            common::CFormat("Injected Current is too low (Iinj=%.3f A, Imin = %.3f A)\r\nContinue ?",
                            pKyrDaq->dCurrentRms, g_MinInjectedCurrent[iKyrFunction]);
        if (KyrMessageBox(sAnalysisText, platform::MessageButtons::YesNo) == platform::MessageResult::No)
            return 0;
    }
    // Every function below works on this case's reduced data: without them the analysis stops
    // rather than work on what an earlier case left in the arrays.
    if (!HasCaseData()) {
        KyrMessageBox("No measured data for this case: the analysis cannot run.");
        return 0;
    }
    dGrRho = 0.0;
    CopyCoherence();
    const AnalysisHooks hooks = GetAnalysisHooks();
    switch (iKyrFunction) {
        case 0:
            return InitAnalysis_GR();
        case 1:
            if (hooks.devSoilMethod && hooks.devSoilMethod())
                return KyrInitSoil();
            return hooks.storeSoilData ? hooks.storeSoilData(*this) : 1;
        case 2:
            return InitAnalysis_TR();
        case 3:
        case 4:
            if (hooks.autoReportRows && hooks.autoReportRows())
                dFaultCurrent = dFaultCurrentAllCases;
            else if (hooks.editFaultCurrent)
                hooks.editFaultCurrent(*this);
            return iKyrFunction == 3 ? InitAnalysis_TC() : InitAnalysis_ST();
        case 5:
            return InitAnalysis_GM();
        case 6: {
            const int mode = pKyrDaq != nullptr ? pKyrDaq->XFER_VOLTAGE_MODE : 0;
            if (mode == 0 && hooks.editFaultCurrent)
                hooks.editFaultCurrent(*this);
            else if (mode == 1 && hooks.editFaultCurrentZsg)
                hooks.editFaultCurrentZsg(*this);
            return InitAnalysis_XF();
        }
        case 7:
        case 11:
            return InitAnalysis_ZT();
        case 8:
            return InitAnalysis_FP();
        case 10:
            return InitAnalysis_PG();
        default:
            KyrMessageBox("Invalid iKyrFunction in KyrInitAnalysis()");
            return 0;
    }
}

int KyrAnal::KyrDataAnalysis() {
    switch (iKyrFunction) {
        case 0:
        case 2:
        case 5:
        case 10:
            return KyrGroundModelEstimation();
        case 1: {
            const AnalysisHooks hooks = GetAnalysisHooks();
            if (hooks.devSoilMethod && hooks.devSoilMethod())
                return KyrAnalysisFunction2();
            if (pSoil == nullptr) {
                KyrMessageBox("No soil interpretation for this case in KyrDataAnalysis()");
                return 0;
            }
            return pSoil->RunInterpretation();
        }
        case 3:
            return KyrAnalysisFunction4();
        case 4:
            return KyrAnalysisFunction5();
        case 6:
            return KyrAnalysisFunction7();
        case 7:
            return KyrAnalysisFunction8();
        case 8:
            return KyrAnalysisFunction9();
        case 9:
            return 1;
        case 11:
            return KyrAnalysisFunction12();
        default:
            KyrMessageBox("Invalid iKyrFunction in KyrDataAnalysis()");
            return 0;
    }
}

KyrAnal::Complex KyrAnal::XferRed(int probe, int sample) const {
    if (pKyrDaq == nullptr || probe < 0 || probe >= KyrDaq::kChannels)
        return {};
    const auto& reduced = pKyrDaq->vTransferReduced[probe];
    if (sample < 0 || sample >= static_cast<int>(reduced.size()))
        return {};
    return reduced[sample];
}

bool KyrAnal::HasCaseData() const {
    if (pKyrDaq == nullptr || pM139Slvr == nullptr || pM139Data == nullptr || nFreqSamples < 1)
        return false;
    for (int j = 0; j < nProbes; ++j)
        if (static_cast<int>(pKyrDaq->vTransferReduced[j].size()) < nFreqSamples)
            return false;
    return true;
}
