// The editor's plot-update pass: the worker runs the jobs in turn, maps the visible frames and
// computes the earth current frames while the view paints, a Stop in the middle of a map or of a
// current leaves that frame without one, and the pages and quantities are checked when they are set.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <thread>

#include "common/numberformat.h"
#include "common/published.h"
#include "editor/plotupdatepass.h"
#include "elements/grd_ge14.h"
#include "elements/grd_vframe.h"
#include "elements/plotgridslot.h"
#include "platform/testing/queueduithread.h"
#include "platform/testing/recordingdc.h"
#include "solver/ccondseg.h"
#include "solver/groundsolution.h"
#include "tests/editor/editorfixture.h"
#include "tests/solver/solvedrod.h"

namespace editortest {
namespace {

using solvertest::SolvedRod;

// Runs the plot-update pass against a solved rod, through the editor's view and through
// PlotUpdatePass itself. The tests of the view store the solution in the model, add frames, choose
// the page and call UpdatePlotFrames. They then wait until PlotUpdateRunning turns false and call
// RunQueued, because the completion stays in the queue until the test's own thread runs it. The
// tests of the pass hand it small jobs whose outcome is known beforehand. The global counters for
// running updates and for busy work are shared state, so several tests check that they are back at
// zero.
class PlotUpdateTest : public EditorTest {
protected:
    // Adds a square map frame centred on the origin, 2 x half wide. The model takes the element,
    // so the reference is borrowed. The resolution is written as a parameter, hence the closing
    // ParametersToGeometry, which brings the frame's geometry in line with it.
    GRD_GE14& Frame(double half, int resolution) {
        auto element = CreateElement(GRD_GE14::kType, &model);
        auto* frame = static_cast<GRD_GE14*>(model.AppendElement(std::move(element)));
        frame->SetCorners(Point3D(-half, -half, 0), Point3D(half, half, 0));
        frame->vParameters[GRD_GE14::Param::kResolution] = resolution;
        frame->ParametersToGeometry();
        return *frame;
    }

