#pragma once

#include <atomic>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>

class GroundSolution;

/// What one plot-update pass did, handed to its completion on the user-interface thread. Each job
/// adds what its result contributes.
struct PlotUpdateResult {
    int computed = 0;      ///< results published
    bool stopped = false;  ///< Stop ended the pass; the job being run published nothing
    std::string failure;   ///< why a result could not be computed (the first reason)
    std::string warnings;  ///< what results were computed with, shown once the pass ends
    double seconds = 0.0;  ///< how long the pass took
    /// Range of the voltage maps published.
    double vmin = std::numeric_limits<double>::infinity();
    double vmax = -std::numeric_limits<double>::infinity();
    /// Earth currents through frames published as currents (not densities), and their sum in A.
    int currents = 0;
    std::complex<double> totalCurrent;
    /// The revision of the ground model the pass's solution came from, and the solution's own
    /// (GroundSolution::revision): results of a solution the case no longer holds are out of date.
    std::uint64_t modelRevision = 0;
    std::uint64_t solutionRevision = 0;
};

/// One piece of work of the editor's plot-update pass: a voltage map, the earth current through a
/// frame, a profile. It is made on the user-interface thread from what its element is at that
/// moment (a request: it never reads the live element), run once on the pass's worker and then
/// destroyed there.
class PlotUpdateJob {
public:
    virtual ~PlotUpdateJob() = default;
    /// Worker thread: computes from the solution the pass holds, and gives up as soon as
    /// `stop` becomes non-zero. A complete result is published whole where the user-interface
    /// thread reads it and added to `result`; the answer is then true. Otherwise the answer is
    /// false, with the reason in `failure` (left empty after a stop), and no result is published:
    /// at most that nothing was computed, and why.
    virtual bool Run(const GroundSolution& solution, const std::atomic<int>& stop, PlotUpdateResult& result,
                     std::string& failure) = 0;
};
