// Profile lines on the editor's profile page: numbered in every drawing, inserted there only, and
// computed by the plot-update worker while the view paints and reads the cursor's value.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/plotupdatepass.h"
#include "elements/grd_path.h"
#include "elements/plotgridslot.h"
#include "ground/safetylimits.h"
#include "platform/testing/queueduithread.h"
#include "platform/testing/recordingdc.h"
#include "tests/editor/editorfixture.h"
#include "tests/solver/solvedrod.h"

namespace editortest {
namespace {

using platform::testing::RecordingDc;

class ProfileUpdateTest : public EditorTest {
protected:
    GRD_Path& Line(const Point3D& a, const Point3D& b, int mode) {
        auto* path = static_cast<GRD_Path*>(model.AppendElement(CreateElement(GRD_Path::kType, &model)));
        path->SetCorners(a, b);
        path->vParameters[GRD_Path::Param::kReportMode] = mode;
        path->ParametersToGeometry();
        return *path;
    }

    platform::testing::ScopedService<platform::testing::QueuedUiThread> ui;
    solvertest::SolvedRod rod;
};

TEST_F(ProfileUpdateTest, EveryDrawingNumbersTheVisibleLinesFromOne) {
    std::vector<GRD_Path*> lines;
    for (int k = 0; k < 3; ++k)
        lines.push_back(&Line(Point3D(-10, k, 0), Point3D(10, k, 0), kProfileEarthVoltage));
    RecordingDc page1;
    view.OnDraw(page1);
    EXPECT_EQ(lines[0]->iPathNumber, 0) << "profile lines belong to page 3";
    ASSERT_TRUE(view.SetCurrentPage(3));
    for (int drawing = 0; drawing < 2; ++drawing) {
        RecordingDc dc;
        view.OnDraw(dc);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(lines[static_cast<std::size_t>(k)]->iPathNumber, k + 1) << "drawing " << drawing;
        EXPECT_EQ(g_PathNumber, 4);
    }
}

TEST_F(ProfileUpdateTest, ProfileLinesAreInsertedOnTheProfilePageOnly) {
    ASSERT_TRUE(view.SetCurrentPage(2));
    EXPECT_FALSE(view.InsertProfileLine());
    ASSERT_TRUE(view.SetCurrentPage(3));
    ASSERT_TRUE(view.InsertProfileLine());
    ASSERT_NE(view.PendingInsertElement(), nullptr);
    EXPECT_EQ(view.PendingInsertElement()->iType, GRD_Path::kType);
}

TEST_F(ProfileUpdateTest, TheWorkerComputesEachLinesModeWhileTheViewPaints) {
    model.SetSolution(rod.Solution());
    GRD_Path& earth = Line(Point3D(0.5, 0, 0), Point3D(20.5, 0, 0), kProfileEarthVoltage);
    GRD_Path& touch = Line(Point3D(0, 0.5, 0), Point3D(0, 20.5, 0), kProfileTouchVoltage);
    GRD_Path& beside = Line(Point3D(0.3, 0, 0), Point3D(0.3, 0, -3), kProfileConductorVoltage);
    ASSERT_TRUE(view.SetCurrentPage(3));
    {
        RecordingDc dc;
        view.OnDraw(dc);  // numbers the lines 1, 2 and 3
    }
    view.UpdatePlotFrames();
    while (view.PlotUpdateRunning()) {
        RecordingDc dc;
        view.OnDraw(dc);
        view.ShowPlotValueAt(At(10.5, 0).x, At(10.5, 0).y);
    }
    EXPECT_EQ(ui->RunQueued(), 1);
    EXPECT_EQ(g_PlotUpdateCount.load(), 0);

    const auto e = earth.ProfileShown(), t = touch.ProfileShown();
    ASSERT_TRUE(e && t);
    ASSERT_EQ(e->nProfilePoints(), kProfilePoints);
    EXPECT_EQ(e->dProfileLimit, 0.0);
    EXPECT_DOUBLE_EQ(t->dProfileLimit, TouchVoltageLimit(model)) << "the model's safety settings";
    // The rod is round: along x and along y the profiles agree, the touch voltage being what the
    // earth voltage lacks of the rod's 1000 V.
    for (int i = 0; i < kProfilePoints; i += 16) {
        const double v = std::abs(model.Solution()->EarthVoltage(Point3D(0.5 + 20.0 * i / 127, 0, 0)));
        EXPECT_NEAR(e->vProfileValues[i], v, 1e-9 * v);
        EXPECT_NEAR(t->vProfileValues[i], 1000.0 - v, 1e-6 * v);
    }
    // The rod lies 0.3 m beside the third line: the pass says so with the line's drawn number.
    EXPECT_FALSE(beside.ProfileShown());
    ASSERT_FALSE(user->Messages().empty());
    EXPECT_EQ(user->Messages().back().text,
              "Plot Path Element #3 is not aligned with any ground conductors.");
    EXPECT_TRUE(view.ShowPlotValueAt(At(10.5, 0).x, At(10.5, 0).y));
    EXPECT_EQ(user->StatusTexts().back().text.rfind("Earth Voltage = ", 0), 0u);
}

}  // namespace
}  // namespace editortest
