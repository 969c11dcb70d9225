// Segmenting, solving and tying a grounding system in one step, on a solver of the solve's own.

#include "solver/groundsolve.h"

#include "solver/m139slvr.h"

std::shared_ptr<const GroundSolution> SolveGroundSystem(SolverModel& model, const GroundSolveRequest& request,
                                                        const std::atomic<int>& stop, std::string& failure) {
    failure.clear();
    M139Slvr solver;
    solver.AttachModel(nullptr, &model);
    solver.SetHooks(request.hooks);
    solver.SetShowProgress(request.showProgress);
    const auto stopped = [&stop] { return stop.load(std::memory_order_relaxed) != 0; };
    if (request.progress)
        request.progress(0, "Segmenting the grounding system");
    if (!solver.GroundSegmentation(request.withChecks) || stopped())
        return nullptr;
    if (request.progress)
        request.progress(20, "Solving the grounding system");
    if (!solver.GroundSolution_A() || stopped())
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
    if (solution == nullptr)
        return nullptr;
    solution->resistance = tied.resistance;
    solution->gpr = gpr > 0.0 ? gpr : 0.0;
    solution->faultCurrent = request.faultCurrent > 0.0 ? request.faultCurrent : 0.0;
    return solution;
}