    // Holds what the workers post until the test calls RunQueued, whose return value is the number
    // of calls it ran. That makes "exactly one completion" and "no completion" testable.
    platform::testing::ScopedService<platform::testing::QueuedUiThread> ui;
    SolvedRod rod;
};

TEST_F(PlotUpdateTest, TheWorkerMapsTheVisibleFramesWhileTheViewPaints) {
    // With a solution in the model the update goes straight to the maps; without one the view
    // would first solve the system on a worker.
    model.SetSolution(rod.Solution());
    GRD_GE14& earth = Frame(10.0, 48);
    GRD_GE14& stepOnly = Frame(5.0, 16);
    stepOnly.iQuantityFilter = kStepVoltage;
    ASSERT_TRUE(view.SetCurrentPage(2));
    ASSERT_TRUE(view.SetPlotQuantity(kEarthVoltage));
    view.UpdatePlotFrames();
    // A 48 x 48 map may be finished before this line is reached, so a pass still running and a map
    // already shown are both accepted.
    EXPECT_TRUE(view.PlotUpdateRunning() || earth.VoltageGridShown());
    // Paint and read values under the cursor while the worker runs.
    while (view.PlotUpdateRunning()) {
        platform::testing::RecordingDc dc;
        view.OnDraw(dc);
        // The result is ignored because the map may or may not be there yet; the call is made to
        // read while the worker writes.
        view.ShowPlotValueAt(400, 300);
    }
    // The loop ends when the worker is done, but its completion still waits in the queue, so the
    // counters below are checked after this call.
    EXPECT_EQ(ui->RunQueued(), 1) << "the completion comes back to the user-interface thread";
    ASSERT_TRUE(earth.VoltageGridShown());
    EXPECT_EQ(earth.VoltageGridShown()->quantity, kEarthVoltage);
    EXPECT_FALSE(stepOnly.VoltageGridShown()) << "its filter takes another quantity";
    EXPECT_EQ(g_PlotUpdateCount.load(), 0);
    EXPECT_EQ(g_bBusy.load(), 0);
    // The point (1, 1) lies well inside the frame's 10 m half width, so a finished map must have a
    // value there.
    EXPECT_TRUE(view.ShowPlotValueAt(At(1.0, 1.0).x, At(1.0, 1.0).y));

    view.InvalidatePlotGrids();
    EXPECT_FALSE(earth.VoltageGridShown());
}

TEST_F(PlotUpdateTest, TheMapsShownShareOneRangeAndTheViewsHearOfThePage) {
    model.SetSolution(rod.Solution());
    GRD_GE14& nearRod = Frame(5.0, 16);
    GRD_GE14& away = Frame(5.0, 16);
    // Both frames start on the same square. Moving this one 20 to 30 m away from the rod gives it
    // lower earth voltages and so a range of its own.
    away.SetCorners(Point3D(20, 20, 0), Point3D(30, 30, 0));
    ASSERT_TRUE(view.SetCurrentPage(2));
    ASSERT_TRUE(view.SetPlotQuantity(kEarthVoltage));
    // Page and quantity travel in one number, page x 8 + quantity. The view refuses quantities
    // from 5 up, so two pages can't produce the same number.
    EXPECT_EQ(host.broadcasts.back(), (Broadcast{kPlotPageTarget, 2 * 8 + kEarthVoltage}))
        << "the 3-D views follow the plot page and quantity";
    view.UpdatePlotFrames();
    while (view.PlotUpdateRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ui->RunQueued(), 1);
    // A Shown holds the map together with the range it is drawn to, while the grid inside keeps
    // its own extremes.
    const PlotGridSlot::Shown a = nearRod.GridSlot()->GetShown(), b = away.GridSlot()->GetShown();
    ASSERT_TRUE(a.grid && b.grid);
    // Makes sure that the two ranges differ; with equal ones the comparisons below would prove
    // nothing.
    EXPECT_LT(b.grid->vmax, a.grid->vmax);
    EXPECT_EQ(b.vmax, a.grid->vmax) << "the surfaces of both frames stand to one scale";
    EXPECT_EQ(a.vmin, b.grid->vmin);
    // A map published anew shows its own range until the next pass.
    away.GridSlot()->Publish(std::make_shared<const VoltageGrid>(*b.grid));
    EXPECT_EQ(away.GridSlot()->GetShown().vmax, b.grid->vmax);
}

TEST_F(PlotUpdateTest, StopInTheMiddleOfAMapLeavesNoMap) {
    model.SetSolution(rod.Solution());
    GRD_GE14& frame = Frame(40.0, 512);
    frame.iStepMethod = 2;  // a slow map: the search step at 512 x 512 points
    ASSERT_TRUE(view.SetCurrentPage(2));
    ASSERT_TRUE(view.SetPlotQuantity(kStepVoltage));
    view.UpdatePlotFrames();
    // The drag and the stop below test something only while the map is still being computed, so
    // the test ends here if it isn't.
    ASSERT_TRUE(view.PlotUpdateRunning());
    EXPECT_EQ(g_PlotUpdateCount.load(), 1);
    // A drag while the pass runs is ignored.
    ElementEditState edit;
    edit.iDragMode = 3;
    frame.BeginDrag(edit, 40, 0, 0);
    frame.DragTo(edit, view.State(), 60, 0, 0, 0);
    // The corner stays at the frame's half width of 40 although the drag went on to 60.
    EXPECT_NEAR(frame.ptCorner2.x, 40.0, 1e-9);
    platform::testing::RecordingDc dc;
    view.OnDraw(dc);
    // The state is checked right after this call without running the queue, so the stop itself
    // must bring the pass to its end.
    view.StopPlotUpdate();
    EXPECT_FALSE(view.PlotUpdateRunning());
    EXPECT_FALSE(frame.VoltageGridShown());
    // No completion: only the stop's text once more, behind what the workers queued.
    EXPECT_EQ(ui->RunQueued(), 1) << "a stopped pass has no completion";
    EXPECT_EQ(user->StatusTexts().back().text, "Voltage Profile Stopped");
    EXPECT_EQ(g_PlotUpdateCount.load(), 0);
}

/// A job that publishes a number into its own cell, fails with a reason, or runs until stopped.
class NumberJob final : public PlotUpdateJob {
public:
    enum class Kind { kPublishes, kFails, kRunsUntilStopped };
    NumberJob(Kind kind, std::shared_ptr<common::Published<int>> cell, int value, const char* reason = "")
        : m_kind(kind), m_cell(std::move(cell)), m_value(value), m_reason(reason) {}

