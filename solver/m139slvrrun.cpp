// A measurement's run works on a solver of its own: made for the run's snapshot like the case's
// solver, starting from copies of what the case's solver holds, and handed over to the case's
// solver (moved) once the run is done, so that the case's solver is never touched by the worker.

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "solver/ccondseg.h"
#include "solver/m139slvr.h"

// Carries a solver's run state from one solver to another through a callable, so that one list of
// members serves both directions. StartRunFrom passes a lambda that copies out of a const case
// solver, and TakeRunTables passes one that moves out of a finished run. Segments, probe arrays,
// matrices and solution vectors stay outside this list, because the two callers treat them
// differently: the run starts with copied segments and no solution, and hands everything back by
// move. Whichever way the segments travel, they must be attached again to the solver that now
// holds them. A new member of run state that is left out of the list here is silently dropped in
// both directions.
template <class Source, class Transfer>
void M139Slvr::TransferRunState(M139Slvr& to, Source& from, Transfer transfer) {
    transfer(to.vEquivRadiusCache, from.vEquivRadiusCache);
    transfer(to.vEquivRadiusSoil, from.vEquivRadiusSoil);
    transfer(to.bSegmented, from.bSegmented);
    transfer(to.bWarnings, from.bWarnings);
    transfer(to.sWarnings, from.sWarnings);
    transfer(to.sCheckNotes, from.sCheckNotes);
    // Segmentation tables (the segments themselves go separately).
    transfer(to.nSegments, from.nSegments);
    transfer(to.nGndGroups, from.nGndGroups);
    transfer(to.sGrpSymbolicName, from.sGrpSymbolicName);
    transfer(to.iFirstSegOfGroup, from.iFirstSegOfGroup);
    transfer(to.nGndNodes, from.nGndNodes);
    transfer(to.nNetNodes, from.nNetNodes);
    transfer(to.nAerNodes, from.nAerNodes);
    transfer(to.vGndSegNodes, from.vGndSegNodes);
    transfer(to.nGndTerminals, from.nGndTerminals);
    transfer(to.vGndTerminalNames, from.vGndTerminalNames);
    transfer(to.iTermToGroup, from.iTermToGroup);
    transfer(to.iGroupToTerm, from.iGroupToTerm);
    transfer(to.iInnerToGroup, from.iInnerToGroup);
    transfer(to.iTermToNode, from.iTermToNode);
    transfer(to.iIgnoredLayers, from.iIgnoredLayers);
    transfer(to.vMissingConductors, from.vMissingConductors);
    transfer(to.sMessage, from.sMessage);
    transfer(to.sPrompt, from.sPrompt);
    transfer(to.vExcludedElements, from.vExcludedElements);
    transfer(to.nIslands, from.nIslands);
    // Group and system geometry, reference lengths.
    for (auto member : {&M139Slvr::dGrpMaxX, &M139Slvr::dGrpMinX, &M139Slvr::dGrpMaxY, &M139Slvr::dGrpMinY,
                        &M139Slvr::dGrpMaxZ, &M139Slvr::dGrpMinZ, &M139Slvr::dGrpCentreX,
                        &M139Slvr::dGrpCentreY, &M139Slvr::dGrpCentreZ, &M139Slvr::dMaxGrdGrpLength,
                        &M139Slvr::dGrpPlanDiagonal, &M139Slvr::dGrpHeight, &M139Slvr::dGrpPlanLength,
                        &M139Slvr::dGrpVertLength, &M139Slvr::dGrpTolerance, &M139Slvr::dGrpSegLengthH,
                        &M139Slvr::dGrpSegLengthV, &M139Slvr::dGrpSegScaleH, &M139Slvr::dGrpSegScaleV})
        transfer(to.*member, from.*member);
    // Each braced list can hold only members of one type, because the loop deduces a single
    // pointer-to-member type from it. The per-group vectors and these system-wide scalars
    // therefore need separate loops.
    for (auto member : {&M139Slvr::dSysMaxX,
                        &M139Slvr::dSysMinX,
                        &M139Slvr::dSysMaxY,
                        &M139Slvr::dSysMinY,
                        &M139Slvr::dSysMaxZ,
                        &M139Slvr::dSysMinZ,
                        &M139Slvr::dSysDiagonal,
                        &M139Slvr::dSysPlanDiagonal,
                        &M139Slvr::dSysHeight,
                        &M139Slvr::dTotalLength,
                        &M139Slvr::dTotalPlanLength,
                        &M139Slvr::dTotalVertLength,
                        &M139Slvr::dOptSegLengthH,
                        &M139Slvr::dOptSegLengthV,
                        &M139Slvr::dTimeStepLength,
                        &M139Slvr::dMaxSegLength,
                        &M139Slvr::dSegmentationMarker,
                        &M139Slvr::dSegmentationFrequency,
                        &M139Slvr::dSolutionFrequency,
                        &M139Slvr::dMaxGroundLength,
                        &M139Slvr::dInstPosX,
                        &M139Slvr::dInstPosY,
                        &M139Slvr::dMaxTwoLayerRhoRatio})
        transfer(to.*member, from.*member);
    transfer(to.nInnerNodes, from.nInnerNodes);
    transfer(to.nCorrectedVdfs, from.nCorrectedVdfs);
    transfer(to.nReplacedPivots, from.nReplacedPivots);
    transfer(to.iSearchDepth, from.iSearchDepth);
    // The measurement model's scalars (its per-probe arrays go separately).
    for (auto member : {&M139Slvr::dGrdCentreX, &M139Slvr::dGrdCentreY, &M139Slvr::dCreCentreX,
                        &M139Slvr::dCreCentreY, &M139Slvr::dGrSystemLength, &M139Slvr::dGrdCreDistance,
                        &M139Slvr::dInstCreDistance, &M139Slvr::dTestGrgResFree, &M139Slvr::dTestGrdResAppar,
                        &M139Slvr::dCRetProbeFactor, &M139Slvr::dGrdResFreOvRho, &M139Slvr::dApparentGridRes})
        transfer(to.*member, from.*member);
    transfer(to.m_soil, from.m_soil);
}

