// The measurement and playback workers compute on a snapshot of the case's ground model: the
// user-interface thread takes it before the worker starts and applies what the worker found once it
// is done, so that the views may paint the live elements while the worker checks and segments.

#include <memory>
#include <utility>

#include "elements/electrode.h"
#include "ground/groundsnapshot.h"
#include "ground/m139data.h"
#include "instrument/caselinks.h"
#include "instrument/kyrdaq.h"
#include "instrument/measurementhooks.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"
#include "solver/m139slvr.h"

namespace {

/// Every element's geometry (metres) written back into its parameters (feet).
void EncodeElementGeometry(M139Data& model) {
    for (int i = 0; i < model.GetElementCount(); ++i)
        if (Electrode* element = model.GetElementAt(i))
            element->GeometryToParameters();
}

}  // namespace

int KyrDaq::ResetGroundSolution() {
    if (pM139Data == nullptr)
        return 1;
    if (M139Slvr* solver = m_runSolver ? m_runSolver.get() : pM139Data->GetSolver())
        solver->ResetMeasurementModel();
    if (m_groundRun) {
        // The elements encoded their geometry when the snapshot was taken.
        m_groundRun->MarkSolutionReset();
        return 1;
    }
    EncodeElementGeometry(*pM139Data);
    pM139Data->bElementsRead = 1;
    pM139Data->bSoilRead = 1;
    return 1;
}

void KyrDaq::BeginModelRun() {
    EndModelRun();
    if (pM139Data == nullptr)
        return;
    EncodeElementGeometry(*pM139Data);
    m_groundRun = std::make_unique<GroundModelSnapshot>(*pM139Data);
    ++m_groundRunId;
    m_runCompleted = false;
    // Only links to this case's model are switched: a stand-in a test installed stays.
    M139Slvr* caseSolver = pM139Data->GetSolver();
    if (caseSolver != nullptr && caseSolver->AttachedModel() == pM139Data) {
        m_caseSolver = caseSolver;
        m_runSolver = std::make_unique<M139Slvr>();
        m_runSolver->StartRunFrom(*caseSolver, m_groundRun.get());
        // The copy of the case's segmentation reads the clones and the snapshot's options.
        m_groundRun->TakeOwnersOver(m_runSolver->ConductorSegments());
        m_groundRun->TakeOwnersOver(m_runSolver->ContributingSegments());
        m_groundRun->UseSolver(m_runSolver.get());
        if (pSlvr == caseSolver)
            pSlvr = m_runSolver.get();
        if (pAnal != nullptr && pAnal->Solver() == caseSolver)
            pAnal->SetSolver(m_runSolver.get());
    }
    if (pProbeElements == pM139Data) {
        m_probeFinderBefore = pProbeElements;
        pProbeElements = m_groundRun.get();
    }
}

void KyrDaq::EndModelRun() {
    EndModelRun(m_runCompleted);
}

void KyrDaq::EndModelRun(bool completed) {
    if (!m_groundRun)
        return;
    const std::unique_ptr<GroundModelSnapshot> run = std::move(m_groundRun);
    const std::unique_ptr<M139Slvr> runSolver = std::move(m_runSolver);
    M139Slvr* const caseSolver = std::exchange(m_caseSolver, nullptr);
    m_runCompleted = false;
    if (runSolver) {
        if (pSlvr == runSolver.get())
            pSlvr = caseSolver;
        if (pAnal != nullptr && pAnal->Solver() == runSolver.get())
            pAnal->SetSolver(caseSolver);
    }
    if (pM139Data != nullptr) {
        const ElementFindings findings = run->CollectFindings();
        ApplyElementFindings(*pM139Data, findings);
        if (runSolver && completed && caseSolver == pM139Data->GetSolver()) {
            // The segmentation stays valid for the live elements it was made from.
            run->HandOwnersBack(runSolver->ConductorSegments(), *pM139Data);
            run->HandOwnersBack(runSolver->ContributingSegments(), *pM139Data);
            caseSolver->TakeRunTables(*runSolver);
            run->HandSoilBack(*pM139Data, findings);
        }
    }
    if (pProbeElements == run.get())
        pProbeElements = m_probeFinderBefore;
    m_probeFinderBefore = nullptr;
}

int KyrDaq::OpenCaseForRun(const std::string& path) {
    platform::UiThread& ui = platform::GetUiThread();
    // A worker always reads a snapshot; the user-interface thread keeps one only while a run has one.
    const bool fromWorker = !ui.IsUiThread();
    int opened = 0;
    ui.Run([this, &path, &opened, fromWorker] {
        const bool running = m_groundRun != nullptr;
        // The run so far has done its part: the case's solver takes its tables as the case goes.
        EndModelRun(true);
        opened = OpenCase(path);
        if (running || fromWorker)
            BeginModelRun();
    });
    return opened;
}

void KyrDaq::PostEndModelRun() {
    const std::weak_ptr<int> alive = m_alive;
    const int run = m_groundRunId;
    platform::GetUiThread().Post([this, alive, run] {
        if (!alive.expired() && run == m_groundRunId)
            EndModelRun();
    });
}

void KyrDaq::PostRedrawAfterRun() {
    const std::weak_ptr<int> alive = m_alive;
    platform::GetUiThread().Post([this, alive] {
        if (alive.expired())
            return;
        if (const auto redraw = GetMeasurementHooks().redrawCaseViews)
            redraw(*this);
    });
}