    // False has two meanings here: with a text in failure the job failed, without one it was
    // stopped. The result is handed on from job to job.
    bool Run(const GroundSolution&, const std::atomic<int>& stop, PlotUpdateResult& result,
             std::string& failure) override {
        if (m_kind == Kind::kFails) {
            failure = m_reason;
            return false;
        }
        // For the other kinds the condition is false at once. This kind leaves the loop only after
        // a stop, so it then returns false below and publishes nothing.
        while (m_kind == Kind::kRunsUntilStopped && stop.load() == 0)
            std::this_thread::yield();
        if (stop.load() != 0)
            return false;
        // Takes the maximum with what earlier jobs left: after a job with 7, a job with 3 leaves
        // 7.
        result.vmax = std::max(result.vmax, static_cast<double>(m_value));
        m_cell->Publish(std::make_shared<const int>(m_value));
        return true;
    }

private:
    Kind m_kind;
    // Shared with the test, which reads the cell after the job itself has been handed to the pass.
    std::shared_ptr<common::Published<int>> m_cell;
    int m_value;
    // Only the pointer is kept, so the text must outlive the job; the string literals used here
    // do.
    const char* m_reason;
};

TEST_F(PlotUpdateTest, JobsRunInTurnAFailureStopsNoneAndTheFirstReasonIsReported) {
    using Kind = NumberJob::Kind;
    auto first = std::make_shared<common::Published<int>>(),
         second = std::make_shared<common::Published<int>>();
    PlotUpdatePass::Jobs jobs;
    // Failures and successes alternate, so each publishing job runs right after a failed one and
    // shows that the pass went on.
    jobs.push_back(std::make_unique<NumberJob>(Kind::kFails, first, 0, "first reason"));
    jobs.push_back(std::make_unique<NumberJob>(Kind::kPublishes, first, 7));
    jobs.push_back(std::make_unique<NumberJob>(Kind::kFails, second, 0, "second reason"));
    jobs.push_back(std::make_unique<NumberJob>(Kind::kPublishes, second, 3));
    PlotUpdatePass pass;
    std::optional<PlotUpdateResult> done;
    std::shared_ptr<const GroundSolution> solution = GroundSolution::Take(rod.system.solver, 5);
    // A weak pointer doesn't keep the solution alive. Once the shared pointer has been moved into
    // Start, it expires as soon as the pass lets go.
    const std::weak_ptr<const GroundSolution> held = solution;
    ASSERT_TRUE(
        pass.Start(std::move(solution), std::move(jobs), [&](const PlotUpdateResult& r) { done = r; }));
    // RunQueued returns 0 until the worker has posted its completion. The callback then runs on
    // this thread, so done needs no lock.
    while (ui->RunQueued() == 0)
        std::this_thread::yield();
    ASSERT_TRUE(done);
    EXPECT_TRUE(held.expired()) << "the pass let the solution go when it ended";
    EXPECT_EQ(done->modelRevision, 5u) << "the completion hears which model its results are of";
    // Two of the four jobs published; the failed ones don't count.
    EXPECT_EQ(done->computed, 2);
    EXPECT_EQ(done->failure, "first reason");
    EXPECT_FALSE(done->stopped);
    EXPECT_EQ(done->vmax, 7.0);
    EXPECT_EQ(*first->Get(), 7);
    EXPECT_EQ(*second->Get(), 3);
}

TEST_F(PlotUpdateTest, StopEndsTheRunningJobWithoutAResultOrACompletion) {
    using Kind = NumberJob::Kind;
    auto cell = std::make_shared<common::Published<int>>();
    PlotUpdatePass::Jobs jobs;
    // This job can't end by itself, so the pass is certain to be running at the second Start and
    // at Stop.
    jobs.push_back(std::make_unique<NumberJob>(Kind::kRunsUntilStopped, cell, 1));
    jobs.push_back(std::make_unique<NumberJob>(Kind::kPublishes, cell, 2));
    PlotUpdatePass pass;
    bool completed = false;
    const auto solution = GroundSolution::Take(rod.system.solver, 0);
    PlotUpdatePass::Jobs unsolved;
    unsolved.push_back(std::make_unique<NumberJob>(Kind::kPublishes, cell, 3));
    // The refused job would have published 3, so the empty cell checked at the end also shows that
    // it never ran.
    EXPECT_FALSE(pass.Start(nullptr, std::move(unsolved), nullptr)) << "no solution, nothing to run";
    ASSERT_TRUE(pass.Start(solution, std::move(jobs), [&](const PlotUpdateResult&) { completed = true; }));
    EXPECT_FALSE(pass.Start(solution, {}, nullptr)) << "one pass at a time";
    // The refused starts leave the count alone: it stands at 1 for the one pass that runs.
    EXPECT_EQ(g_PlotUpdateCount.load(), 1);
    pass.Stop();
    EXPECT_FALSE(pass.Running());
    EXPECT_EQ(cell->Get(), nullptr) << "neither the stopped job nor the one after it published";
    EXPECT_EQ(ui->RunQueued(), 0);
    EXPECT_FALSE(completed);
    EXPECT_EQ(g_PlotUpdateCount.load(), 0);
    EXPECT_EQ(g_bBusy.load(), 0);
}

/// The current that a leaking segment of uniform current density sends through the rectangle
/// |x| <= a, -h <= z <= 0 in the plane y = d, in uniform soil: each of its points at depth s with
/// its image above the surface sees the rectangle under the solid angles whose sum is
/// 2 [F(h - s) + F(h + s)], F(q) = atan(a q / (d sqrt(d^2 + a^2 + q^2))), so it sends that times
/// I / (4 pi) through it.
double RectangleShare(const Point3D& from, const Point3D& to, double a, double h, double d) {
    constexpr int kPoints = 200;
    // F of the formula above, with the half width a and the plane's distance d fixed. d must not
    // be 0, as it divides.
    const auto f = [a, d](double q) { return std::atan(a * q / (d * std::sqrt(d * d + a * a + q * q))); };
    double share = 0.0;
    for (int k = 0; k < kPoints; ++k) {
        // Takes the middle of each of the 200 equal parts, the first at 0.0025 of the length. z is
        // negative below the surface, so the sign is turned to get a depth.
        const double s = -(from + (to - from) * ((k + 0.5) / kPoints)).z;
        // 2 [F + F] x I / (4 pi) for I = 1 is (F + F) / (2 pi). With a = h = 10 and d = 2, a point
        // at the surface gives F = atan(3.50) = 1.29 twice, a share of about 0.41. An endless
        // plane would get 0.5, half the current.
        share += (f(h - s) + f(h + s)) / (2 * std::numbers::pi);
    }
    // Uniform density gives each part the same current, so the segment's share is the mean over
    // the points.
    return share / kPoints;
}

TEST_F(PlotUpdateTest, TheWorkerComputesTheEarthCurrentFramesAndReportsTheTotalCurrent) {
    model.SetSolution(rod.Solution());
    // The same rectangle serves the frames and RectangleShare: 20 m wide, 10 m deep, in the plane
    // y = 2.
    const double a = 10.0, h = 10.0, d = 2.0;
    const auto frame = [&](int density) {
        auto element = CreateElement(GRD_VFrame::kType, &model);
        auto* f = static_cast<GRD_VFrame*>(model.AppendElement(std::move(element)));
        f->ptCorner1 = Point3D(-a, d, 0);
        f->ptCorner2 = Point3D(a, d, -h);
        f->nCells = 100;
        f->dSampleSpacing = 0.05;
        f->iCurrentDensity = density;
        // The members were set directly, so here the parameters follow the geometry, the reverse
        // of what Frame does.
        f->GeometryToParameters();
        return f;
    };
    GRD_VFrame& total = *frame(0);
    GRD_VFrame& density = *frame(1);
    ASSERT_TRUE(view.SetCurrentPage(2));
    view.UpdatePlotFrames();
    while (view.PlotUpdateRunning()) {
        platform::testing::RecordingDc dc;
        view.OnDraw(dc);
    }
    EXPECT_EQ(ui->RunQueued(), 1);
    // The record shown and the current inside it can each be absent, so both are checked before
    // the value is read.
    ASSERT_TRUE(total.CurrentShown() && total.CurrentShown()->current) << total.CurrentLabel();
    ASSERT_TRUE(density.CurrentShown() && density.CurrentShown()->current);

    const M139Slvr& s = rod.system.solver;
    double expected = 0.0;
    for (int k = 0; k < s.SegmentCount(); ++k) {
        const CCondSeg& segment = s.ConductorSegments()[k];
        // Weights each segment's share with the current that this segment leaks into the earth.
        expected += segment.cEarthCurrent.real() * RectangleShare(segment.ptEnd1, segment.ptEnd2, a, h, d);
    }
    const std::complex<double> current = *total.CurrentShown()->current;
    EXPECT_NEAR(current.real(), expected, 1e-3 * expected)
        << "the rod's segments as line sources, cells of 0.2 m";
    EXPECT_NEAR(current.imag(), 0.0, 1e-9 * expected);
    // The density frame gives the same current divided by the rectangle's 20 x 10 = 200 square
    // metres.
    EXPECT_NEAR(density.CurrentShown()->current->real(), current.real() / (2 * a * h), 1e-12 * expected);
    ASSERT_FALSE(user->StatusTexts().empty());
    EXPECT_EQ(user->StatusTexts().back().text,
              "Total Current = " + FormatValueWithUnit(std::abs(current), "A"))
        << "a density is no current and does not count";
}

TEST_F(PlotUpdateTest, StopInTheMiddleOfAnEarthCurrentLeavesTheFrameNotComputed) {
    model.SetSolution(rod.Solution());
    auto element = CreateElement(GRD_VFrame::kType, &model);
    auto& frame = static_cast<GRD_VFrame&>(*model.AppendElement(std::move(element)));
    frame.ptCorner1 = Point3D(-40, -40, -4);
    frame.ptCorner2 = Point3D(40, 40, -4);
    frame.iHorizontal = 1;
    frame.nCells = 4;
    frame.GeometryToParameters();
    // Computes a coarse current on this thread first, so that the stopped pass has an old result
    // to drop.
    ASSERT_EQ(frame.UpdateCurrentGrid(), 1);
    frame.nCells = 4000;  // 16 million cells: a pass that will not end by itself
    ASSERT_TRUE(view.SetCurrentPage(2));
    view.UpdatePlotFrames();
    ASSERT_TRUE(view.PlotUpdateRunning());
    platform::testing::RecordingDc dc;
    view.OnDraw(dc);
    view.StopPlotUpdate();
    EXPECT_FALSE(view.PlotUpdateRunning());
    EXPECT_EQ(frame.CurrentShown(), nullptr) << "neither the old current nor a part of the new one";
    EXPECT_EQ(frame.CurrentLabel(), "Not computed");
    // No completion: only the stop's text once more, behind what the workers queued.
    EXPECT_EQ(ui->RunQueued(), 1) << "a stopped pass has no completion";
    EXPECT_EQ(user->StatusTexts().back().text, "Voltage Profile Stopped");
    EXPECT_EQ(g_PlotUpdateCount.load(), 0);
}

TEST_F(PlotUpdateTest, PagesAndQuantitiesAreCheckedWhenSet) {
    // Pages run from 1 to 3, so 0 and 4 are the nearest wrong values on either side.
    for (int page : {0, 4, -1})
        EXPECT_FALSE(view.SetCurrentPage(page)) << page;
    for (int quantity : {-1, 5})
        EXPECT_FALSE(view.SetPlotQuantity(quantity)) << quantity;
    // Refused values change nothing: the view stays on page 1 with quantity 0.
    EXPECT_EQ(view.State().iCurrentPage, 1);
    EXPECT_EQ(view.State().iPlotQuantity, 0);
    // Without a frame on the page the pass says so in the status bar and starts nothing.
    model.SetSolution(rod.Solution());
    view.UpdatePlotFrames();
    EXPECT_FALSE(view.PlotUpdateRunning());
    EXPECT_TRUE(user->Messages().empty());
    ASSERT_FALSE(user->StatusTexts().empty());
    EXPECT_EQ(user->StatusTexts().back().text, "No equipotential plot frames have been defined.");
}

}  // namespace
}  // namespace editortest
