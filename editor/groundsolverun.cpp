#include "editor/groundsolverun.h"

#include <chrono>
#include <string>

#include "common/appglobals.h"
#include "common/messagebox.h"
#include "ground/elementfindings.h"
#include "ground/groundsnapshot.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "instrument/measurementhooks.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"
#include "solver/groundsolve.h"

namespace {

/// The longest a closing view waits for a stopped worker; the solver polls the stop flag often.
constexpr std::chrono::seconds kStopWait{60};

}  // namespace

GroundSolveRun::GroundSolveRun() = default;

GroundSolveRun::~GroundSolveRun() {
    // A completion still queued finds the run gone; Stop ends the run instead.
    m_done = nullptr;
    Stop();
}

bool GroundSolveRun::Start(M139Data& model, const SolverHooks& hooks, double faultCurrent,
                           std::function<void(std::shared_ptr<const GroundSolution>)> done) {
    if (Running() || g_bBusy.load() != 0)
        return false;
    if (m_worker.joinable())
        m_worker.join();  // the last run ended; its thread is still to be collected
    m_model = &model;
    m_revision = model.Revision();
    m_done = std::move(done);
    m_snapshot = std::make_unique<GroundModelSnapshot>(model);
    // The snapshot is the grounding system as drawn: it is the ground data of this solution.
    m_snapshot->MarkSolutionReset();
    g_bStopRequested = 0;
    g_bBusy = 1;
    m_stopped = false;
    m_running = true;
    m_worker = std::jthread([this, faultCurrent, hooks] { Run(faultCurrent, hooks); });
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
    Finish(nullptr, true);
}

void GroundSolveRun::Run(double faultCurrent, SolverHooks hooks) {
    GroundSolveRequest request;
    request.faultCurrent = faultCurrent;
    request.showProgress = 1;
    request.modelRevision = m_revision;
    request.hooks = std::move(hooks);
    request.progress = [](int percent, const char* step) { ShowProgress(percent, step); };
    std::string failure;
    std::shared_ptr<const GroundSolution> solution =
        SolveGroundSystem(*m_snapshot, request, g_bStopRequested, failure);
    if (failure == kNoEarthCurrent)
        KyrMessageBox("No conductor of the grounding system carries current to earth.");
    else if (!failure.empty())
        KyrMessageBox(failure);
    const bool stopped = m_stopped.load() || g_bStopRequested.load() != 0;
    ShowProgress(-1, "");
    std::weak_ptr<int> alive = m_alive;
    platform::GetUiThread().Post([this, alive, solution = std::move(solution), stopped]() mutable {
        if (alive.lock())
            Finish(std::move(solution), stopped);
    });
    m_running = false;
}

void GroundSolveRun::Finish(std::shared_ptr<const GroundSolution> solution, bool stopped) {
    if (!m_snapshot)
        return;
    if (m_worker.joinable())
        m_worker.join();
    const std::unique_ptr<GroundModelSnapshot> snapshot = std::move(m_snapshot);
    stopped = stopped || m_stopped.load();
    // A model that changed meanwhile is not the one solved (the findings below change it too).
    const bool changed = m_model->Revision() != m_revision;
    ApplyElementFindings(*m_model, snapshot->CollectFindings());
    if (stopped || changed)
        solution = nullptr;
    else if (solution)
        m_model->SetSolution(solution);
    g_bStopRequested = 0;
    g_bBusy = 0;
    const auto done = std::move(m_done);
    m_done = nullptr;
    if (done && !stopped)
        done(std::move(solution));
}
