// The rectangular plot frame: stored values and their ranges, where it shows, turning and edge
// drags, and its voltage map over a solved rod (sizing, readout at turned corners, drawing); both
// frame classes mark a map of an older solution out of date.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/numberformat.h"
#include "elements/grd_ge14.h"
#include "elements/grd_ge24.h"
#include "elements/solutionresult.h"
#include "platform/testing/recordingdc.h"
#include "render/viewtransform.h"
#include "tests/elements/elementfixture.h"
#include "tests/solver/m139slvrtestaccess.h"
#include "tests/solver/solvedrod.h"

namespace elementtest {
namespace {

// Each test gets a default rectangular frame on the fixture's host. Tests that need a map put a
// solution into the host first, because the frame reads it from there.
class PlotFrameTest : public ElementTest {
protected:
    void SetUp() override {
        ElementTest::SetUp();
        m_frame = std::make_unique<GRD_GE14>(&m_host);  // after the directive table is loaded
    }

    std::unique_ptr<GRD_GE14> m_frame;

    // The world origin falls on pixel (500, 500) of a 1000-pixel window. At 20 pixels a metre the
    // window spans 50 m, and pixel 900 across is x = 20. The clip rectangle is set last, once the
    // client area is known.
    static ViewTransform View(double pixelsPerMetre) {
        ViewTransform view;
        view.iProjection = 1;
        view.dScale = pixelsPerMetre;
        view.dOriginX = 500;
        view.dOriginY = 500;
        view.rcClient = {0, 0, 1000, 1000};
        view.SetClipRect();
        return view;
    }
};

using solvertest::SolvedRod;

// The default corners are 100 feet from the origin, held in metres as 30.48 and described in feet.
TEST_F(PlotFrameTest, DefaultsAndTheRangesOfStoredValues) {
    EXPECT_EQ(m_frame->sCode, "EQU_FRM");
    EXPECT_EQ(m_frame->iPageId, 2);
    EXPECT_EQ(m_frame->GetLayer(), -1);
    EXPECT_EQ(m_frame->nParameters, 20);
    EXPECT_NEAR(m_frame->ptCorner1.x, -30.48, 1e-12);
    EXPECT_NEAR(m_frame->ptCorner2.y, 30.48, 1e-12);
    EXPECT_EQ(m_frame->dAngle, 0.0);
    EXPECT_EQ(m_frame->iResolution, 64);
    EXPECT_EQ(m_frame->iLevelCount, 10);
    std::string text;
    m_frame->GetDescription(text);
    EXPECT_EQ(text, "Equipotential Plot Frame, x1=-100.0, y1=-100.0, x2=100.0, y2=100.0 (feet)");

    struct Case {
        std::size_t index;
        double stored;
        // A pointer to member lets one loop check different fields of the frame.
        int GRD_GE14::*member;
        int limited;
    };
    // Each value lies just past or well past one end of its range: 2 to 50 levels and 1 to 10
    // decades.
    const Case cases[] = {
        {GRD_GE14::Param::kLevelCount, 80, &GRD_GE14::iLevelCount, 50},
        {GRD_GE14::Param::kLevelCount, 1, &GRD_GE14::iLevelCount, 2},
        {GRD_GE14::Param::kDecades, 0, &GRD_GE14::iDecades, 1},
        {GRD_GE14::Param::kDecades, 12, &GRD_GE14::iDecades, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "parameter " << c.index << " = " << c.stored);
        GRD_GE14 frame(&m_host);
        frame.vParameters[c.index] = c.stored;
        frame.ParametersToGeometry();
        // The order of these checks matters. Reading keeps the raw value, and GeometryToParameters
        // writes that value back before it limits the member. A stored 80 therefore stays 80 in
        // the parameters while the level count becomes 50.
        EXPECT_EQ(frame.*c.member, static_cast<int>(c.stored)) << "held as read";
        frame.GeometryToParameters();
        EXPECT_EQ(frame.vParameters[c.index], c.stored) << "written as it was";
        EXPECT_EQ(frame.*c.member, c.limited);
    }
    // Angles come back into +-180 degrees.
    m_frame->vParameters[GRD_GE14::Param::kAngle] = 270.0;
    m_frame->ParametersToGeometry();
    // 270 - 360 = -90 degrees, held in radians.
    EXPECT_NEAR(m_frame->dAngle, -std::numbers::pi / 2, 1e-12);
}

TEST_F(PlotFrameTest, AStoredGridResolutionIsHeldTo2To512AsItIsRead) {
    // A file may hold any number here: a stored million sized a grid of 10^12 points, and a cast
    // of a number beyond the int range to int is undefined.
    struct Case {
        double stored;
        int rectangle, polygon;
    };
    // The two classes differ on purpose in this table: for 100.7 the rectangle drops the fraction
    // and the polygon rounds to the nearest. A NaN compares false with both limits, so it needs
    // its own answer, 64 for the rectangle and 200 for the polygon.
    const Case cases[] = {
        {1e6, 512, 512}, {1e300, 512, 512}, {-7.0, 2, 2}, {100.7, 100, 101}, {std::nan(""), 64, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GRD_GE14 frame(&m_host);
        frame.vParameters[GRD_GE14::Param::kResolution] = c.stored;
        frame.ParametersToGeometry();
        EXPECT_EQ(frame.iResolution, c.rectangle);
        GRD_GE24 polygon(&m_host);
        polygon.vParameters[GRD_GE24::Param::kResolution] = c.stored;
        polygon.ParametersToGeometry();
        EXPECT_EQ(polygon.iResolution, c.polygon);
    }
}

// A frame shows on page 2 only, and only if its filter lets the view's quantity through. A filter
// of 0 lets every quantity tried here through, and the last case stays hidden on page 3 although
// quantity and filter agree.
TEST_F(PlotFrameTest, ShowsOnThePlotPageForItsQuantity) {
    struct Case {
        int page, viewQuantity, filter, visible;
    };
    const Case cases[] = {
        {1, 2, 0, 0}, {2, 0, 0, 1}, {2, 2, 0, 1}, {2, 2, 2, 1}, {2, 2, 3, 0}, {3, 3, 3, 0},
    };
    for (const Case& c : cases) {
        EditorViewState view;
        view.iCurrentPage = c.page;
        view.iPlotQuantity = c.viewQuantity;
        m_frame->iQuantityFilter = c.filter;
        EXPECT_EQ(m_frame->IsVisible(view, 1, 0), c.visible)
            << c.page << " " << c.viewQuantity << " " << c.filter;
        // Being editable follows being visible in each of these cases, so a hidden frame cannot be
        // grabbed.
        EXPECT_EQ(m_frame->IsEditable(view, 1, 0), c.visible);
    }
}

TEST_F(PlotFrameTest, TurningStopsAt54Degrees) {
    struct Case {
        double cursorDegrees, angleDegrees;
    };
    const Case cases[] = {{30, 30}, {54, 54}, {80, 54}, {-100, -54}, {-20, -20}};
    for (const Case& c : cases) {
        // A new frame for each case, so that every turn starts from angle 0 and not from where the
        // last one stopped.
        GRD_GE14 frame(&m_host);
        ElementEditState edit;
        // Drag mode 5 is the turning handle. The angle follows the cursor's direction as seen from
        // the frame's centre, which is the origin here.
        edit.iDragMode = 5;
        frame.BeginDrag(edit, 10.0, 0.0, 0.0);  // grabbed on the +x axis at angle 0
        const double a = c.cursorDegrees * std::numbers::pi / 180;
        frame.DragTo(edit, m_view, 10 * std::cos(a), 10 * std::sin(a), 0.0, 0);
        EXPECT_NEAR(frame.dAngle * 180 / std::numbers::pi, c.angleDegrees, 1e-9) << c.cursorDegrees;
        // The near comparison above would accept a hair over the limit. This one demands that the
        // stored angle never exceeds kMaxAngle itself.
        EXPECT_LE(std::fabs(frame.dAngle), GRD_GE14::kMaxAngle);
    }
}

// The frame turns about its centre, and widening it by 10 m moves that centre by 5 m. Without a
// correction the opposite edge would swing away by 2 x 5 x sin(15°), about 2.59 m, so its two
// world corners are compared before and after the drag.
TEST_F(PlotFrameTest, AnEdgeDragOfATurnedFrameKeepsTheOppositeEdge) {
    m_frame->vParameters[GRD_GE14::Param::kAngle] = 30.0;
    m_frame->ParametersToGeometry();
    // GridToWorld changes its arguments in place, hence the copies taken by value. The lambda uses
    // the frame's geometry at the time of the call, so the same expression gives the old corner
    // before the drag and the new one after it.
    auto turnedCorner = [&](double x, double y) {
        m_frame->GridToWorld(x, y);
        return Point3D(x, y, 0);
    };
    // The edge x = x1 (handle 1) moves; the world corners of the edge x = x2 stay.
    const Point3D fixedLow = turnedCorner(m_frame->ptCorner2.x, m_frame->ptCorner1.y);
    const Point3D fixedHigh = turnedCorner(m_frame->ptCorner2.x, m_frame->ptCorner2.y);
    ElementEditState edit;
    edit.iDragMode = 1;
    const Point3D grab = turnedCorner(m_frame->ptCorner1.x, 0.0);
    m_frame->BeginDrag(edit, grab.x, grab.y, 0);
    // The target is worked out before DragTo changes the geometry. It lies 10 m outwards along the
    // frame's own x axis, not the world's.
    const Point3D to = turnedCorner(m_frame->ptCorner1.x - 10.0, 0.0);
    m_frame->DragTo(edit, m_view, to.x, to.y, 0, 0);
    // The default width is 60.96 m, and 10 m more makes 70.96.
    EXPECT_NEAR(std::fabs(m_frame->ptCorner2.x - m_frame->ptCorner1.x), 70.96, 1e-9) << "10 m wider";
    const Point3D low = turnedCorner(m_frame->ptCorner2.x, m_frame->ptCorner1.y);
    const Point3D high = turnedCorner(m_frame->ptCorner2.x, m_frame->ptCorner2.y);
    EXPECT_NEAR(low.Distance(fixedLow), 0.0, 1e-9);
    EXPECT_NEAR(high.Distance(fixedHigh), 0.0, 1e-9);
}

// Follows one map through its life: sized and computed from the solution, read at points and under
// the cursor, kept on a second request and dropped at last.
TEST_F(PlotFrameTest, MapOfARodReadsTheSolutionAtTheTurnedCorners) {
    SolvedRod rod;
    m_host.solution = rod.Solution();
    const GroundSolution& solution = *m_host.solution;
    m_frame->SetCorners(Point3D(-5, -2.5, 0), Point3D(5, 2.5, 0));
    m_frame->vParameters[GRD_GE14::Param::kAngle] = 40.0;
    m_frame->ParametersToGeometry();
    m_frame->vParameters[GRD_GE14::Param::kResolution] = 64;
    m_frame->ParametersToGeometry();
    EXPECT_EQ(m_frame->UpdateVoltageGrid(kEarthVoltage, nullptr, nullptr), 1);
    const auto grid = m_frame->VoltageGridShown();
    ASSERT_TRUE(grid);
    // The resolution counts points along the longer side. The other side gets its share: 64 x 5 /
    // 10 = 32.
    EXPECT_EQ(grid->nx, 64);
    EXPECT_EQ(grid->ny, 32);
    // The corner readout is the solution's own value at the turned corner.
    for (const auto& [u, v] : {std::pair{-5.0, -2.5}, std::pair{5.0, 2.5}, std::pair{-5.0, 2.5}}) {
        double x = u, y = v;
        m_frame->GridToWorld(x, y);
        const double expected = std::abs(solution.EarthVoltage(Point3D(x, y, 0)));
        // Corners are grid points, so no interpolation error enters and the tolerance can be as
        // tight as one part in 10^9.
        EXPECT_NEAR(m_frame->GetValueAt(x, y), expected, 1e-9 * expected) << u << ", " << v;
    }
    // Turned back by 40 degrees, (6, 0) is about (4.6, -3.9) in the frame. That is inside its
    // length but beyond the 2.5 m half depth. An infinite value stands for "outside".
    EXPECT_TRUE(std::isinf(m_frame->GetValueAt(6.0, 0.0)));
    // The status readout under the cursor (pixel (500, 500) is the world origin).
    EXPECT_EQ(m_frame->ShowPlotValueAt({500, 500}, View(20.0)), 1);
    ASSERT_FALSE(m_user->StatusTexts().empty());
    const std::string shown = m_user->StatusTexts().back().text;
    EXPECT_EQ(shown.rfind("Earth Voltage = ", 0), 0u) << shown;
    // Pixel 900 is x = 20 m, far beyond a frame that reaches no further than about 5.6 m from its
    // centre.
    EXPECT_EQ(m_frame->ShowPlotValueAt({900, 500}, View(20.0)), 0) << "outside the frame";

    // A frame that does not take the quantity computes nothing; a present map is kept.
    GRD_GE14 touchOnly(&m_host);
    touchOnly.iQuantityFilter = kTouchVoltage;
    EXPECT_EQ(touchOnly.UpdateVoltageGrid(kEarthVoltage, nullptr, nullptr), 0);
    EXPECT_EQ(m_frame->UpdateVoltageGrid(kStepVoltage, nullptr, nullptr), 1);
    // The same pointer as before shows that nothing was recomputed, although the second request
    // named another quantity.
    EXPECT_EQ(m_frame->VoltageGridShown(), grid);
    m_frame->InvalidateVoltageGrid(kStepVoltage);
    EXPECT_FALSE(m_frame->VoltageGridShown());
}

// A map belongs to the ground it was computed over. A whole drag is therefore ignored while a map
// is present, and a drag of an edge goes ahead but gives up the map.
TEST_F(PlotFrameTest, AWholeDragKeepsAFrameWithAMapAndAnEdgeDragFreesIt) {
    SolvedRod rod;
    m_host.solution = rod.Solution();
    m_frame->SetCorners(Point3D(-5, -5, 0), Point3D(5, 5, 0));
    ASSERT_EQ(m_frame->UpdateVoltageGrid(kEarthVoltage, nullptr, nullptr), 1);
    ElementEditState edit;
    edit.iDragMode = 0;
    m_frame->BeginDrag(edit, 5, 0, 0);
    m_frame->DragTo(edit, m_view, 8, 3, 0, 0);
    // The cursor moved by (3, 3). Had the frame followed, this corner would be at -2.
    EXPECT_EQ(m_frame->ptCorner1.x, -5.0);
    EXPECT_TRUE(m_frame->VoltageGridShown());
    // Mode 3 takes hold of the edge x = x2, which follows the cursor from 5 to 7.
    edit.iDragMode = 3;
    m_frame->BeginDrag(edit, 5, 0, 0);
    m_frame->DragTo(edit, m_view, 7, 0, 0, 0);
    EXPECT_EQ(m_frame->ptCorner2.x, 7.0);
    EXPECT_EQ(m_frame->ptCorner1.x, -5.0) << "the opposite edge stays";
    EXPECT_FALSE(m_frame->VoltageGridShown());
}

// The texts are compared in the order of drawing: two heading lines first, then a label for each
// level of the legend.
TEST_F(PlotFrameTest, DrawsContoursHeadingAndLegendOnlyWithAMap) {
    SolvedRod rod;
    m_host.solution = rod.Solution();
    m_frame->SetCorners(Point3D(-10, -10, 0), Point3D(10, 10, 0));
    const ViewTransform view = View(20.0);
    platform::testing::RecordingDc empty;
    m_frame->Draw2D(empty, view);
    EXPECT_TRUE(empty.Forms("TextOut").empty());
    ASSERT_EQ(m_frame->UpdateVoltageGrid(kEarthVoltage, nullptr, nullptr), 1);
    platform::testing::RecordingDc dc;
    m_frame->Draw2D(dc, view);
    std::vector<std::string> texts;
    for (const auto& call : dc.Calls())
        if (call.name == "TextOut")
            texts.push_back(call.text);
    // The ten labels come from the default level count of 10, so a change of that default changes
    // this number as well.
    ASSERT_EQ(texts.size(), 12u) << "two heading lines and ten labelled levels";
    EXPECT_EQ(texts[0], "Equi-Earth Voltage Plot");
    EXPECT_EQ(texts[1],
              "Vperm = 0 V, Vmax(+) = " + FormatValueWithUnit(m_frame->VoltageGridShown()->vmax, "V"))
        << "a model without safety settings";

    // The permissible voltage of the model's settings, and its native-soil variant.
    for (const auto& [limit, expected] :
         {std::pair{PermissibleVoltage{300.0, false}, "Vperm = 300 V, Vmax(+) = "},
          std::pair{PermissibleVoltage{612.4, true}, "Vperm = 612 V (Native Soil), Vmax(+) = "}}) {
        // Only the host's limit changes, and the map stays as it is. The heading must therefore
        // look the limit up at each drawing. 612.4 V is shown as a whole number of volts.
        m_host.permissible = limit;
        platform::testing::RecordingDc again;
        m_frame->Draw2D(again, view);
        std::vector<std::string> lines;
        for (const auto& call : again.Calls())
            if (call.name == "TextOut")
                lines.push_back(call.text);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1].rfind(expected, 0), 0u) << lines[1];
    }
    EXPECT_GT(dc.Forms("LineTo").size(), 100u) << "contour pieces";
}

TEST_F(PlotFrameTest, ATouchReferenceTheSolutionLacksIsSaidAndMapsNothing) {
    // A touch map against a group that does not exist would be the earth potential under a
    // touch-voltage title.
    SolvedRod rod;
    m_host.solution = rod.Solution();
    const auto solution = m_host.solution;
    // The case below needs group 3 to be absent, which this makes certain before it is relied on.
    ASSERT_EQ(solution->groups, 1);
    GRD_GE24 polygon(&m_host);
    polygon.vVertices = {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}};
    polygon.iTouchOption = 1;
    polygon.GeometryToParameters();
    m_frame->SetCorners(Point3D(-5, -5, 0), Point3D(5, 5, 0));
    struct Case {
        const char* name;
        PlotFrame& frame;
        std::size_t groupParameter;
    };
    const Case cases[] = {{"rectangular", *m_frame, GRD_GE14::Param::kGroup},
                          {"polygonal", polygon, GRD_GE24::Param::kGroup}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Electrode& element = dynamic_cast<Electrode&>(c.frame);
        // The group is written to the stored parameter alone, with no ParametersToGeometry after
        // it, so this is the only way it reaches GridRequest.
        element.vParameters[c.groupParameter] = 3;
        std::string failure;
        EXPECT_FALSE(c.frame.GridRequest(*solution, kTouchVoltage, &failure));
        EXPECT_EQ(failure, kRefVoltageNotAvailable);
        // Cleared so that a message left by the refused request cannot be taken for one from the
        // next call.
        failure.clear();
        EXPECT_TRUE(c.frame.GridRequest(*solution, kEarthVoltage, &failure))
            << "the earth voltage needs none";
        EXPECT_EQ(failure, "");
        element.vParameters[c.groupParameter] = 0;
        const auto request = c.frame.GridRequest(*solution, kTouchVoltage, &failure);
        ASSERT_TRUE(request);
        // Group 0 exists, and its voltage in the solver is the reference the touch voltages are
        // measured against.
        EXPECT_EQ(request->touchReference, SolverState(rod.system.solver).cvec_GrpVoltage[0]);
    }
}

