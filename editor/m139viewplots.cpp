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
#include "editor/m139view.h"
#include "editor/plotupdatepass.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge14.h"
#include "elements/plotframe.h"
#include "elements/plotgridslot.h"
#include "elements/plotreport.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "solver/elementtype.h"
#include "solver/m139slvr.h"

namespace {

constexpr char kNoFrames[] = "No equipotential plot frames have been defined.";

}  // namespace

bool M139View::SetCurrentPage(int page) {
    if (page < 1 || page > 3)
        return false;
    m_state.iCurrentPage = page;
    m_host.BroadcastToViews(this, kPlotPageTarget, PlotPageCode(m_state));
    m_window.Invalidate();
    return true;
}

bool M139View::SetPlotQuantity(int quantity) {
    if (quantity < kNoPlotQuantity || quantity > kConductorVoltage)
        return false;
    m_state.iPlotQuantity = quantity;
    m_host.BroadcastToViews(this, kPlotPageTarget, PlotPageCode(m_state));
    m_window.Invalidate();
    return true;
}

bool M139View::PlotUpdateRunning() const {
    return m_plotPass && m_plotPass->Running();
}

void M139View::UpdatePlotFrames() {
    M139Slvr* solver = m_host.Solver();
    if (m_model == nullptr || solver == nullptr || PlotUpdateRunning())
        return;
    PlotUpdatePass::Jobs jobs;
    bool anyFrame = false;
    std::string failure;
    for (Electrode* element : m_model->Elements()) {
        auto* frame = dynamic_cast<PlotFrame*>(element);
        auto* report = dynamic_cast<PlotReport*>(element);
        if ((frame == nullptr && report == nullptr) || !element->IsVisible(m_state, m_screen.iProjection, 0))
            continue;
        anyFrame = true;
        if (!solver->bSolved)
            continue;
        if (frame != nullptr) {
            if (auto request = frame->GridRequest(*solver, m_state.iPlotQuantity, &failure))
                jobs.push_back(MakeVoltageGridJob(frame->GridSlot(), std::move(*request)));
        } else if (auto job = report->MakePlotUpdateJob(*solver, m_state.iPlotQuantity, &failure)) {
            jobs.push_back(std::move(job));
        }
    }
    if (!anyFrame) {
        SetStatusText(kNoFrames);
        return;
    }
    if (!solver->bSolved) {
        KyrMessageBox("The grounding system must be solved before its voltages are plotted.");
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
    m_plotPass->Start(*solver, std::move(jobs),
                      [this](const PlotUpdateResult& result) { OnPlotUpdateDone(result); });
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
    SetStatusText(result.failure.empty() ? "Voltage Profile Completed" : "Voltage Profile Not Computed");
    // The earth currents through the frames add up; a sum that is not zero takes the status field.
    if (result.currents > 0 && std::abs(result.totalCurrent) > 0.0)
        SetStatusText("Total Current = " + FormatValueWithUnit(std::abs(result.totalCurrent), "A"));
    if (!result.failure.empty())
        KyrMessageBox(result.failure);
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
        if (const auto grid = slot->Get()) {
            vmin = std::min(vmin, grid->vmin);
            vmax = std::max(vmax, grid->vmax);
            slots.push_back(std::move(slot));
        }
    }
    for (const auto& slot : slots)
        slot->SetShownRange(vmin, vmax);
}

void M139View::StopPlotUpdate() {
    if (!m_plotPass)
        return;
    const bool running = m_plotPass->Running();
    m_plotPass->Stop();
    if (running)
        SetStatusText("Voltage Profile Stopped");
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

Electrode* M139View::InsertPlotFrame() {
    if (m_model == nullptr)
        return nullptr;
    if (m_state.iCurrentPage != 2) {
        SetStatusText("Plot frames are inserted on the plot page");
        return nullptr;
    }
    if (RefuseWhileBusy())
        return nullptr;
    // The middle four fifths of the window.
    Point3D a, b;
    if (!m_screen.ScreenToWorld(m_clientWidth / 10, m_clientHeight * 9 / 10, a) ||
        !m_screen.ScreenToWorld(m_clientWidth * 9 / 10, m_clientHeight / 10, b))
        return nullptr;
    auto element = CreateElement(GRD_GE14::kType, m_model);
    if (element == nullptr)
        return nullptr;
    element->SetCorners(Point3D(std::min(a.x, b.x), std::min(a.y, b.y), 0.0),
                        Point3D(std::max(a.x, b.x), std::max(a.y, b.y), 0.0));
    ClearSelection();
    element->iSelected = 1;
    GroundCommit commit(*m_model);
    Electrode* added = commit.Add(std::move(element));
    commit.Push("Insert Plot Frame");
    RebuildSelection();
    m_window.Invalidate();
    return added;
}

bool M139View::InsertProfileLine() {
    if (m_model == nullptr)
        return false;
    if (m_state.iCurrentPage != 3) {
        SetStatusText("Profile lines are inserted on the profile page");
        return false;
    }
    if (RefuseWhileBusy())
        return false;
    BeginInsertElement(ElementType::kVoltageProfile);
    return m_insertElement != nullptr;
}
