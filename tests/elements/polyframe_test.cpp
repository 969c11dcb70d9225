// The polygonal plot frame: stored values and their ranges, vertex editing, drags while plots
// update, the outline from the fences, joining two frames, and its map kept inside the polygon.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/cformat.h"
#include "common/numberformat.h"
#include "common/programsettings.h"
#include "elements/grd_ge14.h"
#include "elements/grd_ge24.h"
#include "platform/testing/recordingdc.h"
#include "render/viewtransform.h"
#include "tests/elements/elementfixture.h"
#include "tests/solver/solvedrod.h"

namespace elementtest {
namespace {

using T = GRD_GE24::Tail;

// Works a GRD_GE24 through its two forms, the vertex list in metres and the stored array in feet,
// and through the map published into its grid slot. The array has five leading values, two per
// vertex and a tail of 31, so the tail's place depends on the vertex count and is looked up with
// TailIndex. Code that changes one form by hand has to convert before it reads the other. The
// fixture owns the frame itself and does not put it among the host's elements. Tests that need a
// map publish one first and then check which edits keep it.
class PolygonFrameTest : public ElementTest {
protected:
    void SetUp() override {
        ElementTest::SetUp();
        m_frame = std::make_unique<GRD_GE24>(&m_host);
    }
    /// Gives the frame a polygon of plan points (metres).
    void Outline(std::initializer_list<Point3D> points) {
        m_frame->vVertices = points;
        // Encoding has to come first: decoding first would replace the new vertices with the
        // stored ones.
        m_frame->GeometryToParameters();
        m_frame->ParametersToGeometry();
    }
    // The index is worked out at each call because it shifts with the vertex count. The reference
    // is good only until the array is replaced or resized.
    double& TailValue(std::size_t k) { return m_frame->vParameters[m_frame->TailIndex(k)]; }

