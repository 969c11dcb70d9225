#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "solver/groundsolution.h"

class M139Slvr;

/// What a solve is asked for: the ground potential rise every group is tied at, given itself or as
/// the fault current flowing through the tied system's resistance (neither: the voltages the solve
/// leaves), and the revision of the ground model being solved.
struct GroundSolveRequest {
    double faultCurrent = 0.0;  ///< amperes; > 0 ties the groups at resistance · current
    double gpr = 0.0;           ///< volts; > 0 (without a fault current) ties the groups at it
    int withChecks = 1;         ///< the segmentation's user-data and overlap checks
    int showProgress = 0;
    std::uint64_t modelRevision = 0;
};

/// The one way a solution is made outside the case's own commands: segments the solver's ground
/// model anew, solves it under ground model A, finds the resistance with every group tied, ties
/// the groups at the requested rise and takes the solution. Null on failure: with the reason in
/// `failure`, or `failure` empty when the solver already told the user (its messages).
std::shared_ptr<const GroundSolution> SolveGroundSystem(M139Slvr& solver, const GroundSolveRequest& request,
                                                        std::string& failure);

/// The reason given when no conductor of the grounding system carries current to earth.
inline constexpr char kNoEarthCurrent[] = "no conductor of the grounding system carries current to earth";
