#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "solver/plotupdatejob.h"
#include "solver/voltagegrid.h"

class GroundSolution;
class PlotGridSlot;

/// The voltage map of a request, published whole into `slot` when it is complete.
std::unique_ptr<PlotUpdateJob> MakeVoltageGridJob(std::shared_ptr<PlotGridSlot> slot,
                                                  VoltageGridRequest request);

/// The editor's plot-update pass: a worker runs the jobs the plot elements gave (taken on the
/// user-interface thread) one after the other against the case's solution, which it holds until
/// it ends. While it runs g_PlotUpdateCount is raised and g_bBusy set: the editor refuses edits
/// (RefuseWhileBusy), the plot elements refuse changes and drags, and other long runs do not
/// start, so that what the user sees stays the model the maps are made of. The worker never reads
/// the live model or solver all the same: a model changed meanwhile (by a path that does not ask
/// g_bBusy, or solved again) cannot change what it reads, and its results then say that they are
/// out of date. Each job publishes its own result whole. Start, Stop and the destructor are
/// user-interface thread calls; the completion runs there too, posted by the worker.
class PlotUpdatePass {
public:
    using Jobs = std::vector<std::unique_ptr<PlotUpdateJob>>;

    PlotUpdatePass() = default;
    ~PlotUpdatePass();
    PlotUpdatePass(const PlotUpdatePass&) = delete;
    PlotUpdatePass& operator=(const PlotUpdatePass&) = delete;

    /// Starts the worker on `solution`; false (nothing started) while a pass runs, without jobs or
    /// without a solution.
    bool Start(std::shared_ptr<const GroundSolution> solution, Jobs jobs,
               std::function<void(const PlotUpdateResult&)> done);
    /// Asks the worker to stop and waits for it; the job it was running publishes nothing and the
    /// completion is not run.
    void Stop();
    bool Running() const { return m_running.load(); }

private:
    void Run(std::shared_ptr<const GroundSolution> solution, Jobs jobs);

    std::thread m_worker;
    std::atomic<int> m_stop{0};
    std::atomic<bool> m_running{false};
    /// Alive while the pass object is: a completion posted after it went away does nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::function<void(const PlotUpdateResult&)> m_done;
};