// Makes this solver ready for a run while only reading the case's solver. Settings are copied
// first, then the shared run state, then fresh copies of the segments and of the probe figures.
void M139Slvr::StartRunFrom(const M139Slvr& caseSolver, SolverModel* model) {
    AttachModel(caseSolver.pM139Data, model);
    pDoc = caseSolver.pDoc;
    // Only the pointer is copied, so both solvers work with the same host object, and what
    // CheckTimeStep writes into it during a run is seen through either solver.
    pHost = caseSolver.pHost;
    pDaq = caseSolver.pDaq;
    pAnal = caseSolver.pAnal;
    hooks = caseSolver.hooks;
    bCaseSolver = caseSolver.bCaseSolver;
    bShowProgress = caseSolver.bShowProgress;
    bParallelFill = caseSolver.bParallelFill;
    // These bounds and the node tolerance are not in TransferRunState, so they have to be copied
    // here. TakeRunTables does not bring them back either.
    dMinSegLengthBound = caseSolver.dMinSegLengthBound;
    dMaxSegLengthBound = caseSolver.dMaxSegLengthBound;
    dNodeTolerance = caseSolver.dNodeTolerance;

    TransferRunState(*this, caseSolver, [](auto& to, const auto& from) { to = from; });
    vOptimalPieces.clear();
    for (auto member : {&M139Slvr::vCondSegs, &M139Slvr::vContribSegs}) {
        SegmentTable& copies = this->*member;
        // The table is emptied before it is filled, so a second start does not add to the segments
        // of the first. Every segment becomes a new object owned by this table and is attached to
        // this solver at once, so no copy depends on the case's solver.
        copies.Clear();
        copies.Reserve((caseSolver.*member).Count());
        for (const CCondSeg& segment : caseSolver.*member)
            copies.Append(std::make_unique<CCondSeg>(segment)).AttachSolver(this);
    }
    // Every run begins by renewing the measurement model: no analysis arrays and no solution come
    // along, only the probe figures.
    FreeAnalysisData();
    // The tables copied above may be segmented, but the analysis arrays have just been freed, so
    // the solved flag must not claim a solution.
    bSolved = 0;
    FreeProbeArrays();
    // dPrbCentreX stands for the whole set of probe arrays: when it is null in the case's solver,
    // this solver is left without probe arrays too.
    if (caseSolver.dPrbCentreX != nullptr) {
        AllocateProbeArrays();
        // The two sets are paired by position, so both overloads of ProbeArrayMembers must list
        // the arrays in the same order. A null source array is skipped, and every other one must
        // hold at least kProbeCapacity values.
        const std::array<numeric::OwnedRealVector*, 13> to = ProbeArrayMembers();
        const std::array<const numeric::OwnedRealVector*, 13> from = caseSolver.ProbeArrayMembers();
        for (std::size_t k = 0; k < to.size(); ++k)
            if (const double* values = *from[k])
                std::copy(values, values + kProbeCapacity, to[k]->Get());
    }
}

