// The earth current frame: its parameters and orientations, the handles it is dragged by, what it
// draws, when its current counts as computed (never a failure shown as 0 A) and its record.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>

#include "common/textfile.h"
#include "elements/grd_vframe.h"
#include "elements/plotgridslot.h"
#include "elements/solutionresult.h"
#include "platform/testing/recordingdc.h"
#include "render/viewtransform.h"
#include "tests/elements/conductorfixture.h"
#include "tests/solver/solvedrod.h"

namespace elementtest {
namespace {

using P = GRD_VFrame::Param;

class EarthCurrentFrameTest : public ConductorTest {
protected:
    std::unique_ptr<GRD_VFrame> Frame(const Point3D& a, const Point3D& b, bool horizontal) {
        auto frame = std::make_unique<GRD_VFrame>(&m_host);
        frame->iHorizontal = horizontal ? 1 : 0;
        frame->ptCorner1 = a;
        frame->ptCorner2 = b;
        // The order matters: the corners just set go into the parameters first, or reading the
        // parameters would overwrite them with the defaults. The way back applies the rules of the
        // frame, such as one depth for a horizontal one.
        frame->GeometryToParameters();
        frame->ParametersToGeometry();
        return frame;
    }
    /// Projection 1 plan, 2 X-Z, 3 Y-Z, 4 perspective; 20 pixels a metre about pixel (500, 500).
    static ViewTransform View(int projection) { return ConductorTest::View(20, projection); }
    /// Whether the drawing used the blue pen of the arrow.
    static bool DrewArrow(const platform::testing::RecordingDc& dc) {
        // The recorded colour has blue in its highest byte, so 0xFF0000 is blue, not red.
        for (const std::string& pen : dc.Forms("SelectPen"))
            if (pen.find("0xFF0000") != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(EarthCurrentFrameTest, DefaultsAndAHorizontalFrameLyingAtOneDepth) {
    GRD_VFrame frame(&m_host);
    EXPECT_EQ(frame.iType, 37);
    EXPECT_EQ(frame.sName, "Earth Current Vertical Frame");
    EXPECT_EQ(frame.iPageId, 2);
    EXPECT_EQ(frame.iGndLayer, -1) << "no layer, so no layer lock or visibility applies";
    EXPECT_EQ(frame.iShapeCode, 2);
    ASSERT_EQ(frame.vParameters.size(), static_cast<std::size_t>(P::kCount));
    EXPECT_NEAR(frame.ptCorner2.z, -6.096, 1e-12);
    EXPECT_NEAR(frame.dSampleSpacing, 0.6096, 1e-12);
    // A null result means that nothing was computed. A failed computation is different: it leaves
    // a result that has a reason but no current.
    EXPECT_EQ(frame.CurrentShown(), nullptr);
    EXPECT_EQ(frame.CurrentLabel(), "Not computed");

    frame.vParameters[P::kHorizontal] = 1;
    frame.vParameters[P::kZ1] = -5;
    // A depth that a horizontal frame must ignore. Writing the geometry back replaces it, so the
    // parameters do not keep a second depth that contradicts the first.
    frame.vParameters[P::kZ2] = -99;
    frame.ParametersToGeometry();
    EXPECT_NEAR(frame.ptCorner2.z, frame.ptCorner1.z, 0.0) << "z2 comes from z1";
    frame.GeometryToParameters();
    EXPECT_EQ(frame.vParameters[P::kZ2], frame.vParameters[P::kZ1]);
}

// Two corner points describe four handles, so some handles move coordinates of both. On a vertical
// frame the top of end 2 moves x2 and y2 of corner 2 but z1 of corner 1: (0, 0, -1) and (11, 2,
// -5). On a horizontal frame each handle also shifts the common depth.
TEST_F(EarthCurrentFrameTest, EachHandleMovesItsCorners) {
    struct Case {
        const char* name;
        bool horizontal;
        int handle;
        Point3D corner1, corner2;  // after a drag by (1, 2, -1)
    };
    // Vertical: (0, 0, 0) to (10, 0, -5); horizontal: (0, 0, -1) to (10, 6, -1).
    const Case cases[] = {
        {"vertical, whole frame", false, 0, {1, 2, -1}, {11, 2, -6}},
        {"vertical, top of end 1", false, 1, {1, 2, -1}, {10, 0, -5}},
        {"vertical, top of end 2", false, 2, {0, 0, -1}, {11, 2, -5}},
        {"vertical, bottom of end 2", false, 3, {0, 0, 0}, {11, 2, -6}},
        {"vertical, bottom of end 1", false, 4, {1, 2, 0}, {10, 0, -6}},
        {"horizontal, whole frame", true, 0, {1, 2, -2}, {11, 8, -2}},
        {"horizontal, x1 y1", true, 1, {1, 2, -2}, {10, 6, -2}},
        {"horizontal, x1 y2", true, 2, {1, 0, -2}, {10, 8, -2}},
        {"horizontal, x2 y2", true, 3, {0, 0, -2}, {11, 8, -2}},
        {"horizontal, x2 y1", true, 4, {0, 2, -2}, {11, 6, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame =
            c.horizontal ? Frame({0, 0, -1}, {10, 6, -1}, true) : Frame({0, 0, 0}, {10, 0, -5}, false);
        ElementEditState edit;
        edit.iDragMode = c.handle;
        // The drag starts away from any corner on purpose: what counts is the difference to the
        // point in DragTo, (1, 2, -1), not where the handle lies.
        frame->BeginDrag(edit, 3, 3, -3);
        frame->DragTo(edit, m_view, 4, 5, -4, 0);
        EXPECT_NEAR(frame->ptCorner1.Distance(c.corner1), 0.0, 1e-12);
        EXPECT_NEAR(frame->ptCorner2.Distance(c.corner2), 0.0, 1e-12);
    }
}

// A corner lies on two edges as well, yet it must give one hit with its own handle number. The
// middle of an edge gives 0, the whole frame, and the inside of the frame gives no hit.
TEST_F(EarthCurrentFrameTest, PicksTheHandlesInTheirOrderThenTheEdges) {
    struct Pick {
        Point3D at;
        int hits, handle;
    };
    struct Case {
        const char* name;
        bool horizontal;
        int projection;
        std::vector<Pick> picks;
    };
    const Case cases[] = {
        {"horizontal in plan",
         true,
         1,
         {{{0, 0, -1}, 1, 1},
          {{0, 6, -1}, 1, 2},
          {{10, 6, -1}, 1, 3},
          {{10, 0, -1}, 1, 4},
          {{5, 6, -1}, 1, 0},
          {{5, 3, -1}, 0, -1}}},
        {"vertical from the side (X-Z)",
         false,
         2,
         {{{0, 0, 0}, 1, 1},
          {{10, 0, 0}, 1, 2},
          {{10, 0, -5}, 1, 3},
          {{0, 0, -5}, 1, 4},
          {{10, 0, -2.5}, 1, 0},
          {{5, 0, -2.5}, 0, -1}}},
    };
    for (const Case& c : cases) {
        auto frame =
            c.horizontal ? Frame({0, 0, -1}, {10, 6, -1}, true) : Frame({0, 0, 0}, {10, 0, -5}, false);
        const ViewTransform view = View(c.projection);
        for (const Pick& pick : c.picks) {
            platform::IntPoint s;
            view.ProjectToPoint(pick.at, s);
            ElementEditState edit;
            // Starts at a value that is no handle, so a miss can be seen to leave the edit state
            // untouched.
            edit.iDragMode = -1;
            // Three pixels off in both directions, to show that a pick need not be exact. At 20
            // pixels a metre the edge points tested are at least 50 pixels from a corner, so no
            // handle is in reach there.
            EXPECT_EQ(frame->HitTest(s.x + 3, s.y - 3, view, edit), pick.hits)
                << c.name << " at " << pick.at.x;
            EXPECT_EQ(edit.iDragMode, pick.handle) << c.name << " at " << pick.at.x << ", " << pick.at.z;
        }
    }
}

// Gives the host the solution of a rod, without which a frame's current cannot be computed. The
// label test relies on a second call of rod.Solution() giving a result that counts as a new one,
// even though the rod is the same.
class SolvedFrameTest : public EarthCurrentFrameTest {
protected:
    void SetUp() override {
        EarthCurrentFrameTest::SetUp();
        m_host.solution = rod.Solution();
    }
    solvertest::SolvedRod rod;
};

TEST_F(SolvedFrameTest, AMoveOrAFailureLeavesNothingComputedAndTheReasonIsKept) {
    // Beside the rod, down to 5 m.
    auto frame = Frame({-5, 2, 0}, {5, 2, -5}, false);
    frame->nCells = 20;
    ASSERT_EQ(frame->UpdateCurrentGrid(), 1);
    ASSERT_TRUE(frame->CurrentShown() && frame->CurrentShown()->current);
    // Amperes without a sign, then an angle in degrees with one decimal that may be negative.
    EXPECT_TRUE(std::regex_match(frame->CurrentLabel(), std::regex(R"([0-9.]+ A -?[0-9]+\.[0-9] D)")))
        << frame->CurrentLabel();

    ElementEditState edit;
    frame->BeginDrag(edit, 0, 2, 0);
    // Both corners move by 0.4 mm, and the tolerance is held against the sum of the two moves.
    frame->DragTo(edit, m_view, 0.0004, 2, 0, 0);
    EXPECT_NE(frame->CurrentShown(), nullptr) << "0.8 mm in all is within the tolerance";
    // While this counter is above 0 a drag is ignored, so the corner stays at -5 + 0.0004. It is
    // global and must come down again before the next drag.
    ++g_PlotUpdateCount;
    frame->DragTo(edit, m_view, 3, 2, 0, 0);
    --g_PlotUpdateCount;
    EXPECT_NEAR(frame->ptCorner1.x, -4.9996, 1e-12) << "no drag while the plots are being updated";
    frame->DragTo(edit, m_view, 0.01, 2, 0, 0);
    EXPECT_EQ(frame->CurrentShown(), nullptr);
    // Computed afresh, so that the loss of the current after the mirroring can only come from the
    // mirroring.
    ASSERT_EQ(frame->UpdateCurrentGrid(), 1);
    frame->Transform(0, 0, 0, 2);
    EXPECT_EQ(frame->CurrentShown(), nullptr) << "a mirrored frame does not keep the old current";

    // A cell count that cannot work. The update returns 0 but still leaves a result, which holds
    // the failure text; the label then says that nothing was computed, and the status text under
    // the cursor gives the reason.
    frame->nCells = -1;
    EXPECT_EQ(frame->UpdateCurrentGrid(), 0);
    ASSERT_NE(frame->CurrentShown(), nullptr);
    EXPECT_FALSE(frame->CurrentShown()->current);
    EXPECT_EQ(frame->CurrentLabel(), "Not computed") << "not a current of 0 A";
    const ViewTransform plan = View(1);
    platform::IntPoint corner;
    plan.ProjectToPoint(frame->ptCorner1, corner);
    EXPECT_EQ(frame->ShowPlotValueAt(corner, plan), 1);
    ASSERT_FALSE(m_user->StatusTexts().empty());
    EXPECT_EQ(m_user->StatusTexts().back().text, "Earth Current Not Computed: The frame has no cells");

    m_host.solution = nullptr;
    // A valid cell count again, so the missing solution is the one cause left for the failure.
    frame->nCells = 4;
    EXPECT_EQ(frame->UpdateCurrentGrid(), 0);
    EXPECT_EQ(frame->CurrentShown()->failure, "The grounding system has not been solved");
}

// The arrow depends on the frame's position and the projection, not on a result: no current is
// computed here, and both the arrow and the single label are still expected. Only the horizontal
// frame in plan goes without the arrow.
TEST_F(SolvedFrameTest, DrawsTheArrowExceptOnAHorizontalFrameSeenFromAbove) {
    struct Case {
        const char* name;
        bool horizontal;
        int projection;
        bool arrow;
    };
    const Case cases[] = {
        {"vertical in plan", false, 1, true},         {"vertical from the side", false, 3, true},
        {"horizontal in plan", true, 1, false},       {"horizontal from the side", true, 2, true},
        {"horizontal in perspective", true, 4, true},
    };
    for (const Case& c : cases) {
        auto frame =
            c.horizontal ? Frame({-5, -5, -1}, {5, 5, -1}, true) : Frame({-5, 2, 0}, {5, 2, -5}, false);
        platform::testing::RecordingDc dc;
        frame->Draw2D(dc, View(c.projection));
        EXPECT_EQ(DrewArrow(dc), c.arrow) << c.name;
        EXPECT_EQ(dc.Forms("TextOut").size(), 1u) << c.name;
    }
}

TEST_F(SolvedFrameTest, TheLabelShowsTheCurrentOrThatNoneWasComputed) {
    auto frame = Frame({-5, 2, 0}, {5, 2, -5}, false);
    frame->nCells = 4;
    // Switched on before the first drawing too, so that the two drawings differ by the computed
    // samples and not by the setting.
    frame->iShowSamplePairs = 1;
    platform::testing::RecordingDc before;
    frame->Draw2D(before, View(1));
    ASSERT_EQ(before.Forms("TextOut").size(), 1u);
    EXPECT_NE(before.Forms("TextOut").front().find("\"Not computed\""), std::string::npos)
        << "painting computes nothing";
    EXPECT_EQ(frame->CurrentShown(), nullptr);

    ASSERT_EQ(frame->UpdateCurrentGrid(), 1);
    platform::testing::RecordingDc after;
    frame->Draw2D(after, View(1));
    const std::vector<std::string> calls = after.Forms();
    const auto text = std::find_if(calls.begin(), calls.end(),
                                   [](const std::string& call) { return call.starts_with("TextOut"); });
    ASSERT_NE(text, calls.end());
    EXPECT_NE(text->find(frame->CurrentLabel()), std::string::npos);
    // The box has to be drawn before the text, or it would cover it.
    EXPECT_TRUE((text - 1)->starts_with("Rectangle")) << "the label's box comes first: " << *(text - 1);
    // 4 x 2 cells: a line and a marker for each pair.
    EXPECT_EQ(frame->CurrentShown()->samples.size(), 8u);
    // Four cells over the 10 m length are 2.5 m wide, and two rows of that height fill the 5 m
    // depth: 8 pairs, so 8 more lines and 8 more markers than before the computation.
    EXPECT_EQ(after.Forms("LineTo").size(), before.Forms("LineTo").size() + 8);
    EXPECT_EQ(after.Forms("Rectangle").size(), before.Forms("Rectangle").size() + 8);
    EXPECT_EQ(frame->CurrentLabel().find(kOutOfDateNote), std::string::npos);

    // The model solved again (or at another fault current): the current of the old solution says
    // that it is out of date, in the label and under the cursor.
    const std::string label = frame->CurrentLabel();
    // The same rod gives the same current, so the note cannot come from comparing values; the
    // frame has to notice that the host holds another solution. The old figure stays visible with
    // the note until the next update.
    m_host.solution = rod.Solution();
    EXPECT_EQ(frame->CurrentLabel(), label + " - " + kOutOfDateNote);
    platform::testing::RecordingDc stale;
    frame->Draw2D(stale, View(1));
    EXPECT_NE(stale.Forms("TextOut").front().find(kOutOfDateNote), std::string::npos);
    ASSERT_EQ(frame->UpdateCurrentGrid(), 1);
    EXPECT_EQ(frame->CurrentLabel(), label) << "computed again from the model's solution";
}

TEST_F(EarthCurrentFrameTest, CornersWithinAboutThreeCentimetresAskForRemoval) {
    struct Case {
        Point3D corner2;
        int remove;
    };
    const Case cases[] = {
        {{0.03, 0, 0}, 1}, {{0, 0.01, -0.03}, 1}, {{0.02, 0.02, -0.02}, 0}, {{0, 0, -0.04}, 0}};
    for (const Case& c : cases) {
        auto frame = Frame({0, 0, 0}, c.corner2, false);
        // Check returns 1 in either case and gives its answer here; -1 would show that it was left
        // unset. The straight distance decides: (0, 0.01, -0.03) is 0.0316 m and goes, while
        // (0.02, 0.02, -0.02) is 0.0346 m and stays, although none of its coordinates exceeds
        // 0.02.
        int remove = -1;
        EXPECT_EQ(frame->Check(remove), 1);
        EXPECT_EQ(remove, c.remove) << c.corner2.x << " " << c.corner2.y << " " << c.corner2.z;
    }
}

TEST_F(EarthCurrentFrameTest, ItsRecordReadsBackAsTheSameFrameWithoutACurrent) {
    auto frame = Frame({1.5, -2.25, -0.75}, {12.5, 7.75, -0.75}, true);
    frame->nCells = 24;
    frame->iCurrentDensity = 1;
    frame->iShowSamplePairs = 1;
    frame->dLabelScale = 1.5;
    const std::string text = RecordText(*frame);
    const std::string first = "ELECTRODE VRT_FRM\r\n";
    ASSERT_EQ(text.substr(0, first.size()), first);
    const std::string path = m_library.File("input.txt");
    // The first line, with the element's code, is left out because ReadData starts on the line
    // after it.
    commontest::WriteBytes(path, text.substr(first.size()));
    common::TextFile file;
    ASSERT_TRUE(file.OpenForReading(path));
    GRD_VFrame back(&m_host);
    ASSERT_EQ(back.ReadData(file), 1);
    // The record keeps five decimals of a foot.
    EXPECT_NEAR(back.ptCorner1.Distance(frame->ptCorner1), 0.0, 1e-5);
    // Rounding a foot to five decimals is off by at most 0.000005 feet, or 1.5e-6 m, in a
    // coordinate, which stays well under the tolerance even for three together.
    EXPECT_NEAR(back.ptCorner2.Distance(frame->ptCorner2), 0.0, 1e-5);
    EXPECT_EQ(back.iHorizontal, 1);
    EXPECT_EQ(back.nCells, 24);
    EXPECT_EQ(back.iCurrentDensity, 1);
    EXPECT_EQ(back.iShowSamplePairs, 1);
    EXPECT_EQ(back.dLabelScale, 1.5);
    EXPECT_EQ(back.iGndLayer, -1);
    // The record holds settings and corners but no result, so a frame read back has to be computed
    // again.
    EXPECT_EQ(back.CurrentShown(), nullptr);
}

}  // namespace
}  // namespace elementtest
