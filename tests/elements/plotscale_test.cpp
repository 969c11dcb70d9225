// The plot scale: labels where its line crosses the contour levels of the map under both ends,
// kept until a drag or a new map, and drawn only while it is not selected.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "elements/grd_ge14.h"
#include "elements/grd_ge35.h"
#include "geometry/contourlevels.h"
#include "platform/testing/recordingdc.h"
#include "render/colorramp.h"
#include "render/viewtransform.h"
#include "tests/elements/editordrag.h"
#include "tests/elements/elementfixture.h"
#include "tests/solver/standinsolution.h"

namespace elementtest {
namespace {

// Puts a GRD_GE35 line over a GRD_GE14 frame whose map is a linear ramp, so that each crossing can
// be worked out by hand. The map is published into the frame's grid slot together with the
// solution it belongs to. ComputeLegend or Draw2D then fills the labels, and the tests read them
// through Labels or from the recorded drawing calls. The flag iLegendValid links the steps: while
// it is set the kept labels serve again, and drags, transforms and the frame's
// InvalidateEquiScales clear it.
class PlotScaleTest : public ElementTest {
protected:
    void SetUp() override {
        ElementTest::SetUp();
        // The host owns both elements. The raw pointers stay good when the vector grows, because
        // only the unique_ptrs move, not the elements they point to.
        m_host.elements.push_back(std::make_unique<GRD_GE14>(&m_host));
        m_frame = static_cast<GRD_GE14*>(m_host.elements.back().get());
        m_frame->SetCorners(Point3D(-10, -10, 0), Point3D(10, 10, 0));
        // The solution must be set before the map is published, since the next line dereferences
        // it.
        m_host.solution = solvertest::StandInSolution();
        m_frame->GridSlot()->Publish(solvertest::OfSolution(RampGrid(), *m_host.solution));
        m_host.elements.push_back(std::make_unique<GRD_GE35>(&m_host));
        m_scale = static_cast<GRD_GE35*>(m_host.elements.back().get());
        // The ramp reads 11 V at x = -9 and 29 V at x = 9.
        m_scale->SetCorners(Point3D(-9, 0, 0), Point3D(9, 0, 0));
    }
    /// The map V = x + 20 over the frame: level G crosses the x axis at x = G - 20.
    static VoltageGrid RampGrid() {
        VoltageGrid grid;
        grid.quantity = kEarthVoltage;
        // 21 points one metre apart from -10 end at +10, so the grid covers the frame exactly.
        grid.nx = grid.ny = 21;
        grid.xmin = grid.ymin = -10;
        grid.dx = grid.dy = 1;
        // x is the outer loop: the values of one column lie together, point (i, j) at index i * ny
        // + j. Here j does not change the value.
        for (int i = 0; i < grid.nx; ++i)
            for (int j = 0; j < grid.ny; ++j)
                grid.magnitude.push_back(grid.XAt(i) + 20);
        grid.phasor.resize(grid.magnitude.size());
        // The range is set by hand and must agree with the ramp at x = -10 and x = 10.
        grid.vmin = 10;
        grid.vmax = 30;
        return grid;
    }
    // At 20 pixels per metre about pixel 500, the 20 m frame spans pixels 300 to 700, well inside
    // the client area.
    static ViewTransform View() {
        ViewTransform view;
        view.iProjection = 1;
        view.dScale = 20;
        view.dOriginX = 500;
        view.dOriginY = 500;
        view.rcClient = {0, 0, 1000, 1000};
        view.SetClipRect();
        return view;
    }