// Empties the run's solver into this one. Handing a solver to itself has to return early, since
// the clearing of the run's tables further down would wipe the very segments just taken.
void M139Slvr::TakeRunTables(M139Slvr& run) {
    if (&run == this)
        return;
    TransferRunState(*this, run, [](auto& to, auto& from) { to = std::move(from); });
    // The iteration record and its term belong to no handed-over table, so they are reset here and
    // not taken from the run.
    pIterRecord = nullptr;
    iIterTerm = 0;
    vOptimalPieces.clear();
    run.vOptimalPieces.clear();
    vCondSegs = std::move(run.vCondSegs);
    vContribSegs = std::move(run.vContribSegs);
    // The state of a moved-from table is not relied on: both are cleared explicitly, leaving the
    // run's solver without segments.
    run.vCondSegs.Clear();
    run.vContribSegs.Clear();
    // The moved segments were attached to the run's solver, which may go away after the hand-over,
    // so each is attached to this one.
    for (SegmentTable* table : {&vCondSegs, &vContribSegs})
        for (CCondSeg& segment : *table)
            segment.AttachSolver(this);
    // The run's solved flag drops to 0 as its solution arrays leave. The segmented flag needs its
    // own reset below, because moving a plain value leaves the source unchanged.
    bSolved = std::exchange(run.bSolved, 0);
    run.bSegmented = 0;

    rmat_vdf = std::move(run.rmat_vdf);
    for (auto member : {&M139Slvr::rmat_gadm, &M139Slvr::GrGrpAdmittance, &M139Slvr::GrGrpImpedance,
                        &M139Slvr::dTermToInnerXfer, &M139Slvr::GrGrpUnitSolution,
                        &M139Slvr::rmat_TermAdmittance, &M139Slvr::rmat_TermImpedance,
                        &M139Slvr::rmat_TermNodeA, &M139Slvr::rmat_TermNodeB, &M139Slvr::rmat_TermSegment})
        this->*member = std::move(run.*member);
    for (auto member : {&M139Slvr::cmat_TermAdmittance, &M139Slvr::cmat_TermImpedance,
                        &M139Slvr::cmat_TermNodeA, &M139Slvr::cmat_TermNodeB, &M139Slvr::cmat_TermSegment,
                        &M139Slvr::cmat_NodeA, &M139Slvr::cmat_NodeB})
        this->*member = std::move(run.*member);
    for (auto member : {&M139Slvr::rvec_chdiag, &M139Slvr::rvec_rhs, &M139Slvr::rvec_sol})
        this->*member = std::move(run.*member);
    for (auto member :
         {&M139Slvr::cvec_GrpVoltage, &M139Slvr::cvec_GrpCurrent, &M139Slvr::cvec_GrpTermVoltage,
          &M139Slvr::cvec_GrpSourceCurrent, &M139Slvr::cvec_SegEarthCurrent, &M139Slvr::cvec_SegVoltage,
          &M139Slvr::cvec_TermVoltage, &M139Slvr::cvec_TermCurrent, &M139Slvr::cvec_NodeA,
          &M139Slvr::cvec_NodeB})
        this->*member = std::move(run.*member);
    ivec_NodeIndex = std::move(run.ivec_NodeIndex);
    // The order travels with the matrices it describes, and the run keeps 0.
    m_groupMatrixOrder = std::exchange(run.m_groupMatrixOrder, 0);
    // Paired by index as in StartRunFrom, but whole arrays change hands, so no values are copied
    // and null needs no separate test.
    const std::array<numeric::OwnedRealVector*, 13> to = ProbeArrayMembers();
    const std::array<numeric::OwnedRealVector*, 13> from = run.ProbeArrayMembers();
    for (std::size_t k = 0; k < to.size(); ++k)
        *to[k] = std::move(*from[k]);
}
