// The dense analysis arrays of each ground model, their memory estimate, and the per-probe arrays
// of the measurement model.

#include <algorithm>
#include <complex>
#include <utility>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "numeric/rawarrays.h"
#include "solver/m139slvr.h"

namespace {

/// Gigabytes per byte, as the memory message counts them.
constexpr double kGigabytesPerByte = 9.3132257e-10;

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
    rmat_vdf = numeric::RealSquareBlock(n);
    rvec_chdiag.Reset(NewRealArray1D(n));
    rvec_rhs.Reset(NewRealArray1D(n));
    rvec_sol.Reset(NewRealArray1D(n));
}

void M139Slvr::AllocateTerminalVectors(int n, int g, int t) {
    cvec_GrpVoltage.Reset(NewComplexArray1D(g));
    cvec_SegEarthCurrent.Reset(NewComplexArray1D(n));
    cvec_SegVoltage.Reset(NewComplexArray1D(n));
    cvec_TermVoltage.Reset(NewComplexArray1D(t));
    cvec_TermCurrent.Reset(NewComplexArray1D(t));
}

int M139Slvr::AllocateModelAArrays() {
    const int n = nGndNodes, g = nGndGroups;
    if (!CheckAvailableMemory(AnalysisByteEstimate(0, n, g, nGndTerminals, nSegments, 0)))
        return 0;
    AllocateVdfArrays(n);
    GrGrpAdmittance.Reset(NewRealSquareArray(g));
    GrGrpImpedance.Reset(NewRealSquareArray(g));
    m_groupMatrixOrder = g;
    dTermToInnerXfer.Reset(NewRealSquareArray(g));
    GrGrpUnitSolution.Reset(NewRealArray2D(g, n));
    cvec_GrpVoltage.Reset(NewComplexArray1D(g));
    cvec_GrpCurrent.Reset(NewComplexArray1D(g));
    cvec_GrpTermVoltage.Reset(NewComplexArray1D(g));
    cvec_GrpSourceCurrent.Reset(NewComplexArray1D(g));
    cvec_SegEarthCurrent.Reset(NewComplexArray1D(n));
    return 1;
}

int M139Slvr::AllocateModelBCArrays() {
    const int n = nGndNodes, g = nGndGroups, t = nGndTerminals, s = nSegments;
    if (!CheckAvailableMemory(AnalysisByteEstimate(1, n, g, t, s, 0)))
        return 0;
    AllocateVdfArrays(n);
    rmat_TermAdmittance.Reset(NewRealSquareArray(t));
    rmat_TermImpedance.Reset(NewRealSquareArray(t));
    rmat_TermNodeA.Reset(NewRealArray2D(t, n));
    rmat_TermNodeB.Reset(NewRealArray2D(t, n));
    rmat_TermSegment.Reset(NewRealArray2D(t, s));
    AllocateTerminalVectors(n, g, t);
    return 1;
}

int M139Slvr::AllocateModelDArrays() {
    const int n = nGndNodes, g = nGndGroups, t = nGndTerminals, s = nSegments;
    const int m = std::max(s, nNetNodes + nAerNodes);
    if (!CheckAvailableMemory(AnalysisByteEstimate(3, n, g, t, s, m)))
        return 0;
    AllocateVdfArrays(n);
    cmat_TermAdmittance.Reset(NewComplexSquareArray(t));
    cmat_TermImpedance.Reset(NewComplexSquareArray(t));
    cmat_TermNodeA.Reset(NewComplexArray2D(t, n));
    cmat_TermNodeB.Reset(NewComplexArray2D(t, n));
    cmat_TermSegment.Reset(NewComplexArray2D(t, s));
    cmat_NodeA.Reset(NewComplexSquareArray(m));
    cmat_NodeB.Reset(NewComplexSquareArray(m));
    cvec_NodeA.Reset(NewComplexArray1D(m));
    cvec_NodeB.Reset(NewComplexArray1D(m));
    ivec_NodeIndex.Reset(NewIntArray1D(m));
    AllocateTerminalVectors(n, g, t);
    return 1;
}

int M139Slvr::FreeAnalysisData() {
    rmat_vdf = numeric::RealSquareBlock();
    for (numeric::OwnedRealMatrix* a :
         {&rmat_gadm, &GrGrpAdmittance, &GrGrpImpedance, &dTermToInnerXfer, &GrGrpUnitSolution,
          &rmat_TermAdmittance, &rmat_TermImpedance, &rmat_TermNodeA, &rmat_TermNodeB, &rmat_TermSegment})
        a->Reset();
    for (numeric::OwnedComplexMatrix* a : {&cmat_TermAdmittance, &cmat_TermImpedance, &cmat_TermNodeA,
                                           &cmat_TermNodeB, &cmat_TermSegment, &cmat_NodeA, &cmat_NodeB})
        a->Reset();
    for (numeric::OwnedRealVector* a : {&rvec_chdiag, &rvec_rhs, &rvec_sol})
        a->Reset();
    for (numeric::OwnedComplexVector* a : {&cvec_GrpVoltage, &cvec_GrpCurrent, &cvec_GrpTermVoltage,
                                           &cvec_GrpSourceCurrent, &cvec_SegEarthCurrent, &cvec_SegVoltage,
                                           &cvec_TermVoltage, &cvec_TermCurrent, &cvec_NodeA, &cvec_NodeB})
        a->Reset();
    ivec_NodeIndex.Reset();
    m_groupMatrixOrder = 0;
    return 1;
}

std::array<const numeric::OwnedRealVector*, 13> M139Slvr::ProbeArrayMembers() const {
    return {&dPrbCentreX,    &dPrbCentreY,    &dPrbCentreZ,      &dMinGrdPrbDist, &dMinCrePrbDist,
            &dAveGrdPrbDist, &dAveCrePrbDist, &dInstPrbDistance, &dPrbCreCosine,  &pseudo_ge,
            &pseudo_ce,      &pseudo_cg,      &dPseudoCeHalf};
}

std::array<numeric::OwnedRealVector*, 13> M139Slvr::ProbeArrayMembers() {
    // The same members as the const list, which alone names them.
    const std::array<const numeric::OwnedRealVector*, 13> members = std::as_const(*this).ProbeArrayMembers();
    std::array<numeric::OwnedRealVector*, 13> writable{};
    for (std::size_t k = 0; k < members.size(); ++k)
        writable[k] = const_cast<numeric::OwnedRealVector*>(members[k]);
    return writable;
}

void M139Slvr::ResetMeasurementModel() {
    FreeAnalysisData();
    FreeProbeArrays();
    AllocateProbeArrays();
    bSolved = 0;
}

int M139Slvr::AllocateProbeArrays() {
    for (numeric::OwnedRealVector* a : ProbeArrayMembers())
        a->Reset(NewRealArray1D(kProbeCapacity));
    return 1;
}

int M139Slvr::FreeProbeArrays() {
    for (numeric::OwnedRealVector* a : ProbeArrayMembers())
        a->Reset();
    return 1;
}
