// The editor's plot-update pass: the worker maps the visible frames while the view paints, a Stop
// in the middle of a map leaves that frame without one, and the pages and quantities are checked
// when they are set.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "editor/plotupdatepass.h"
#include "elements/grd_ge14.h"
#include "elements/plotgridslot.h"
#include "platform/testing/queueduithread.h"
#include "platform/testing/recordingdc.h"
#include "tests/editor/editorfixture.h"
#include "tests/solver/solvedrod.h"

namespace editortest {
namespace {

using solvertest::SolvedRod;

class PlotUpdateTest : public EditorTest {
protected:
    GRD_GE14& Frame(double half, int resolution) {
        auto element = CreateElement(GRD_GE14::kType, &model);
        auto* frame = static_cast<GRD_GE14*>(model.AppendElement(std::move(element)));
        frame->SetCorners(Point3D(-half, -half, 0), Point3D(half, half, 0));
        frame->vParameters[GRD_GE14::Param::kResolution] = resolution;
        frame->ParametersToGeometry();
        return *frame;
    }

    platform::testing::ScopedService<platform::testing::QueuedUiThread> ui;
    SolvedRod rod;
};

TEST_F(PlotUpdateTest, TheWorkerMapsTheVisibleFramesWhileTheViewPaints) {
    host.solver = &rod.system.solver;
    GRD_GE14& earth = Frame(10.0, 48);
    GRD_GE14& stepOnly = Frame(5.0, 16);
    stepOnly.iQuantityFilter = kStepVoltage;
    ASSERT_TRUE(view.SetCurrentPage(2));
    ASSERT_TRUE(view.SetPlotQuantity(kEarthVoltage));
    view.UpdatePlotFrames();
    EXPECT_TRUE(view.PlotUpdateRunning() || earth.VoltageGridShown());
    // Paint and read values under the cursor while the worker runs.
    while (view.PlotUpdateRunning()) {
        platform::testing::RecordingDc dc;
        view.OnDraw(dc);
        view.ShowPlotValueAt(400, 300);
    }
    EXPECT_EQ(ui->RunQueued(), 1) << "the completion comes back to the user-interface thread";
    ASSERT_TRUE(earth.VoltageGridShown());
    EXPECT_EQ(earth.VoltageGridShown()->quantity, kEarthVoltage);
    EXPECT_FALSE(stepOnly.VoltageGridShown()) << "its filter takes another quantity";
    EXPECT_EQ(g_PlotUpdateCount.load(), 0);
    EXPECT_EQ(g_bBusy.load(), 0);
    EXPECT_TRUE(view.ShowPlotValueAt(At(1.0, 1.0).x, At(1.0, 1.0).y));

    view.InvalidatePlotGrids();
    EXPECT_FALSE(earth.VoltageGridShown());
}

TEST_F(PlotUpdateTest, TheMapsShownShareOneRangeAndTheViewsHearOfThePage) {
    host.solver = &rod.system.solver;
    GRD_GE14& nearRod = Frame(5.0, 16);
    GRD_GE14& away = Frame(5.0, 16);
    away.SetCorners(Point3D(20, 20, 0), Point3D(30, 30, 0));
    ASSERT_TRUE(view.SetCurrentPage(2));
    ASSERT_TRUE(view.SetPlotQuantity(kEarthVoltage));
    EXPECT_EQ(host.broadcasts.back(), (Broadcast{kPlotPageTarget, 2 * 8 + kEarthVoltage}))
        << "the 3-D views follow the plot page and quantity";
    view.UpdatePlotFrames();
    while (view.PlotUpdateRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ui->RunQueued(), 1);
    const PlotGridSlot::Shown a = nearRod.GridSlot()->GetShown(), b = away.GridSlot()->GetShown();
    ASSERT_TRUE(a.grid && b.grid);
    EXPECT_LT(b.grid->vmax, a.grid->vmax);
    EXPECT_EQ(b.vmax, a.grid->vmax) << "the surfaces of both frames stand to one scale";
    EXPECT_EQ(a.vmin, b.grid->vmin);
    // A map published anew shows its own range until the next pass.
    away.GridSlot()->Publish(std::make_shared<const VoltageGrid>(*b.grid));
    EXPECT_EQ(away.GridSlot()->GetShown().vmax, b.grid->vmax);
}

TEST_F(PlotUpdateTest, StopInTheMiddleOfAMapLeavesNoMap) {
    host.solver = &rod.system.solver;
    GRD_GE14& frame = Frame(40.0, 512);
    frame.iStepMethod = 2;  // a slow map: the search step at 512 x 512 points
    ASSERT_TRUE(view.SetCurrentPage(2));
    ASSERT_TRUE(view.SetPlotQuantity(kStepVoltage));
    view.UpdatePlotFrames();
    ASSERT_TRUE(view.PlotUpdateRunning());
    EXPECT_EQ(g_PlotUpdateCount.load(), 1);
    // A drag while the pass runs is ignored.
    ElementEditState edit;
    edit.iDragMode = 3;
    frame.BeginDrag(edit, 40, 0, 0);
    frame.DragTo(edit, view.State(), 60, 0, 0, 0);
    EXPECT_NEAR(frame.ptCorner2.x, 40.0, 1e-9);
    platform::testing::RecordingDc dc;
    view.OnDraw(dc);
    view.StopPlotUpdate();
    EXPECT_FALSE(view.PlotUpdateRunning());
    EXPECT_FALSE(frame.VoltageGridShown());
    EXPECT_EQ(ui->RunQueued(), 0) << "a stopped pass has no completion";
    EXPECT_EQ(g_PlotUpdateCount.load(), 0);
}

TEST_F(PlotUpdateTest, PagesAndQuantitiesAreCheckedWhenSet) {
    for (int page : {0, 4, -1})
        EXPECT_FALSE(view.SetCurrentPage(page)) << page;
    for (int quantity : {-1, 5})
        EXPECT_FALSE(view.SetPlotQuantity(quantity)) << quantity;
    EXPECT_EQ(view.State().iCurrentPage, 1);
    EXPECT_EQ(view.State().iPlotQuantity, 0);
    // Without a frame on the page the pass says so in the status bar and starts nothing.
    host.solver = &rod.system.solver;
    view.UpdatePlotFrames();
    EXPECT_FALSE(view.PlotUpdateRunning());
    EXPECT_TRUE(user->Messages().empty());
    ASSERT_FALSE(user->StatusTexts().empty());
    EXPECT_EQ(user->StatusTexts().back().text, "No equipotential plot frames have been defined.");
}

TEST_F(PlotUpdateTest, PlotFramesAreInsertedOnThePlotPageOnly) {
    EXPECT_EQ(view.InsertPlotFrame(), nullptr);
    EXPECT_EQ(model.GetElementCount(), 0);
    ASSERT_TRUE(view.SetCurrentPage(2));
    Electrode* frame = view.InsertPlotFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->iType, GRD_GE14::kType);
    EXPECT_EQ(model.GetElementCount(), 1);
    EXPECT_EQ(model.vSelection, std::vector<Electrode*>{frame});
    // Over the middle four fifths of the 800 x 600 window at 10 pixels a metre.
    Point3D low, high;
    frame->GetExtent(low, high);
    EXPECT_NEAR(low.x, -32.0, 1e-9);
    EXPECT_NEAR(high.x, 32.0, 1e-9);
    EXPECT_NEAR(low.y, -24.0, 1e-9);
    EXPECT_NEAR(high.y, 24.0, 1e-9);
    EXPECT_EQ(frame->IsVisible(view.State(), 1, 0), 1);
}

}  // namespace
}  // namespace editortest