TEST_F(PlotFrameTest, AMapOfAnOlderSolutionIsMarkedOutOfDateUntilItIsMadeAgain) {
    // A map stayed under the heading of a model that had changed since (a new soil, a moved mat,
    // another fault current) and read as the model's own. Each frame class says that its map is
    // out of date, and asks for a new one, as soon as the model holds another solution.
    SolvedRod rod;
    GRD_GE24 polygon(&m_host);
    polygon.vVertices = {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}};
    polygon.GeometryToParameters();
    m_frame->SetCorners(Point3D(-10, -10, 0), Point3D(10, 10, 0));
    const ViewTransform view = View(20.0);
    // Collects the drawn texts in order, so that two drawings can be compared as a whole and the
    // note found by its place at the end.
    const auto drawnTexts = [&view](PlotMapFrame& frame) {
        platform::testing::RecordingDc dc;
        frame.Draw2D(dc, view);
        std::vector<std::string> texts;
        for (const auto& call : dc.Calls())
            if (call.name == "TextOut")
                texts.push_back(call.text);
        return texts;
    };
    struct Case {
        const char* name;
        PlotMapFrame& frame;
    };
    const Case cases[] = {{"rectangular", *m_frame}, {"polygonal", polygon}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every call of Solution() has to count as another solution, even though the rod and its
        // values are the same. It also gives the second frame a current solution again after the
        // first case has cleared it.
        m_host.solution = rod.Solution();
        std::string failure;
        // The map is built in separate steps of request, computation and publishing, not through
        // UpdateVoltageGrid, so each step's failure text can be reported.
        auto request = c.frame.GridRequest(*m_host.solution, kEarthVoltage, &failure);
        ASSERT_TRUE(request) << failure;
        auto grid = ComputeVoltageGrid(*m_host.solution, *request, nullptr, &failure);
        ASSERT_TRUE(grid) << failure;
        c.frame.GridSlot()->Publish(std::make_shared<const VoltageGrid>(std::move(*grid)));
        const std::vector<std::string> current = drawnTexts(c.frame);
        ASSERT_GE(current.size(), 2u);
        EXPECT_EQ(std::ranges::count(current, std::string(kOutOfDateNote)), 0);
        EXPECT_TRUE(c.frame.CurrentVoltageGrid());
        // An empty request means there is nothing to do. It is the counterpart of the request
        // expected further down, once the solution has been replaced.
        EXPECT_FALSE(c.frame.GridRequest(*m_host.solution, kEarthVoltage, nullptr)) << "its map is current";

        // The model solved again: the same map, marked, and a request for a new one.
        m_host.solution = rod.Solution();
        std::vector<std::string> stale = drawnTexts(c.frame);
        // The note is the only addition and is drawn last. With it removed, the remaining texts
        // must equal those drawn while the map was current.
        ASSERT_EQ(stale.size(), current.size() + 1);
        EXPECT_EQ(stale.back(), kOutOfDateNote);
        stale.pop_back();
        EXPECT_EQ(stale, current) << "the heading and the legend as they were";
        // The two accessors part here: CurrentVoltageGrid answers only for the host's present
        // solution, while VoltageGridShown still returns the old map, which goes on being drawn
        // and read.
        EXPECT_EQ(c.frame.CurrentVoltageGrid(), nullptr);
        EXPECT_TRUE(c.frame.VoltageGridShown());
        // The readout still gives a value for a map out of date, but the status text has to carry
        // the same note as the drawing.
        EXPECT_EQ(c.frame.ShowPlotValueAt({500, 500}, view), 1);
        ASSERT_FALSE(m_user->StatusTexts().empty());
        EXPECT_NE(m_user->StatusTexts().back().text.find(kOutOfDateNote), std::string::npos)
            << m_user->StatusTexts().back().text;
        EXPECT_TRUE(c.frame.GridRequest(*m_host.solution, kEarthVoltage, nullptr))
            << "Update Plots makes it again";

        // A model that holds no solution (an edit dropped it) has no current map either.
        m_host.solution = nullptr;
        // The old map is still drawn without any solution, so the drawing must cope with a null
        // one and mark the map.
        EXPECT_EQ(drawnTexts(c.frame).back(), kOutOfDateNote);
    }
}

}  // namespace
}  // namespace elementtest
