#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "solver/groundsolution.h"
#include "solver/solverhooks.h"

class SolverModel;

/// What a solve is asked for: the ground potential rise every group is tied at, given itself or as
/// the fault current flowing through the tied system's resistance (neither: the voltages the solve
/// leaves), and the revision of the ground model being solved.
struct GroundSolveRequest {
    double faultCurrent = 0.0;  ///< amperes; > 0 ties the groups at resistance · current
    double gpr = 0.0;           ///< volts; > 0 (without a fault current) ties the groups at it
    int withChecks = 1;         ///< the segmentation's user-data and overlap checks
    int showProgress = 0;       ///< the solver's own progress texts while it segments, fills and factors
    std::uint64_t modelRevision = 0;
    /// The calls up to the case the model belongs to (its analysis frequency sizes the conductors'
    /// impedances); empty outside a case.
    SolverHooks hooks;
    /// Told the share done (0 to 100) and the step that begins: segmenting, then solving.
    std::function<void(int percent, const char* step)> progress;
};

/// The one way a grounding system is solved: segments `model` (the live ground model on its own
/// thread, or a snapshot of it on a worker) on a solver of its own, solves it under ground model
/// A, finds the resistance with every group tied, ties the groups at the requested rise and takes
/// the solution, which holds the resistance, the rise and the group voltages. `stop` is the
/// program's stop flag (g_bStopRequested), which the solver's steps poll. Null on failure: with
/// the reason in `failure`, or `failure` empty when the solver already told the user (its
/// messages) or the solve was stopped. What the checks find is marked on `model`'s elements.
std::shared_ptr<const GroundSolution> SolveGroundSystem(SolverModel& model, const GroundSolveRequest& request,
                                                        const std::atomic<int>& stop, std::string& failure);

/// The reason given when no conductor of the grounding system carries current to earth.
inline constexpr char kNoEarthCurrent[] = "no conductor of the grounding system carries current to earth";
