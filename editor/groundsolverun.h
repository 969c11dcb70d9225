#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "solver/solverhooks.h"

class GroundModelSnapshot;
class GroundSolution;
class M139Data;

/// The editor's solution on demand: SolveGroundSystem on a worker, reading a snapshot of the
/// ground model taken on the user-interface thread, with the fault current flowing with every
/// group tied at the ground potential rise, as `kyr-ground-file voltages` ties them: the probes of
/// the measurement set-up (the current return, the potential probes and the reference electrode)
/// float at the voltages the tied system gives them and carry none of it. The solve runs on a
/// solver of its own: the case's solver is neither read nor written.
///
/// While it runs g_bBusy is set, so that the editor refuses edits; the segmentation's checks show
/// their warnings themselves. Start, Stop and the destructor are user-interface thread calls; the
/// completion runs there too, after the findings of the checks were applied and the solution was
/// handed to the model.
class GroundSolveRun {
public:
    GroundSolveRun();
    /// Stops a run and waits for its worker, the user-interface thread's events moving meanwhile.
    ~GroundSolveRun();
    GroundSolveRun(const GroundSolveRun&) = delete;
    GroundSolveRun& operator=(const GroundSolveRun&) = delete;

    /// Starts the worker on a snapshot of `model` at `faultCurrent` amperes, the solver calling up
    /// to the case through `hooks`; false (nothing started) while a run or another computation
    /// (g_bBusy) runs. `done` runs on the user-interface thread unless the run was stopped, with
    /// the solution, which `model` then holds (M139Data::Solution), or null when there is none (the
    /// user was told why) or the model changed meanwhile.
    bool Start(M139Data& model, const SolverHooks& hooks, double faultCurrent,
               std::function<void(std::shared_ptr<const GroundSolution>)> done);
    /// Asks the worker to stop (the solver polls g_bStopRequested) and waits for it to end.
    void Stop();
    /// From Start until the completion has run.
    bool Running() const { return m_running.load() || m_snapshot != nullptr; }

private:
    void Run(double faultCurrent, SolverHooks hooks);
    /// On the user-interface thread: the findings applied, the solution handed to the model, then
    /// `done`.
    void Finish(std::shared_ptr<const GroundSolution> solution, bool stopped);

    M139Data* m_model = nullptr;
    std::unique_ptr<GroundModelSnapshot> m_snapshot;
    std::uint64_t m_revision = 0;
    std::function<void(std::shared_ptr<const GroundSolution>)> m_done;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopped{false};
    /// Alive while the run object is: a completion posted after it went away does nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::jthread m_worker;
};
