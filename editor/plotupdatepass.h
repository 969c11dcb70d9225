#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "solver/voltagegrid.h"

class M139Slvr;
class PlotGridSlot;

/// What one plot-update pass did, handed to its completion on the user-interface thread.
struct PlotUpdateResult {
    int computed = 0;      ///< maps published
    bool stopped = false;  ///< Stop ended the pass; the frame being computed got no map
    std::string failure;   ///< why a map could not be computed (the first reason)
    double vmin = std::numeric_limits<double>::infinity();
    double vmax = -std::numeric_limits<double>::infinity();
};

/// The editor's plot-update pass: a worker computes the maps the frames asked for (their requests
/// were taken on the user-interface thread) from the solved system, each into a grid of its own,
/// and publishes every completed grid whole into its frame's slot. The solver is only read.
/// While it runs g_PlotUpdateCount is raised and g_bBusy set. Start, Stop and the destructor are
/// user-interface thread calls; the completion runs there too, posted by the worker.
class PlotUpdatePass {
public:
    struct Job {
        std::shared_ptr<PlotGridSlot> slot;
        VoltageGridRequest request;
    };

    PlotUpdatePass() = default;
    ~PlotUpdatePass();
    PlotUpdatePass(const PlotUpdatePass&) = delete;
    PlotUpdatePass& operator=(const PlotUpdatePass&) = delete;

    /// Starts the worker; false (nothing started) while a pass runs or without jobs. `solver` must
    /// stay solved and alive until the completion ran or Stop returned.
    bool Start(const M139Slvr& solver, std::vector<Job> jobs,
               std::function<void(const PlotUpdateResult&)> done);
    /// Asks the worker to stop and waits for it; its completion is not run.
    void Stop();
    bool Running() const { return m_running.load(); }

private:
    void Run(const M139Slvr& solver, std::vector<Job> jobs);

    std::thread m_worker;
    std::atomic<int> m_stop{0};
    std::atomic<bool> m_running{false};
    /// Alive while the pass object is: a completion posted after it went away does nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::function<void(const PlotUpdateResult&)> m_done;
};