    std::unique_ptr<GRD_GE24> m_frame;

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

// Regression: the touch map's heading named its reference group from the case's solver, which
// holds no segmentation once the editor solves on a solver of its own, so that the heading lost
// the group. It comes from the solution of the model on screen.
TEST_F(PolygonFrameTest, ATouchMapNamesTheReferenceGroupOfTheModelsSolution) {
    m_frame->iTouchOption = 1;
    // Groups count from zero, so 1 names the second entry, FENCE.
    m_frame->vParameters[GRD_GE24::Param::kGroup] = 1;
    EXPECT_EQ(m_frame->TitleFor(kTouchVoltage).subtitle, "") << "no solution, no group to name";
    const auto named = std::make_shared<GroundSolution>();
    named->groups = 2;
    named->groupNames = {"MAIN-GND", "FENCE"};
    m_host.solution = named;
    EXPECT_EQ(m_frame->TitleFor(kTouchVoltage).subtitle, "with respect to FENCE");
    // With two groups the valid indices are 0 and 1. Index 2 gives an empty subtitle instead of
    // reading past the names.
    m_frame->vParameters[GRD_GE24::Param::kGroup] = 2;
    EXPECT_EQ(m_frame->TitleFor(kTouchVoltage).subtitle, "") << "a group the solution lacks";
    // With the option at 0 the group is not consulted, although index 2 is still stored.
    m_frame->iTouchOption = 0;
    EXPECT_EQ(m_frame->TitleFor(kTouchVoltage).subtitle, "with Respect to Nearest Grounding System Point");
}

TEST_F(PolygonFrameTest, ANewFrameHasOneVertexAndAsksToBeRemoved) {
    EXPECT_EQ(m_frame->sCode, "POL_FRM");
    EXPECT_EQ(m_frame->iPageId, 2);
    EXPECT_EQ(m_frame->GetLayer(), -1);
    // Five leading values, two for the single vertex and 31 in the tail make 38.
    EXPECT_EQ(m_frame->nParameters, 38);
    ASSERT_EQ(m_frame->vVertices.size(), 1u);
    EXPECT_EQ(m_frame->iResolution, 200);
    EXPECT_EQ(m_frame->iTouchOption, 1);
    EXPECT_EQ(m_frame->dRangeHigh, 300.0);
    int remove = 0;
    m_frame->Check(remove);
    EXPECT_EQ(remove, 1);
}

TEST_F(PolygonFrameTest, StoredValuesAreHeldInTheirRanges) {
    struct Case {
        std::size_t tail;
        double stored;
        // A pointer to member lets one table check different integer fields.
        int GRD_GE24::*member;
        int expected;
    };
    // Values beyond a range are held at its nearer end, but fractions are not treated alike: a
    // level count of 9.5 rounds up to 10, while 15.9 for kStoredInteger is cut to 15. A touch
    // option of 4 becomes 1.
    const Case cases[] = {
        {T::kLevelCount, 80, &GRD_GE24::iLevelCount, 50},
        {T::kLevelCount, 1, &GRD_GE24::iLevelCount, 2},
        {T::kDecades, 0, &GRD_GE24::iDecades, 1},
        {T::kDecades, 12, &GRD_GE24::iDecades, 10},
        {T::kStoredInteger, 1, &GRD_GE24::iStoredInteger, 1},
        {T::kStoredInteger, 2, &GRD_GE24::iStoredInteger, 2},
        {T::kStoredInteger, 20, &GRD_GE24::iStoredInteger, 16},
        {T::kStoredInteger, 15.9, &GRD_GE24::iStoredInteger, 15},
        {T::kTouchOption, 4, &GRD_GE24::iTouchOption, 1},
        {T::kLevelCount, 9.5, &GRD_GE24::iLevelCount, 10},
    };
    for (const Case& c : cases) {
        // A new frame for each case keeps one stored value from affecting the next.
        GRD_GE24 frame(&m_host);
        frame.vParameters[frame.TailIndex(c.tail)] = c.stored;
        frame.ParametersToGeometry();
        EXPECT_EQ(frame.*c.member, c.expected) << "tail value " << c.tail << " stored as " << c.stored;
    }
    // The low end is raised from -5 to 0 first, and the high end of -10 is then lifted to meet it;
    // the two are not swapped.
    TailValue(T::kRangeLow) = -5;
    TailValue(T::kRangeHigh) = -10;
    TailValue(T::kStored) = 3.0;  // outside [0, 2]
    m_frame->ParametersToGeometry();
    EXPECT_EQ(m_frame->dRangeLow, 0.0);
    EXPECT_EQ(m_frame->dRangeHigh, 0.0) << "raised to the low end";
    // This value is corrected in the stored array itself, so the array does not keep the 3.
    EXPECT_EQ(TailValue(T::kStored), 2.0);
}

TEST_F(PolygonFrameTest, AShortArrayIsCompletedAndAFourVertexFrameKeepsFortyFourValues) {
    // Three vertices and only the first two tail values.
    m_frame->vParameters = {3, 0, 0, 64, 3, 0, 0, 10, 0, 0, 10, 0, 12};
    // The 13 values are five leading ones, six for the vertices and two of the tail. Decoding
    // appends the missing 29 to the same array, which makes 42.
    m_frame->ParametersToGeometry();
    ASSERT_EQ(m_frame->vParameters.size(), 5u + 6 + 31);
    EXPECT_EQ(TailValue(T::kLevelCount), 12.0) << "what was there stays";
    EXPECT_EQ(TailValue(T::kDecades), 1.0) << "added values are 1";
    EXPECT_EQ(m_frame->vParameters.back(), 0.0) << "except the last";
    // The stored 10 ft become 3.048 m.
    EXPECT_NEAR(m_frame->vVertices[1].x, 3.048, 1e-12);

    // A fourth vertex adds two values, 5 + 8 + 31 = 44, and the level count moves from index 12 to
    // index 14. An encoder that left the tail in place would overwrite it with coordinates.
    Outline({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}});
    EXPECT_EQ(m_frame->vParameters.size(), 44u);
    EXPECT_EQ(m_frame->vParameters[GRD_GE24::Param::kVertexCount], 4.0);
    EXPECT_EQ(TailValue(T::kLevelCount), 12.0) << "the tail moves with the vertices";
    EXPECT_NEAR(m_frame->vParameters[GRD_GE24::Param::kVertices + 2], 10 / 0.3048, 1e-9);
    // Starts at 1, so Check has to clear the flag and not just leave it alone.
    int remove = 1;
    m_frame->Check(remove);
    EXPECT_EQ(remove, 0);
}

TEST_F(PolygonFrameTest, VerticesAreInsertedAndRemovedAroundTheCurrentOne) {
    Outline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    // Drag modes count vertices from one. The new vertex goes halfway along the edge that leaves
    // the current one, here from (4, 4) back to (0, 0), and is stored after it.
    m_frame->iDragMode = 3;  // the last vertex: its edge closes the polygon
    m_frame->InsertVertex();
    ASSERT_EQ(m_frame->vVertices.size(), 4u);
    EXPECT_NEAR(m_frame->vVertices[3].x, 2.0, 1e-12);
    EXPECT_NEAR(m_frame->vVertices[3].y, 2.0, 1e-12);
    // Without a current vertex nothing is inserted: the two removals below still bring the count
    // from four to two.
    m_frame->iDragMode = 0;
    m_frame->InsertVertex();
    EXPECT_EQ(Messages().back(),
              "Please select an existing vertex near the desired new vertex location, and try again...");
    EXPECT_EQ(m_frame->RemoveVertex(1), 0) << "without a current vertex";
    // RemoveVertex answers 1 when a vertex went, 0 without a current one and -1 when just two are
    // left. The second removal needs no new selection.
    m_frame->iDragMode = 4;
    EXPECT_EQ(m_frame->RemoveVertex(1), 1);
    EXPECT_EQ(m_frame->RemoveVertex(1), 1) << "a triangle leaves two vertices";
    EXPECT_EQ(m_frame->vVertices.size(), 2u);
    EXPECT_EQ(m_frame->RemoveVertex(1), -1);
    // The new vertex becomes the current one. Mode 3 also shows that the refused removal left both
    // vertices in place, and the given height of 9 is dropped.
    m_frame->AppendVertex(7, 8, 9);
    EXPECT_EQ(m_frame->iDragMode, 3);
    EXPECT_EQ(m_frame->vVertices.back().z, 0.0);
}

TEST_F(PolygonFrameTest, WhilePlotsUpdateOnlyHeadingAndLegendMove) {
    Outline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    // An empty grid is enough, because the drags depend on whether a map is there and not on its
    // values.
    m_frame->GridSlot()->Publish(std::make_shared<const VoltageGrid>());
    ElementEditState edit;
    // A count above zero means that plots are updating, which blocks the vertex drag below but not
    // the legend's.
    g_PlotUpdateCount = 1;
    edit.iDragMode = GRD_GE24::kLegend;
    m_frame->BeginDrag(edit, 5, 5, 0);
    m_frame->DragTo(edit, m_view, 7, 4, 0, 0);
    // The offset follows the pointer: (7 - 5, 4 - 5) = (2, -1).
    EXPECT_EQ(m_frame->ptLegendOffset.x, 2.0);
    EXPECT_EQ(m_frame->ptLegendOffset.y, -1.0);
    edit.iDragMode = 2;
    m_frame->BeginDrag(edit, 10, 0, 0);
    m_frame->DragTo(edit, m_view, 12, 0, 0, 0);
    // The count is global, so it goes back to zero here, and the drags below meet a frame that is
    // not updating.
    g_PlotUpdateCount = 0;
    EXPECT_NEAR(m_frame->vVertices[1].x, 10.0, 1e-12);
    EXPECT_TRUE(m_frame->VoltageGridShown()) << "the map stays with a moved legend";

    edit.iDragMode = GRD_GE24::kWholePolygon;
    m_frame->BeginDrag(edit, 5, 5, 0);
    m_frame->DragTo(edit, m_view, 8, 5, 0, 0);
    EXPECT_NEAR(m_frame->vVertices[0].x, 0.0, 1e-12) << "a frame with a map stays where it is";
    // Moving a single vertex is allowed with a map present, unlike moving the whole polygon, but
    // the map was made for the old outline and is given up.
    edit.iDragMode = 2;
    m_frame->BeginDrag(edit, 10, 0, 0);
    m_frame->DragTo(edit, m_view, 12, 1, 0, 0);
    EXPECT_NEAR(m_frame->vVertices[1].x, 12.0, 1e-12);
    EXPECT_FALSE(m_frame->VoltageGridShown()) << "a moved vertex frees the map";
}

TEST_F(PolygonFrameTest, TheOutlineFollowsTheFencesMovedOutwards) {
    EXPECT_EQ(m_frame->BuildFromFences(1.0, false), 0);
    EXPECT_EQ(Messages().back(), "Fence not found");
    // Two fences in feet forming a 100 ft square, the second one reversed.
    for (const std::vector<double>& posts : {std::vector<double>{2.5, 12.5, 10, 3, 0, 0, 100, 0, 100, 100},
                                             std::vector<double>{2.5, 12.5, 10, 2, 0, 100, 100, 100}}) {
        auto fence = std::make_unique<TestConductor>(&m_host, ElementType::kFencePosts);
        // The corner pairs follow the first four values. Both fences end at (100, 100), so the
        // second has to be walked backwards to continue the first. No fence runs from (0, 100) to
        // (0, 0); the polygon's closing edge supplies that side.
        fence->vParameters = posts;
        m_host.elements.push_back(std::move(fence));
    }
    ASSERT_EQ(m_frame->BuildFromFences(1.0, false), 1);
    // One metre outside every side, each corner chamfered one metre from the fence corner.
    const double side = 100 * 0.3048, chamfers = 4 * (3 - 2 * std::sqrt(2.0));
    // The offset square's corner lies sqrt(2) m from the fence corner, and the chamfer cuts it at
    // 1 m. The triangle cut off has height sqrt(2) - 1 and area (sqrt(2) - 1)^2 = 3 - 2 sqrt(2),
    // about 0.17 square metres at each corner.
    EXPECT_NEAR(m_frame->EnclosedArea(), (side + 2) * (side + 2) - chamfers, 1e-6);
    // Each of the four chamfered corners contributes two vertices.
    EXPECT_EQ(m_frame->vVertices.size(), 8u);
    ASSERT_EQ(m_frame->BuildFromFences(1.0, true), 1);
    EXPECT_NEAR(m_frame->EnclosedArea(), (side + 2) * (side + 2) - chamfers - side * side, 1e-6)
        << "the band between the fence and its offset";
}

TEST_F(PolygonFrameTest, JoiningAnotherFrameAddsItsVerticesAndTwoMore) {
    Outline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    GRD_GE24 other(&m_host);
    // Just the vertex list is filled and nothing is encoded, so joining must read the geometry and
    // not the stored array.
    other.vVertices = {{20, 0, 0}, {30, 0, 0}, {25, 5, 0}};
    std::vector<Electrode*> elements = {m_frame.get(), &other};
    ASSERT_EQ(m_frame->CombinePolygons(elements), 1);
    // 4 + 3 vertices, and two more for the slit that runs to the other polygon and back. The two
    // passes cancel, so the slit adds no area.
    EXPECT_EQ(m_frame->vVertices.size(), 9u);
    EXPECT_EQ(m_frame->vParameters[GRD_GE24::Param::kVertexCount], 9.0);
    EXPECT_NEAR(m_frame->EnclosedArea(), 100.0 + 25.0, 1e-9) << "both areas, joined by a slit";
    // A frame does not join itself: with no other frame in the list the result is 0.
    std::vector<Electrode*> none = {m_frame.get()};
    EXPECT_EQ(m_frame->CombinePolygons(none), 0);
}

TEST_F(PolygonFrameTest, TheMapIsKeptInsideThePolygonAndMatchesTheRectangularFrame) {
    SolvedRod rod;
    m_host.solution = rod.Solution();
    const M139Slvr& solver = rod.system.solver;
    // A triangle over the box -10..10: the upper left half is outside.
    Outline({{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}});
    m_frame->iResolution = 40;
    std::string failure;
    const auto solution = m_host.solution;
    // Request, computation and publishing are separate steps here; UpdateVoltageGrid does the same
    // work in one call for the rectangular frame below.
    auto request = m_frame->GridRequest(*solution, kEarthVoltage, &failure);
    ASSERT_TRUE(request) << failure;
    auto grid = ComputeVoltageGrid(*solution, *request, nullptr, &failure);
    ASSERT_TRUE(grid) << failure;
    m_frame->GridSlot()->Publish(std::make_shared<const VoltageGrid>(std::move(*grid)));
    EXPECT_FALSE(m_frame->GridRequest(*solution, kEarthVoltage, nullptr))
        << "a frame with a map asks for none";

    GRD_GE14 box(&m_host);
    box.SetCorners(Point3D(-10, -10, 0), Point3D(10, 10, 0));
    // The same resolution over the same bounding box puts the grid points of both frames in the
    // same places, so interpolated values can agree to 1e-9.
    box.iResolution = 40;
    ASSERT_EQ(box.UpdateVoltageGrid(kEarthVoltage, nullptr, nullptr), 1);
    for (const Point3D& p : {Point3D(5, -5, 0), Point3D(2.3, 1.1, 0), Point3D(9, -9, 0)})
        EXPECT_NEAR(m_frame->GetValueAt(p.x, p.y), box.GetValueAt(p.x, p.y), 1e-9) << p.x << ", " << p.y;
    // (-6, 6) lies above the diagonal from (-10, -10) to (10, 10). Infinity marks a point without
    // a value.
    EXPECT_TRUE(std::isinf(m_frame->GetValueAt(-6, 6))) << "outside the polygon";
    // 120 pixels at 20 per metre are 6 m, and screen y runs downwards, so this is (-6, 6) again.
    // Inside the bounding box the call still answers 1 and reports N/A.
    EXPECT_EQ(m_frame->ShowPlotValueAt({500 - 120, 500 - 120}, View(20.0)), 1);
    EXPECT_EQ(m_user->StatusTexts().back().text, "Earth Voltage = N/A");
    // 300 pixels are 15 m, past the box's edge at 10 m.
    EXPECT_EQ(m_frame->ShowPlotValueAt({500 + 300, 500}, View(20.0)), 0) << "outside the bounding box";

    // The heading: title, the enclosed area in the user's unit, the permissible voltage with the
    // maximum and the margin between them.
    m_frame->iArea = 1;
    m_host.permissible = {650.0, true};
    const double vmax = m_frame->VoltageGridShown()->vmax;
    const int units = g_EnglishUnits;
    std::vector<std::string> texts;
    // The triangle is half of the 20 m square, 200 square metres or 2152.8 square feet.
    for (const auto& [english, area] :
         {std::pair{1, "Enclosed Area: 2152.8  sq-feet"}, std::pair{0, "Enclosed Area: 200.0  sq-meters"}}) {
        g_EnglishUnits = english;
        platform::testing::RecordingDc dc;
        m_frame->Draw2D(dc, View(20.0));
        texts.clear();
        for (const auto& call : dc.Calls())
            if (call.name == "TextOut")
                texts.push_back(call.text);
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(texts[0], "Equi-Earth Voltage Plot ");
        EXPECT_EQ(texts[1], area);
        EXPECT_EQ(texts[2], "Vperm = 650.0 V (Native Soil), Vmax(+) = " + FormatValueWithUnit(vmax, "V") +
                                common::CFormat(", Margin: %.2f%%", 100.0 * (650.0 - vmax) / vmax));
    }
    g_EnglishUnits = units;
    // The legend as drawn is picked, and dragging it leaves the map.
    ElementEditState edit;
    // The box's upper right corner is drawn at (700, 300); the pick point is 60 pixels to its
    // right and 5 below.
    EXPECT_EQ(m_frame->HitTest(500 + 200 + 60, 500 - 200 + 5, View(20.0), edit), 1);
    EXPECT_EQ(edit.iDragMode, GRD_GE24::kLegend);
}

}  // namespace
}  // namespace elementtest
