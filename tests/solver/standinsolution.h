#pragma once

// A solution of no system for tests that publish maps, profiles or frame currents of their own: a
// model that holds it shows those results as current when they carry its revision.

#include <cstdint>
#include <memory>

#include "solver/groundsolution.h"

namespace solvertest {

/// An empty solution with a revision no solve of the test program reaches.
inline std::shared_ptr<const GroundSolution> StandInSolution() {
    static std::uint64_t last = std::uint64_t{1} << 48;
    auto solution = std::make_shared<GroundSolution>();
    solution->revision = ++last;
    return solution;
}

/// `result` (a VoltageGrid, PathProfile or FrameCurrentResult) marked as computed from `solution`.
template <class Result>
std::shared_ptr<const Result> OfSolution(Result result, const GroundSolution& solution) {
    result.solutionRevision = solution.revision;
    return std::make_shared<const Result>(std::move(result));
}

}  // namespace solvertest
