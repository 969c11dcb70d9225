// The dense analysis arrays of each ground model, their memory estimate, and the per-probe arrays
// of the measurement model.

#include <algorithm>
#include <complex>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "numeric/rawarrays.h"
#include "solver/m139slvr.h"

namespace {

/// Gigabytes per byte, as the memory message counts them.
constexpr double kGigabytesPerByte = 9.3132257e-10;

void Release(double**& a) {
    FreeRealArray2D(a);
    a = nullptr;
}
void Release(Complex**& a) {
    FreeComplexArray2D(a);
    a = nullptr;
}
void Release(double*& a) {
    FreeRealArray1D(a);
    a = nullptr;
}
void Release(Complex*& a) {
    FreeComplexArray1D(a);
    a = nullptr;
}
void Release(int*& a) {
    FreeIntArray1D(a);
    a = nullptr;
}

}  // namespace

std::int64_t M139Slvr::AnalysisByteEstimate(int model, std::int64_t n, std::int64_t g, std::int64_t t,
                                            std::int64_t s, std::int64_t m) {
    switch (model) {
        case 0:
            return 10 * (g * (n + 3 * g) + 2 * n * n);
        case 1:
        case 2:
            return 20 * (t * (s + t + n) + n * n);
        default:
            return 20 * (t * (2 * (t + n) + s) + 2 * m * m + n * n);
    }
}

int M139Slvr::CheckAvailableMemory(std::int64_t bytes) const {
    const std::int64_t available = kAvailableMemory;
    if (available == 0)
        return 1;
    const double required = static_cast<double>(bytes) * kGigabytesPerByte;
    const double free = static_cast<double>(available) * kGigabytesPerByte;
    if (required < free)
        return 1;
    std::string text = "Insufficient Memory for Grounding System\r\n";
    if (pHost != nullptr)
        text += pHost->sName;
    text += common::CFormat("\r\n\r\nRequired %.3f, Gb\r\nAvailable %.3f Gb", required, free);
    KyrMessageBox(text);
    return 0;
}

int M139Slvr::AllocateAnalysisData() {
    switch (GetGroundModel()) {
        case 0:
            return AllocateModelAArrays();
        case 1:
        case 2:
            return AllocateModelBCArrays();
        case 3:
            return AllocateModelDArrays();
        default:
            KyrMessageBox("Invalid Ground Model in M139Slvr::AllocateAnalysisData()");
            return 0;
    }
}

void M139Slvr::AllocateVdfArrays(int n) {
    m_vdfBlock = numeric::RealSquareBlock(n);
    rmat_vdf = m_vdfBlock.Rows();
    rvec_chdiag = NewRealArray1D(n);
    rvec_rhs = NewRealArray1D(n);
    rvec_sol = NewRealArray1D(n);
}

void M139Slvr::AllocateTerminalVectors(int n, int g, int t) {
    cvec_GrpVoltage = NewComplexArray1D(g);
    cvec_SegEarthCurrent = NewComplexArray1D(n);
    cvec_SegVoltage = NewComplexArray1D(n);
    cvec_TermVoltage = NewComplexArray1D(t);
    cvec_TermCurrent = NewComplexArray1D(t);
}

int M139Slvr::AllocateModelAArrays() {
    const int n = nGndNodes, g = nGndGroups;
    if (!CheckAvailableMemory(AnalysisByteEstimate(0, n, g, nGndTerminals, nSegments, 0)))
        return 0;
    AllocateVdfArrays(n);
    GrGrpAdmittance = NewRealSquareArray(g);
    GrGrpImpedance = NewRealSquareArray(g);
    dTermToInnerXfer = NewRealSquareArray(g);
    GrGrpUnitSolution = NewRealArray2D(g, n);
    cvec_GrpVoltage = NewComplexArray1D(g);
    cvec_GrpCurrent = NewComplexArray1D(g);
    cvec_GrpTermVoltage = NewComplexArray1D(g);
    cvec_GrpSourceCurrent = NewComplexArray1D(g);
    cvec_SegEarthCurrent = NewComplexArray1D(n);
    return 1;
}

