#include "editor/groundsolverun.h"

#include <chrono>

#include "common/appglobals.h"
#include "common/messagebox.h"
#include "ground/elementfindings.h"
#include "ground/groundsnapshot.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "instrument/measurementhooks.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"
#include "solver/m139slvr.h"

namespace {

/// The longest a closing view waits for a stopped worker; the solver polls the stop flag often.
constexpr std::chrono::seconds kStopWait{60};

}  // namespace

GroundSolveRun::GroundSolveRun() = default;

GroundSolveRun::~GroundSolveRun() {
    // A completion still queued finds the run gone; Stop hands the solver back instead.
    m_done = nullptr;
    Stop();
}

bool GroundSolveRun::ApplyFaultCurrent(M139Slvr& solver, double faultCurrent, Outcome& outcome) {
    outcome.solved = false;
    outcome.faultCurrent = faultCurrent;
    if (!solver.bSolved)
        return false;
    outcome.segments = solver.nSegments;
    const M139Slvr::TiedSolution tied = solver.SolveTiedSystem();
    outcome.resistance = tied.resistance;
    if (!(outcome.resistance > 0.0))
        return false;
    outcome.gpr = outcome.resistance * faultCurrent;
    outcome.solved = solver.TieGroupsAt(tied, outcome.gpr) != 0;
    return outcome.solved;
}

bool GroundSolveRun::Start(M139Data& model, M139Slvr& solver, double faultCurrent,
                           std::function<void(const Outcome&)> done) {
    if (Running() || g_bBusy.load() != 0)
        return false;
    if (m_worker.joinable())
        m_worker.join();  // the last run ended; its thread is still to be collected
    m_model = &model;
    m_solver = &solver;
    m_revision = model.Revision();
    m_done = std::move(done);
    m_snapshot = std::make_unique<GroundModelSnapshot>(model);
    // The snapshot is the grounding system as drawn: it is the ground data of this solution.
    m_snapshot->MarkSolutionReset();

    solver.FreeAnalysisData();
    solver.ClearSegmentation();
    solver.bSegmented = 0;
    solver.bSolved = 0;
    // The system alone: its groups need not include the measurement set-up's.
    m_caseSolverBefore = solver.bCaseSolver;
    solver.bCaseSolver = 0;
    m_solverModelBefore = solver.pModel;
    solver.AttachModel(solver.pM139Data, m_snapshot.get());

    g_bStopRequested = 0;
    g_bBusy = 1;
    m_stopped = false;
    m_running = true;
    m_worker = std::jthread([this, &solver, faultCurrent] { Run(solver, faultCurrent); });
    return true;
}

void GroundSolveRun::Stop() {
    if (m_running.load()) {
        m_stopped = true;
        g_bStopRequested = 1;
        // The worker may be waiting for a message box on this thread: keep its events moving.
        platform::GetUiThread().WaitFor([this] { return !m_running.load(); }, kStopWait);
    }
    if (m_worker.joinable())
        m_worker.join();
    // The solver comes back to the live model now, not when the completion's turn comes.
    Outcome stopped;
    stopped.stopped = true;
    Finish(stopped);
}

void GroundSolveRun::Run(M139Slvr& solver, double faultCurrent) {
    Outcome outcome;
    outcome.faultCurrent = faultCurrent;
    ShowProgress(0, "Segmenting the grounding system");
    bool ok = solver.GroundSegmentation(1) != 0;
    if (ok) {
        ShowProgress(20, "Solving the grounding system");
        ok = solver.GroundSolution_A() != 0;
    }
    if (ok && !ApplyFaultCurrent(solver, faultCurrent, outcome))
        KyrMessageBox("No conductor of the grounding system carries current to earth.");
    outcome.stopped = m_stopped.load() || g_bStopRequested.load() != 0;
    ShowProgress(-1, "");
    std::weak_ptr<int> alive = m_alive;
    platform::GetUiThread().Post([this, alive, outcome] {
        if (alive.lock())
            Finish(outcome);
    });
    m_running = false;
}

void GroundSolveRun::Finish(const Outcome& outcome) {
    if (!m_snapshot)
        return;
    if (m_worker.joinable())
        m_worker.join();
    const std::unique_ptr<GroundModelSnapshot> snapshot = std::move(m_snapshot);
    Outcome result = outcome;
    result.stopped = result.stopped || m_stopped.load();
    // A model that changed meanwhile is not the one solved (the findings below change it too).
    const bool changed = m_model->Revision() != m_revision;
    ApplyElementFindings(*m_model, snapshot->CollectFindings());
    if (m_solver->pModel == snapshot.get()) {
        // The segmentation stays valid for the live elements it was made from.
        snapshot->HandOwnersBack(m_solver->vCondSegs, *m_model);
        snapshot->HandOwnersBack(m_solver->vContribSegs, *m_model);
        m_solver->AttachModel(m_solver->pM139Data, m_solverModelBefore);
    }
    m_solver->bCaseSolver = m_caseSolverBefore;
    if (result.stopped || !result.solved || changed) {
        m_solver->ClearSegmentation();
        m_solver->bSegmented = 0;
        m_solver->bSolved = 0;
        result.solved = false;
    }
    g_bStopRequested = 0;
    g_bBusy = 0;
    const auto done = std::move(m_done);
    m_done = nullptr;
    if (done && !result.stopped)
        done(result);
}
