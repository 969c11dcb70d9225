#include "analysis/kyranal.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <numbers>

#include "analysis/analysishooks.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/functiontables.h"
#include "common/messagebox.h"
#include "instrument/kyrdaq.h"
#include "numeric/rawarrays.h"
#include "soil/csoil.h"

namespace {

/// A step of an analysis function, run on the case's analysis.
using Step = int (*)(KyrAnal&);

template <int (KyrAnal::*step)()>
int Call(KyrAnal& a) {
    return (a.*step)();
}

/// Function 1, soil resistivity: the development soil method, or the measurements stored for the
/// case's soil interpretation.
int InitSoilFunction(KyrAnal& a) {
    const AnalysisHooks hooks = GetAnalysisHooks();
    if (hooks.devSoilMethod && hooks.devSoilMethod())
        return a.KyrInitSoil();
    return hooks.storeSoilData ? hooks.storeSoilData(a) : 1;
}

int AnalyseSoil(KyrAnal& a) {
    const AnalysisHooks hooks = GetAnalysisHooks();
    if (hooks.devSoilMethod && hooks.devSoilMethod())
        return a.KyrAnalysisFunction2();
    if (a.pSoil == nullptr) {
        KyrMessageBox("No soil interpretation for this case in KyrDataAnalysis()");
        return 0;
    }
    return a.pSoil->RunInterpretation();
}

/// Touch and step voltages (functions 3 and 4) ask for the fault current, unless an automatic
/// report's rows bring the one of all cases.
template <int (KyrAnal::*setUp)()>
int InitWithFaultCurrent(KyrAnal& a) {
    const AnalysisHooks hooks = GetAnalysisHooks();
    if (hooks.autoReportRows && hooks.autoReportRows())
        a.dFaultCurrent = a.dFaultCurrentAllCases;
    else if (hooks.editFaultCurrent)
        hooks.editFaultCurrent(a);
    return (a.*setUp)();
}

/// Transfer voltage (function 6): the fault current form of the unit's transfer voltage mode.
int InitTransferVoltage(KyrAnal& a) {
    const AnalysisHooks hooks = GetAnalysisHooks();
    const int mode = a.pKyrDaq != nullptr ? a.pKyrDaq->XFER_VOLTAGE_MODE : 0;
    if (mode == 0 && hooks.editFaultCurrent)
        hooks.editFaultCurrent(a);
    else if (mode == 1 && hooks.editFaultCurrentZsg)
        hooks.editFaultCurrentZsg(a);
    return a.InitAnalysis_XF();
}

int NothingToDo(KyrAnal&) {
    return 1;
}

/// What each instrument function (iKyrFunction) runs: its set-up, then its analysis.
struct FunctionSteps {
    Step init;
    Step analysis;
};

constexpr std::array<FunctionSteps, g_FunctionCount> kFunctionSteps = {{
    /* 0 ground impedance */ {Call<&KyrAnal::InitAnalysis_GR>, Call<&KyrAnal::KyrGroundModelEstimation>},
    /* 1 soil resistivity */ {InitSoilFunction, AnalyseSoil},
    /* 2 tower ground impedance */
    {Call<&KyrAnal::InitAnalysis_TR>, Call<&KyrAnal::KyrGroundModelEstimation>},
    /* 3 touch voltage */
    {InitWithFaultCurrent<&KyrAnal::InitAnalysis_TC>, Call<&KyrAnal::KyrAnalysisFunction4>},
    /* 4 step voltage */
    {InitWithFaultCurrent<&KyrAnal::InitAnalysis_ST>, Call<&KyrAnal::KyrAnalysisFunction5>},
    /* 5 ground mat impedance */ {Call<&KyrAnal::InitAnalysis_GM>, Call<&KyrAnal::KyrGroundModelEstimation>},
    /* 6 transfer voltage */ {InitTransferVoltage, Call<&KyrAnal::KyrAnalysisFunction7>},
    /* 7 low impedance, continuity */ {Call<&KyrAnal::InitAnalysis_ZT>, Call<&KyrAnal::KyrAnalysisFunction8>},
    /* 8 fall of potential */ {Call<&KyrAnal::InitAnalysis_FP>, Call<&KyrAnal::KyrAnalysisFunction9>},
    /* 9 oscilloscope */ {NothingToDo, NothingToDo},
    /* 10 pole ground */ {Call<&KyrAnal::InitAnalysis_PG>, Call<&KyrAnal::KyrGroundModelEstimation>},
    /* 11 line impedance */ {Call<&KyrAnal::InitAnalysis_ZT>, Call<&KyrAnal::KyrAnalysisFunction12>},
}};

const FunctionSteps* StepsOf(int function) {
    return function >= 0 && function < g_FunctionCount ? &kFunctionSteps[static_cast<std::size_t>(function)]
                                                       : nullptr;
}

}  // namespace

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
    const FunctionSteps* steps = StepsOf(iKyrFunction);
    if (steps == nullptr) {
        KyrMessageBox("Invalid iKyrFunction in KyrInitAnalysis()");
        return 0;
    }
    return steps->init(*this);
}

int KyrAnal::KyrDataAnalysis() {
    const FunctionSteps* steps = StepsOf(iKyrFunction);
    if (steps == nullptr) {
        KyrMessageBox("Invalid iKyrFunction in KyrDataAnalysis()");
        return 0;
    }
    return steps->analysis(*this);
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
