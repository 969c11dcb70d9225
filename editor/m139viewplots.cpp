// The plot pages of the editor view: page and quantity choice, the plot-update pass over the
// visible plot frames, the invalidation of their maps and the value under the cursor.

#include <algorithm>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "common/messagebox.h"
#include "common/numberformat.h"
#include "common/statustext.h"
#include "editor/groundsolverun.h"
#include "editor/m139view.h"
#include "editor/plotupdatepass.h"
#include "elements/elementdirectives.h"
#include "elements/grd_ge14.h"
#include "elements/plotframe.h"
#include "elements/plotgridslot.h"
#include "elements/plotreport.h"
#include "elements/solutionresult.h"
#include "ground/m139data.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"
#include "solver/elementtype.h"
#include "solver/groundsolution.h"
#include "solver/m139slvr.h"

namespace {

constexpr char kNoFrames[] = "No equipotential plot frames have been defined.";
constexpr char kNoFaultCurrent[] =
    "The grounding system is solved for the fault current of the case, which is not set.\r\n"
    "Enter it with View > Fault Current...";
constexpr char kChooseQuantity[] =
    "Choose the quantity to plot: View > Earth, Touch, Step or Conductor Voltage, then Update Plots (F9)";

}  // namespace

bool M139View::SetCurrentPage(int page) {
    if (page < 1 || page > 3)
        return false;
    m_state.iCurrentPage = page;
    // A plot page without a quantity maps nothing: the user is told where to choose one.
    if (page == 2 && m_state.iPlotQuantity == kNoPlotQuantity)
        SetStatusText(kChooseQuantity);
    OnPlotPageChanged();
    return true;
}

bool M139View::SetPlotQuantity(int quantity) {
    if (quantity < kNoPlotQuantity || quantity > kConductorVoltage)
        return false;
    m_state.iPlotQuantity = quantity;
    OnPlotPageChanged();
    return true;
}

void M139View::OnPlotPageChanged() {
    m_host.BroadcastToViews(this, kPlotPageTarget, PlotPageCode(m_state));
    m_window.SetFrameTitle(BuildFrameTitle());
    m_window.Invalidate();
}

bool M139View::PlotUpdateRunning() const {
    return (m_plotPass && m_plotPass->Running()) || (m_solveRun && m_solveRun->Running());
}

void M139View::UpdatePlotFrames() {
    if (m_model == nullptr || PlotUpdateRunning())
        return;
    const double current = m_host.FaultCurrent();
    // The pass reads the case's solution, never the live solver; a fault current changed since the
    // solution was made (by any form) scales it first.
    std::shared_ptr<const GroundSolution> solution = m_model->Solution();
    if (solution != nullptr && current > 0.0 && solution->faultCurrent != current) {
        solution = solution->ScaledToFaultCurrent(current);
        m_model->SetSolution(solution);
    }
    PlotUpdatePass::Jobs jobs;
    bool anyFrame = false;
    std::string failure;
    for (Electrode* element : m_model->Elements()) {
        auto* frame = dynamic_cast<PlotFrame*>(element);
        auto* report = dynamic_cast<PlotReport*>(element);
        if ((frame == nullptr && report == nullptr) || !element->IsVisible(m_state, m_screen.iProjection, 0))
            continue;
        anyFrame = true;
        if (solution == nullptr)
            continue;
        if (frame != nullptr) {
            if (auto request = frame->GridRequest(*solution, m_state.iPlotQuantity, &failure))
                jobs.push_back(MakeVoltageGridJob(frame->GridSlot(), std::move(*request)));
        } else if (auto job = report->MakePlotUpdateJob(*solution, m_state.iPlotQuantity, &failure)) {
            jobs.push_back(std::move(job));
        }
    }
    if (!anyFrame) {
        SetStatusText(kNoFrames);
        return;
    }
    if (solution == nullptr) {
        // The pass follows the solution (OnSolveDone).
        if (!(current > 0.0)) {
            KyrMessageBox(kNoFaultCurrent);
            return;
        }
        if (!m_solveRun)
            m_solveRun = std::make_unique<GroundSolveRun>();
        const M139Slvr* caseSolver = m_host.Solver();
        SetStatusText("Solving the grounding system");
        if (!m_solveRun->Start(
                *m_model, caseSolver != nullptr ? caseSolver->Hooks() : SolverHooks{}, current,
                [this](std::shared_ptr<const GroundSolution> solved) { OnSolveDone(solved != nullptr); }))
            RefuseWhileBusy();
        m_window.Invalidate();
        return;
    }
    if (!failure.empty())
        KyrMessageBox(failure);
    if (jobs.empty()) {
        m_window.Invalidate();
        return;
    }
    if (!m_plotPass)
        m_plotPass = std::make_unique<PlotUpdatePass>();
    SetStatusText("Computing Voltage Profile");
    m_plotPass->Start(std::move(solution), std::move(jobs),
                      [this](const PlotUpdateResult& result) { OnPlotUpdateDone(result); });
}

void M139View::OnSolveDone(bool solved) {
    m_window.Invalidate();
    if (!solved)
        return;  // the solver said why, or the user stopped it, or the model changed meanwhile
    SetStatusText(SolutionText());
    UpdatePlotFrames();
}

std::string M139View::SolutionText() const {
    const auto solution = m_model != nullptr ? m_model->Solution() : nullptr;
    if (solution == nullptr || !(solution->resistance > 0.0))
        return {};
    return "Ground Resistance = " + FormatValueWithUnit(solution->resistance, "Ohm") +
           ", GPR = " + FormatValueWithUnit(solution->gpr, "V");
}

