// Segmenting, solving and scaling a grounding system in one step, for the tools.

#include "solver/groundsolve.h"

#include "solver/m139slvr.h"

std::shared_ptr<const GroundSolution> SolveGroundSystem(M139Slvr& solver, const GroundSolveRequest& request,
                                                        std::string& failure) {
    failure.clear();
    solver.bShowProgress = request.showProgress;
    solver.DropSolution();
    if (!solver.GroundSegmentation(request.withChecks) || !solver.GroundSolution_A())
        return nullptr;
    const M139Slvr::TiedSolution tied = solver.SolveTiedSystem();
    if (!(tied.resistance > 0.0)) {
        failure = kNoEarthCurrent;
        return nullptr;
    }
    const double gpr = request.faultCurrent > 0.0 ? tied.resistance * request.faultCurrent : request.gpr;
    if (gpr > 0.0 && !solver.TieGroupsAt(tied, gpr))
        return nullptr;
    std::shared_ptr<GroundSolution> solution = GroundSolution::Take(solver, request.modelRevision);
    solution->resistance = tied.resistance;
    return solution;
}
