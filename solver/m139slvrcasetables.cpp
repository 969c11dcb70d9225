// The solver's tables in a case results file: gathered for storing, and taken back over only when
// the recalled tables and segments agree with each other.

#include <algorithm>
#include <utility>

#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/solvercasetables.h"

namespace {

/// The per-probe arrays the file carries, in table order.
constexpr std::array<numeric::OwnedRealVector M139SlvrState::*, 12> kCaseProbeArrays = {
    &M139SlvrState::dPrbCentreX,    &M139SlvrState::dPrbCentreY,      &M139SlvrState::dPrbCentreZ,
    &M139SlvrState::dMinGrdPrbDist, &M139SlvrState::dMinCrePrbDist,   &M139SlvrState::dAveGrdPrbDist,
    &M139SlvrState::dAveCrePrbDist, &M139SlvrState::dInstPrbDistance, &M139SlvrState::dPrbCreCosine,
    &M139SlvrState::pseudo_ge,      &M139SlvrState::pseudo_ce,        &M139SlvrState::pseudo_cg};

}  // namespace

SolverCaseTables M139Slvr::CaseTables() const {
    SolverCaseTables t;
    t.scalars = {vCondSegs.Count(), nGndGroups, nGndNodes, nNetNodes, nAerNodes, nGndTerminals};
    t.reals = {dCRetProbeFactor, dGrdResFreOvRho};
    for (std::size_t k = 0; k < kCaseProbeArrays.size(); ++k) {
        const double* values = this->*kCaseProbeArrays[k];
        if (values != nullptr)
            std::copy(values, values + t.tables[k].size(), t.tables[k].begin());
    }
    t.iFirstSegOfGroup = iFirstSegOfGroup;
    t.iTermToGroup = iTermToGroup;
    t.iGroupToTerm = iGroupToTerm;
    t.iInnerToGroup = iInnerToGroup;
    t.iTermToNode = iTermToNode;
    t.sGrpSymbolicName = sGrpSymbolicName;
    t.vGndTerminalNames = vGndTerminalNames;
    return t;
}

int M139Slvr::RestoreCaseTables(SolverCaseTables tables, SegmentTable segments, std::string& reason) {
    // The tables are checked on a scratch solver, so that a damaged file changes nothing here.
    M139Slvr staged;
    staged.nSegments = tables.scalars[0];
    staged.nGndGroups = tables.scalars[1];
    staged.nGndNodes = tables.scalars[2];
    staged.nNetNodes = tables.scalars[3];
    staged.nAerNodes = tables.scalars[4];
    staged.nGndTerminals = tables.scalars[5];
    staged.iFirstSegOfGroup = std::move(tables.iFirstSegOfGroup);
    staged.iTermToGroup = std::move(tables.iTermToGroup);
    staged.iGroupToTerm = std::move(tables.iGroupToTerm);
    staged.iInnerToGroup = std::move(tables.iInnerToGroup);
    staged.nInnerNodes = static_cast<int>(staged.iInnerToGroup.size());
    staged.iTermToNode = std::move(tables.iTermToNode);
    staged.sGrpSymbolicName = std::move(tables.sGrpSymbolicName);
    staged.vGndTerminalNames = std::move(tables.vGndTerminalNames);
    staged.vCondSegs = std::move(segments);
    if (!staged.CheckSegmentationTables(reason))
        return 0;

    ClearSegmentation();
    vCondSegs = std::move(staged.vCondSegs);
    for (CCondSeg& segment : vCondSegs)
        segment.AttachSolver(this);
    nSegments = staged.nSegments;
    nGndGroups = staged.nGndGroups;
    nGndNodes = staged.nGndNodes;
    nNetNodes = staged.nNetNodes;
    nAerNodes = staged.nAerNodes;
    nGndTerminals = staged.nGndTerminals;
    nInnerNodes = staged.nInnerNodes;
    iFirstSegOfGroup = std::move(staged.iFirstSegOfGroup);
    iTermToGroup = std::move(staged.iTermToGroup);
    iGroupToTerm = std::move(staged.iGroupToTerm);
    iInnerToGroup = std::move(staged.iInnerToGroup);
    iTermToNode = std::move(staged.iTermToNode);
    sGrpSymbolicName = std::move(staged.sGrpSymbolicName);
    vGndTerminalNames = std::move(staged.vGndTerminalNames);
    dCRetProbeFactor = tables.reals[0];
    dGrdResFreOvRho = tables.reals[1];
    if (dPrbCentreX == nullptr)
        AllocateProbeArrays();
    for (std::size_t k = 0; k < kCaseProbeArrays.size(); ++k)
        std::copy(tables.tables[k].begin(), tables.tables[k].end(), (this->*kCaseProbeArrays[k]).Get());
    return 1;
}
