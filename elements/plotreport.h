#pragma once

#include <memory>
#include <string>

#include "solver/plotupdatejob.h"

class GroundSolution;

/// A report element of the plot pages (the earth current frame, profile lines) as the editor's
/// plot-update pass sees it: every pass computes its result again, through a job the element
/// makes from what it is when the pass starts.
class PlotReport {
public:
    virtual ~PlotReport() = default;
    /// User-interface thread: the job that computes the element's result from the solution the
    /// pass will hold, for the view's plot `quantity`; from now on the element shows that nothing
    /// is computed until the job publishes. Null when there is nothing to compute, with the reason
    /// in `failure` when that is a fault.
    virtual std::unique_ptr<PlotUpdateJob> MakePlotUpdateJob(const GroundSolution& solution, int quantity,
                                                             std::string* failure) = 0;
};
