#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class GroundModelSnapshot;
class M139Data;
class M139Slvr;
class SolverModel;

/// The editor's solution on demand: the case's solver segments and solves the grounding system on
/// a worker, reading a snapshot of the ground model taken on the user-interface thread, and the
/// fault current then flows with every group tied at the ground potential rise, as
/// `kyr-ground-file voltages` ties them: the probes of the measurement set-up (the current return,
/// the potential probes and the reference electrode) float at the voltages the tied system gives
/// them and carry none of it.
///
/// While it runs g_bBusy is set, so that the editor refuses edits; the segmentation's checks show
/// their warnings themselves. Start, Stop and the destructor are user-interface thread calls; the
/// completion runs there too, after the findings of the checks were applied and the solver was
/// handed back to the live model.
class GroundSolveRun {
public:
    struct Outcome {
        bool solved = false;  ///< the solver holds a solution with the fault current applied
        bool stopped = false;
        int segments = 0;
        double resistance = 0.0;  ///< ohms to remote earth, every group tied
        double gpr = 0.0;         ///< volts
        double faultCurrent = 0.0;
    };

    GroundSolveRun();
    /// Stops a run and waits for its worker, the user-interface thread's events moving meanwhile.
    ~GroundSolveRun();
    GroundSolveRun(const GroundSolveRun&) = delete;
    GroundSolveRun& operator=(const GroundSolveRun&) = delete;

    /// Starts the worker on a snapshot of `model`, whose solver `solver` is; false (nothing started)
    /// while a run or another computation (g_bBusy) runs. `done` runs on the user-interface thread
    /// unless the run was stopped.
    bool Start(M139Data& model, M139Slvr& solver, double faultCurrent,
               std::function<void(const Outcome&)> done);
    /// Asks the worker to stop (the solver polls g_bStopRequested) and waits for it to end.
    void Stop();
    /// From Start until the solver is back with the live model and the completion has run.
    bool Running() const { return m_running.load() || m_snapshot != nullptr; }

    /// Lets `faultCurrent` amperes flow into a solved system with every group tied; false, with the
    /// outcome unsolved, when there is no solution or nothing carries current to earth.
    static bool ApplyFaultCurrent(M139Slvr& solver, double faultCurrent, Outcome& outcome);

private:
    void Run(M139Slvr& solver, double faultCurrent);
    /// On the user-interface thread: the findings applied, the solver given back, then `done`.
    void Finish(const Outcome& outcome);

    M139Data* m_model = nullptr;
    M139Slvr* m_solver = nullptr;
    std::unique_ptr<GroundModelSnapshot> m_snapshot;
    SolverModel* m_solverModelBefore = nullptr;
    int m_caseSolverBefore = 0;
    std::uint64_t m_revision = 0;
    std::function<void(const Outcome&)> m_done;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopped{false};
    /// Alive while the run object is: a completion posted after it went away does nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::jthread m_worker;
};