    GRD_GE14* m_frame = nullptr;
    GRD_GE35* m_scale = nullptr;
};

TEST_F(PlotScaleTest, LabelsEveryLevelWhereTheLineCrossesIt) {
    ASSERT_EQ(m_scale->ComputeLegend(), 1);
    // The expected levels use the frame's own level count, so the test does not depend on its
    // default.
    const auto levels = ComputeContourLevels(10, 30, m_frame->iLevelCount, kLinearContours, 3);
    ASSERT_TRUE(levels);
    const auto& labels = m_scale->Labels();
    ASSERT_EQ(labels.size(), levels->levels.size()) << "every level lies between 11 and 29 V";
    const int n = static_cast<int>(labels.size());
    for (int i = 0; i < n; ++i) {
        const auto& label = labels[static_cast<std::size_t>(i)];
        // A level of 15 V, for example, belongs at x = -5.
        EXPECT_NEAR(label.point.x, label.value - 20, 1e-9) << "level " << i;
        EXPECT_NEAR(label.point.y, 0.0, 1e-12);
        EXPECT_EQ(label.colour, ColorRamp(i, n));
    }

    // Writing to the frame's fields does not reach the scale, so the flag is cleared by hand.
    // Otherwise the kept labels would be returned without the extra level.
    m_scale->iLegendValid = 0;
    m_frame->iExtraContour = 1;
    m_frame->dExtraLevel = 21.5;
    ASSERT_EQ(m_scale->ComputeLegend(), 1);
    const auto& withExtra = m_scale->Labels();
    ASSERT_EQ(withExtra.size(), levels->levels.size() + 1);
    EXPECT_NEAR(withExtra.back().point.x, 1.5, 1e-9) << "the extra level comes last";
    // n still holds the count without the extra level. The extra one takes the last rank of n + 1
    // colours, although 21.5 V lies in the middle of the range.
    EXPECT_EQ(withExtra.back().colour, ColorRamp(n, n + 1));
}

TEST_F(PlotScaleTest, NoLabelsUnlessOneMapCoversBothEnds) {
    struct Case {
        const char* name;
        Point3D a, b;
    };
    // The frames cover x from -10 to 10 and from 20 to 40: x = 15 falls in the gap, x = 25 in the
    // second frame.
    const Case cases[] = {
        {"one end outside every frame", {-9, 0, 0}, {15, 0, 0}},
        {"ends in two frames", {-9, 0, 0}, {25, 0, 0}},
    };
    auto other = std::make_unique<GRD_GE14>(&m_host);
    other->SetCorners(Point3D(20, -10, 0), Point3D(40, 10, 0));
    // Moving xmin leaves the stored values alone, so x = 25 reads 15 V. Both ends of the second
    // case thus have a value, and what refuses the labels is that they come from two maps.
    VoltageGrid shifted = RampGrid();
    shifted.xmin = 20;
    other->GridSlot()->Publish(solvertest::OfSolution(shifted, *m_host.solution));
    // The pointer is empty after the move, so the corners and the map are set before it.
    m_host.elements.push_back(std::move(other));
    for (const Case& c : cases) {
        m_scale->SetCorners(c.a, c.b);
        EXPECT_EQ(m_scale->ComputeLegend(), 0) << c.name;
        EXPECT_TRUE(m_scale->Labels().empty()) << c.name;
    }
    m_frame->FreeVoltageGrid();
    m_scale->SetCorners(Point3D(-9, 0, 0), Point3D(9, 0, 0));
    EXPECT_EQ(m_scale->ComputeLegend(), 0) << "a frame without a map";
}

TEST_F(PlotScaleTest, LabelsAreKeptUntilADragOrANewMap) {
    ASSERT_EQ(m_scale->ComputeLegend(), 1);
    // Freeing the map leaves the flag set. In the test above no labels had been computed, so there
    // the missing map gave 0.
    m_frame->FreeVoltageGrid();
    EXPECT_EQ(m_scale->ComputeLegend(), 1) << "kept without looking at the frame";
    m_frame->GridSlot()->Publish(solvertest::OfSolution(RampGrid(), *m_host.solution));
    m_frame->InvalidateEquiScales();  // what a frame does after computing its map
    EXPECT_EQ(m_scale->iLegendValid, 0);
    ASSERT_EQ(m_scale->ComputeLegend(), 1);
    ElementEditState edit;
    // Mode 2 drags the second end, here from x = 9 to x = 0, where the ramp reads 20 V.
    edit.iDragMode = 2;
    m_scale->BeginDrag(edit, 9, 0, 0);
    m_scale->DragTo(edit, m_view, 0, 0, 0, 0);
    EXPECT_EQ(m_scale->ptCorner1.x, -9.0);
    EXPECT_EQ(m_scale->ptCorner2.x, 0.0);
    EXPECT_EQ(m_scale->iLegendValid, 0);
    ASSERT_EQ(m_scale->ComputeLegend(), 1);
    for (const auto& label : m_scale->Labels())
        EXPECT_LT(label.value, 20.0) << "only the levels left of the new end";
}

TEST_F(PlotScaleTest, LabelsOfAnOlderSolutionAreNotDrawn) {
    // The labels were kept while nothing moved, and went on reading the values of a map that the
    // model had left behind (a new soil, another fault current).
    platform::testing::RecordingDc current;
    // Draw2D computes the labels itself; nothing has called ComputeLegend yet.
    m_scale->Draw2D(current, View());
    ASSERT_FALSE(current.Forms("TextOut").empty());
    // The copy keeps the first solution alive so that it can be put back below.
    const auto older = m_host.solution;
    m_host.solution = solvertest::StandInSolution();
    platform::testing::RecordingDc stale;
    m_scale->Draw2D(stale, View());
    EXPECT_TRUE(stale.Forms("TextOut").empty()) << "no values of the map of the older solution";
    // Nobody has cleared the flag here: the scale itself notices that the map belongs to another
    // solution.
    EXPECT_EQ(m_scale->ComputeLegend(), 0);
    // The map made again from the model's solution labels the line again.
    m_frame->GridSlot()->Publish(solvertest::OfSolution(RampGrid(), *m_host.solution));
    ASSERT_EQ(m_scale->ComputeLegend(), 1);
    EXPECT_FALSE(m_scale->Labels().empty());
    // Now the map belongs to the second solution and the host holds the first, so the mismatch is
    // refused in this direction too.
    m_host.solution = older;
    EXPECT_EQ(m_scale->ComputeLegend(), 0) << "nor of a newer one";
}

// Placed in any view, dragged whole or by an end, the line stays on the map plane; the grid rounds
// both ends; every drag and transform makes the labels stale.
TEST_F(PlotScaleTest, DragsStayOnTheMapPlaneAndRoundBothEnds) {
    // Both ends start on the placed point, so the line has no length until an end is dragged.
    m_scale->PlaceAt(2.2, 3.3, 4.4, 2);
    EXPECT_EQ(m_scale->iDragMode, 1);
    EXPECT_EQ(m_scale->ptCorner1.Distance(Point3D(2.2, 3.3, 0)), 0.0);
    EXPECT_EQ(m_scale->ptCorner2.Distance(Point3D(2.2, 3.3, 0)), 0.0);
    struct Step {
        const char* name;
        EditorDrag drag;
        Point3D first, second;  ///< after the grid rounding (1 m)
    };
    // The steps build on each other. The whole-line drag moves (2, 3) and (8, -1) by (1.4, 0.1) to
    // (3.4, 3.1) and (9.4, -0.9), which round to (3, 3) and (9, -1).
    const Step steps[] = {
        {"end 2", {2, {2.2, 3.3, 0}, {8.4, -1.2, 5}}, {2, 3, 0}, {8, -1, 0}},
        {"whole line from a side view", {0, {5, 1, 2}, {6.4, 1.1, -3}}, {3, 3, 0}, {9, -1, 0}},
        {"end 1", {1, {3, 3, 0}, {-4.6, 3, 0}}, {-5, 3, 0}, {9, -1, 0}},
    };
    g_Snapping = 1;
    for (const Step& s : steps) {
        // Set by hand, so that a 0 afterwards can only come from the drag.
        m_scale->iLegendValid = 1;
        DragAndRound(*m_scale, m_view, s.drag, {1, 1, 1});
        EXPECT_EQ(m_scale->iLegendValid, 0) << s.name;
        EXPECT_NEAR(m_scale->ptCorner1.Distance(s.first), 0, 1e-12) << s.name;
        EXPECT_NEAR(m_scale->ptCorner2.Distance(s.second), 0, 1e-12) << s.name;
    }
    const std::function<void()> transforms[] = {[&] { m_scale->Scale(0, 0, 0, 2, 2, 1); },
                                                [&] { m_scale->Rotate(0, 0, 0, 0.5); },
                                                [&] { m_scale->Transform(0, 0, 0, 1); }};
    for (const auto& transform : transforms) {
        m_scale->iLegendValid = 1;
        transform();
        EXPECT_EQ(m_scale->iLegendValid, 0);
    }
    EXPECT_EQ(m_scale->ptCorner1.z, 0.0);
}

TEST_F(PlotScaleTest, DrawsTurnedLabelsOnlyWhileNotSelected) {
    m_scale->iDecimals = 0;
    // The line runs due east: the labels turn by a quarter to run across it.
    platform::testing::RecordingDc dc;
    m_scale->Draw2D(dc, View());
    const auto texts = dc.Forms("TextOut");
    ASSERT_EQ(texts.size(), m_scale->Labels().size());
    EXPECT_NE(texts.front().find(" V"), std::string::npos) << texts.front();
    EXPECT_EQ(texts.front().find('.'), std::string::npos) << "no decimals: " << texts.front();
    ASSERT_FALSE(dc.Forms("SelectFont").empty());
    // Font angles count tenths of a degree, so -900 is a quarter turn.
    EXPECT_NE(dc.Forms("SelectFont").front().find(",-900,"), std::string::npos)
        << "a quarter turn: " << dc.Forms("SelectFont").front();

    m_scale->SetSelected(1);
    platform::testing::RecordingDc selected;
    m_scale->Draw2D(selected, View());
    EXPECT_TRUE(selected.Forms("TextOut").empty());
    EXPECT_EQ(selected.Forms("Polygon").size(), 1u) << "the arrow head";
    m_scale->iDecimals = 1;
    m_scale->SetSelected(0);
    // Both ends decode to the same point, as they do straight after PlaceAt.
    m_scale->vParameters = {0, 0, 0, 0, 1, 1};
    m_scale->ParametersToGeometry();
    int remove = 0;
    m_scale->Check(remove);
    EXPECT_EQ(remove, 1) << "a line of no length";
}

}  // namespace
}  // namespace elementtest