int M139Slvr::AllocateModelBCArrays() {
    const int n = nGndNodes, g = nGndGroups, t = nGndTerminals, s = nSegments;
    if (!CheckAvailableMemory(AnalysisByteEstimate(1, n, g, t, s, 0)))
        return 0;
    AllocateVdfArrays(n);
    rmat_TermAdmittance = NewRealSquareArray(t);
    rmat_TermImpedance = NewRealSquareArray(t);
    rmat_TermNodeA = NewRealArray2D(t, n);
    rmat_TermNodeB = NewRealArray2D(t, n);
    rmat_TermSegment = NewRealArray2D(t, s);
    AllocateTerminalVectors(n, g, t);
    return 1;
}

int M139Slvr::AllocateModelDArrays() {
    const int n = nGndNodes, g = nGndGroups, t = nGndTerminals, s = nSegments;
    const int m = std::max(s, nNetNodes + nAerNodes);
    if (!CheckAvailableMemory(AnalysisByteEstimate(3, n, g, t, s, m)))
        return 0;
    AllocateVdfArrays(n);
    cmat_TermAdmittance = NewComplexSquareArray(t);
    cmat_TermImpedance = NewComplexSquareArray(t);
    cmat_TermNodeA = NewComplexArray2D(t, n);
    cmat_TermNodeB = NewComplexArray2D(t, n);
    cmat_TermSegment = NewComplexArray2D(t, s);
    cmat_NodeA = NewComplexSquareArray(m);
    cmat_NodeB = NewComplexSquareArray(m);
    cvec_NodeA = NewComplexArray1D(m);
    cvec_NodeB = NewComplexArray1D(m);
    ivec_NodeIndex = NewIntArray1D(m);
    AllocateTerminalVectors(n, g, t);
    return 1;
}

int M139Slvr::FreeAnalysisData() {
    if (rmat_vdf != nullptr && rmat_vdf == m_vdfBlock.Rows())
        rmat_vdf = nullptr;
    m_vdfBlock = numeric::RealSquareBlock();
    for (double*** a :
         {&rmat_vdf, &rmat_gadm, &GrGrpAdmittance, &GrGrpImpedance, &dTermToInnerXfer, &GrGrpUnitSolution,
          &rmat_TermAdmittance, &rmat_TermImpedance, &rmat_TermNodeA, &rmat_TermNodeB, &rmat_TermSegment})
        Release(*a);
    for (Complex*** a : {&cmat_TermAdmittance, &cmat_TermImpedance, &cmat_TermNodeA, &cmat_TermNodeB,
                         &cmat_TermSegment, &cmat_NodeA, &cmat_NodeB})
        Release(*a);
    for (double** a : {&rvec_chdiag, &rvec_rhs, &rvec_sol})
        Release(*a);
    for (Complex** a : {&cvec_GrpVoltage, &cvec_GrpCurrent, &cvec_GrpTermVoltage, &cvec_GrpSourceCurrent,
                        &cvec_SegEarthCurrent, &cvec_SegVoltage, &cvec_TermVoltage, &cvec_TermCurrent,
                        &cvec_NodeA, &cvec_NodeB})
        Release(*a);
    Release(ivec_NodeIndex);
    return 1;
}

std::array<double**, 17> M139Slvr::ProbeArrayMembers() {
    return {&dPrbCentreX,    &dPrbCentreY,     &dPrbCentreZ,      &dMinGrdPrbDist, &dMinCrePrbDist,
            &dAveGrdPrbDist, &dAveCrePrbDist,  &dInstPrbDistance, &dPrbCreCosine,  &pseudo_ge,
            &pseudo_ce,      &pseudo_cg,       &dPseudoCeHalf,    &dSoilWeightKYR, &prb_wr,
            &prb_wi,         &dSoilProbeFactor};
}

int M139Slvr::AllocateProbeArrays() {
    for (double** a : ProbeArrayMembers())
        *a = NewRealArray1D(kProbeCapacity);
    return 1;
}

int M139Slvr::FreeProbeArrays() {
    for (double** a : ProbeArrayMembers())
        Release(*a);
    return 1;
}