void M139View::OnFaultCurrent() {
    if (RefuseWhileBusy())
        return;
    const double before = m_host.FaultCurrent();
    if (!m_host.EditFaultCurrent()) {
        KyrMessageBox("The fault current belongs to a study case: this ground model has none.");
        return;
    }
    const double current = m_host.FaultCurrent();
    if (current == before || m_model == nullptr)
        return;
    // Every voltage of the solution scales with the current, with no solve: the maps of the old
    // one are out of date until Update Plots computes them from the new.
    if (const auto solution = m_model->Solution()) {
        m_model->SetSolution(solution->ScaledToFaultCurrent(current));
        SetStatusText(SolutionText());
    }
    m_host.BroadcastToViews(nullptr, 0, 0);
    m_window.Invalidate();
}

void M139View::OnPlotUpdateDone(const PlotUpdateResult& result) {
    if (m_model != nullptr) {
        ShareShownRange();
        for (Electrode* element : m_model->Elements())
            if (dynamic_cast<PlotFrame*>(element) != nullptr) {
                element->InvalidateEquiScales();  // the legends take the new ranges
                break;
            }
    }
    std::string status =
        result.failure.empty() ? "Voltage Profile Completed" : "Voltage Profile Not Computed";
    if (result.failure.empty() && result.seconds > 0.0)
        status += " (" + FormatValueWithUnit(result.seconds, "sec)");
    if (const std::string solution = SolutionText(); !solution.empty())
        status += "   " + solution;
    // The model changed while the pass ran (or its fault current): its results are of the model as
    // it was.
    const auto solution = m_model != nullptr ? m_model->Solution() : nullptr;
    if (m_model != nullptr && (solution == nullptr || solution->revision != result.solutionRevision))
        status = GroundSolution::StaleText();
    SetStatusText(status);
    // The earth currents through the frames add up; a sum that is not zero takes the status field.
    if (result.currents > 0 && std::abs(result.totalCurrent) > 0.0)
        SetStatusText("Total Current = " + FormatValueWithUnit(std::abs(result.totalCurrent), "A"));
    if (!result.failure.empty())
        KyrMessageBox(result.failure);
    if (!result.warnings.empty())
        KyrMessageBox(result.warnings);
    m_host.BroadcastToViews(nullptr, 0, 0);
    m_window.Invalidate();
}

void M139View::ShareShownRange() {
    // Over the maps of every frame shown, those of earlier passes too: their surfaces in the 3-D
    // view then stand to one scale.
    std::vector<std::shared_ptr<PlotGridSlot>> slots;
    double vmin = std::numeric_limits<double>::infinity(), vmax = -vmin;
    for (Electrode* element : m_model->Elements()) {
        auto* frame = dynamic_cast<PlotFrame*>(element);
        if (frame == nullptr || !element->IsVisible(m_state, m_screen.iProjection, 0))
            continue;
        std::shared_ptr<PlotGridSlot> slot = frame->GridSlot();
        if (const auto grid = slot->Get();
            grid && IsOfCurrentSolution(element->pDocument, grid->solutionRevision)) {
            vmin = std::min(vmin, grid->vmin);
            vmax = std::max(vmax, grid->vmax);
            slots.push_back(std::move(slot));
        }
    }
    for (const auto& slot : slots)
        slot->SetShownRange(vmin, vmax);
}

namespace {

/// A stop's text in the status field, now and again behind the progress texts that the stopped
/// workers queued for the user-interface thread before they ended, which would otherwise cover it.
void ShowStopped(const std::string& text) {
    SetStatusText(text);
    platform::GetUiThread().Post([text] { SetStatusText(text); });
}

}  // namespace

void M139View::StopPlotUpdate() {
    if (m_solveRun && m_solveRun->Running()) {
        m_solveRun->Stop();
        ShowStopped("Solution Stopped");
    }
    if (m_plotPass && m_plotPass->Running()) {
        m_plotPass->Stop();
        ShowStopped("Voltage Profile Stopped");
    }
    m_window.Invalidate();
}

void M139View::InvalidatePlotGrids() {
    if (m_model == nullptr)
        return;
    for (Electrode* element : m_model->Elements())
        if (auto* frame = dynamic_cast<PlotFrame*>(element))
            frame->InvalidateVoltageGrid(m_state.iPlotQuantity);
    m_window.Invalidate();
}

bool M139View::ShowPlotValueAt(int x, int y) {
    if (m_model == nullptr || m_state.iCurrentPage < 2)
        return false;
    for (Electrode* element : m_model->Elements())
        if (element->IsVisible(m_state, m_screen.iProjection, 0) &&
            element->ShowPlotValueAt({x, y}, m_screen))
            return true;
    return false;
}

bool M139View::CanInsertOnPage(int page, const char* refusal) {
    if (m_model == nullptr)
        return false;
    if (m_state.iCurrentPage != page) {
        SetStatusText(refusal);
        return false;
    }
    return !RefuseWhileBusy();
}

bool M139View::InsertPlotFrame() {
    if (!CanInsertOnPage(2, "Plot frames are inserted on the plot page"))
        return false;
    BeginInsertElement(GRD_GE14::kType);
    return m_insertElement != nullptr;
}

bool M139View::InsertProfileLine() {
    if (!CanInsertOnPage(3, "Profile lines are inserted on the profile page"))
        return false;
    BeginInsertElement(ElementType::kVoltageProfile);
    return m_insertElement != nullptr;
}

void M139View::OnInsertPlotObject() {
    if (m_model == nullptr)
        return;
    if (m_state.iCurrentPage != 2 && m_state.iCurrentPage != 3) {
        SetStatusText("Plot objects are inserted on the plot and profile pages");
        return;
    }
    if (!RefuseWhileBusy())
        ShowInsertForm(kCategoryReport);
}
