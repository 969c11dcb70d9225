// The polyline ground conductor and the bare foot model (3-D polyline conductor).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/textfile.h"
#include "elements/elementsubstitution.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge09.h"
#include "elements/grd_ge10.h"
#include "elements/grd_ge11.h"
#include "elements/materialitem.h"
#include "platform/testing/recordingdc.h"
#include "solver/ccondseg.h"
#include "solver/elementtype.h"
#include "tests/elements/conductorfixture.h"
#include "tests/elements/testelement.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using elementtest::ConductorTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks two conductors that run through a list of vertices: GRD_GE11, which lies at one depth,
// and GRD_GE09, whose vertices carry their own z. A test typically fills vParameters in feet and
// calls ParametersToGeometry to get vVertices in metres, then edits, drags, trims or segments the
// element and reads the result back. This factor links the two units, so a point written as 10 /
// kFoot lies at 10 m. Selection goes through iDragMode, which counts vertices from 1 and uses 0
// for none, while vVertices counts from 0.
constexpr double kFoot = 0.3048;

// The helpers build elements from a parameter record instead of setting vVertices directly, so the
// conversion from feet and the reading of the tail are exercised by the tests that use them.
class Polylines : public ConductorTest {
protected:
    /// A polyline conductor through the points (feet) at the depth (feet).
    std::unique_ptr<GRD_GE11> Polyline(const std::vector<std::pair<double, double>>& points,
                                       double depth = 1.5) {
        auto line = Make<GRD_GE11>();
        // The record is the vertex count, the depth as a positive number, the x, y pairs and a
        // tail of three values. The count must match the pairs that follow, since it tells where
        // the tail begins.
        std::vector<double> p = {static_cast<double>(points.size()), depth};
        for (const auto& [x, y] : points)
            p.insert(p.end(), {x, y});
        // The tail holds the equivalent radius switch (off), the logarithm of that radius (none)
        // and the element resistance.
        p.insert(p.end(), {0, GRD_GE11::kNoEquivalentRadius, 1});
        line->vParameters = p;
        // Setting vParameters alone leaves the old vertices in place; this call rebuilds them.
        line->ParametersToGeometry();
        return line;
    }
    // The 3-D record has no common depth and no tail: a count, then x, y, z in feet for each
    // vertex, with z negative below the ground.
    std::unique_ptr<GRD_GE09> BareFoot(const std::vector<Point3D>& points) {
        auto line = Make<GRD_GE09>();
        std::vector<double> p = {static_cast<double>(points.size())};
        for (const Point3D& v : points)
            p.insert(p.end(), {v.x, v.y, v.z});
        line->vParameters = p;
        line->ParametersToGeometry();
        return line;
    }
};

TEST_F(Polylines, DefaultsAndTheEquivalentRadiusTail) {
    auto line = Make<GRD_GE11>();
    // One vertex at the origin gives 2 + 2 * 1 + 3 = 7 values.
    EXPECT_EQ(line->vParameters, (std::vector<double>{1, 1.5, 0, 0, 0, 1000, 1}));
    ASSERT_EQ(line->vVertices.size(), 1u);
    EXPECT_NEAR(line->vVertices[0].z, -0.4572, 1e-12);
    // The tail stores a natural logarithm, and exp(1000) overflows a double to infinity.
    EXPECT_EQ(line->dEquivalentRadius, std::numeric_limits<double>::infinity());
    EXPECT_EQ(line->bUseEquivalentRadius, 0);
    EXPECT_EQ(Make<GRD_GE09>()->vParameters, (std::vector<double>{1, 0, 0, -1.5}));

    // A record written before the tail existed.
    line->vParameters = {2, 2, 0, 0, 10, 0};
    // The six values end with the second point, so the switch, radius and resistance must come
    // from fallbacks: 0, -1 and 1.
    line->ParametersToGeometry();
    EXPECT_EQ(line->bUseEquivalentRadius, 0);
    EXPECT_EQ(line->dEquivalentRadius, -1.0);
    EXPECT_EQ(line->dElementResistance, 1.0);
    // Writing it again stores "none" for the radius, never a logarithm of -1 or of infinity.
    line->GeometryToParameters();
    // The tail is now written out: 2 + 2 * 2 + 3 = 9 values, with the radius logarithm at index 7.
    EXPECT_EQ(line->vParameters.size(), 9u);
    EXPECT_EQ(line->vParameters[7], GRD_GE11::kNoEquivalentRadius);
    for (double value : line->vParameters)
        EXPECT_TRUE(std::isfinite(value));

    // Three vertices 2 feet deep with the switch on and a radius of about 0.1 m: two segments whose
    // diameter value is that radius.
    line->vParameters = {3, 2, 0, 0, 10, 0, 10, 10, 1, -2.302585, 25};
    line->ParametersToGeometry();
    EXPECT_NEAR(line->vVertices[2].z, -0.6096, 1e-12);
    // exp(-2.302585) is 0.1, and the result is used in metres without a conversion from feet.
    EXPECT_NEAR(line->dEquivalentRadius, 0.1, 1e-6);
    EXPECT_EQ(line->dElementResistance, 25);
    SegmentTable segments;
    ASSERT_EQ(line->Segment(segments, 0, 0), 1);
    ASSERT_EQ(segments.Count(), 2);
    EXPECT_NEAR(segments[0].dDiameter, 0.1, 1e-6);
}

TEST_F(Polylines, VerticesAreAppendedInsertedAndRemoved) {
    auto line = Make<GRD_GE11>();
    // The z of -5 passed here is dropped in favour of the polyline's own depth of 1.5 feet.
    line->AppendVertex(3, 0, -5);
    EXPECT_NEAR(line->vVertices[1].z, -0.4572, 1e-12) << "the polyline stays at one depth";
    // The new vertex becomes the selected one: number 2, at index 1.
    EXPECT_EQ(line->iDragMode, 2);
    auto foot = Make<GRD_GE09>();
    // A first vertex at 3 feet tells the default depth apart from one copied from the previous
    // vertex or taken from the argument.
    foot->vVertices[0].z = -3 * kFoot;
    foot->AppendVertex(3, 0, -9);
    EXPECT_NEAR(foot->vVertices[1].z, -1.5 * kFoot, 1e-12) << "the editor's default depth";

    auto four = Polyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    four->iDragMode = 4;
    // With vertex 4 selected, the new one goes between indices 2 and 3, at x = (20 + 30) / 2 = 25
    // feet.
    four->InsertVertex();
    ASSERT_EQ(four->vVertices.size(), 5u);
    EXPECT_NEAR(four->vVertices[3].x, 25 * kFoot, 1e-12)
        << "the midpoint of vertices 2 and 3, before the last";
    // With no vertex selected there is no place to insert, so the user gets a message and the
    // vertex count stays at 5, as the removals below confirm.
    four->iDragMode = 0;
    four->InsertVertex();
    EXPECT_THAT(Messages(),
                ElementsAre("Please select an existing vertex near the desired new vertex location, "
                            "and try again..."));

    auto two = Polyline({{0, 0}, {10, 0}});
    two->iDragMode = 1;
    // A polyline of two vertices refuses to lose one, because a single vertex leaves no segment.
    EXPECT_EQ(two->RemoveVertex(1), -1);
    EXPECT_EQ(two->vVertices.size(), 2u);
    four->iDragMode = 5;
    // The argument 0 only asks whether the vertex can be removed, and 1 removes it. Both calls
    // return 1, yet the count drops just once, from 5 to 4.
    EXPECT_EQ(four->RemoveVertex(0), 1);
    EXPECT_EQ(four->RemoveVertex(1), 1);
    EXPECT_EQ(four->vVertices.size(), 4u);
    // The selection was 5, which no longer exists, so it moves back to the new last vertex.
    EXPECT_EQ(four->iDragMode, 4);
}

TEST_F(Polylines, ClickPicksAVertexOrASegment) {
    // Vertices 10 pixels apart along x at 10 px per metre.
    auto line = Polyline({{0, 0}, {1 / kFoot, 0}, {2 / kFoot, 0}, {2.5 / kFoot, 0}, {3 / kFoot, 0}});
    const ViewTransform view = View(10);
    // Vertices 3 and 4 are drawn at x = 520 and 525, so the cursor is about 4.2 and 3.6 pixels
    // away. The fourth is nearer, but the search order decides, not the distance.
    EXPECT_EQ(line->HitTest(523, 503, view, m_edit), 1);
    EXPECT_EQ(m_edit.iDragMode, 3) << "within 7 pixels of vertices 3 and 4: the first wins";
    // Vertices 100 pixels apart leave the middle of a segment clear of vertex hits, so the click
    // at 750 falls through to segment 2, halfway between 700 and 800.
    line = Polyline({{0, 0}, {10 / kFoot, 0}, {20 / kFoot, 0}, {30 / kFoot, 0}});
    EXPECT_EQ(line->HitTest(750, 505, view, m_edit), 1);
    EXPECT_EQ(m_edit.iDragMode, 0);
    EXPECT_EQ(m_edit.iPickSegment, 2);
    EXPECT_NEAR(m_edit.dPickFraction, 0.5, 1e-9);
    EXPECT_EQ(line->iPickSegment, -1) << "the pick is the tool's until accepted";
    line->AcceptPick(m_edit);
    EXPECT_EQ(line->iPickSegment, 2) << "accepted for vertex insertion and trimming";
    EXPECT_NEAR(line->dPickFraction, 0.5, 1e-9);
    // Five pixels off the segment was still a hit; twenty is a miss.
    EXPECT_EQ(line->HitTest(750, 520, view, m_edit), 0);
}

TEST_F(Polylines, ShiftControlDragSlidesTheNeighbours) {
    // Vertex 2 of (0,0), (10,0), (10,10), (0,10) moves to (12,10): vertex 1 slides along the x axis
    // to (12,0), vertex 3 stays; both segments at vertex 2 keep their directions.
    auto line = Polyline({{0, 0}, {10 / kFoot, 0}, {10 / kFoot, 10 / kFoot}, {0, 10 / kFoot}});
    m_edit.iDragMode = 3;
    // The drag state lives in m_edit, so iDragMode has to be set there, not on the element, before
    // the drag begins.
    line->BeginDrag(m_edit, 10, 10, 0);
    // The last argument carries the mouse key flags: 4 is Shift and 8 is Control.
    line->DragTo(m_edit, m_view, 12, 10, 0, 4 | 8);
    EXPECT_NEAR(line->vVertices[1].x, 12, 1e-9);
    EXPECT_NEAR(line->vVertices[1].y, 0, 1e-9);
    // The segment from vertex 2 to vertex 3 is parallel to the drag, so its direction is kept
    // without moving vertex 3.
    EXPECT_NEAR(line->vVertices[3].x, 0, 1e-9);
    EXPECT_NEAR(line->vVertices[3].y, 10, 1e-9);
    line->DragTo(m_edit, m_view, 13, 10, 0, 4);
    EXPECT_NEAR(line->vVertices[1].x, 12, 1e-9) << "Shift alone drags the vertex only";

    // A closed polyline keeps its last vertex on the first.
    auto ring = Polyline({{0, 0}, {10 / kFoot, 0}, {10 / kFoot, 10 / kFoot}, {0, 10 / kFoot}, {0, 0}});
    m_edit.iDragMode = 1;
    ring->BeginDrag(m_edit, 0, 0, 0);
    ring->DragTo(m_edit, m_view, -1, 0, 0, 4 | 8);
    // Compared without a tolerance: the two ends must remain the same point, not merely close
    // ones.
    EXPECT_EQ(ring->vVertices[4].x, ring->vVertices[0].x);
    EXPECT_EQ(ring->vVertices[4].y, ring->vVertices[0].y);
}

TEST_F(Polylines, ShortPiecesAreMergedForTheAnalysisOnly) {
    // A 4/0 conductor (0.528 inch): a piece of 0.05 foot is shorter than three diameters.
    UseTestLibrary({{"4/0", 0.528}});
    // The middle piece is 0.05 * 12 = 0.6 inch long, against a limit of 3 * 0.528 = 1.584 inch.
    auto line = Polyline({{0, 0}, {10, 0}, {10.05, 0}, {20, 0}});
    line->sCondName = "TESTCU";
    const std::vector<double> before = line->vParameters;
    // Starting from 3 shows that Check itself writes the 0.
    int remove = 3;
    EXPECT_EQ(line->Check(remove), 1);
    EXPECT_EQ(remove, 0);
    EXPECT_THAT(line->vParameters, ::testing::Pointwise(::testing::DoubleNear(1e-9), before))
        << "the element keeps its vertices";
    SegmentTable segments;
    ASSERT_EQ(line->Segment(segments, 0, 0), 1);
    ASSERT_EQ(segments.Count(), 2) << "the short piece's first vertex is left out";
    // The vertex at 10 feet is skipped, so the first segment runs from 0 to 10.05 feet and the
    // second from there to 20.
    EXPECT_NEAR(segments[1].ptEnd1.x, 10.05 * kFoot, 1e-9);

    auto stub = Polyline({{0, 0}, {0.05, 0}});
    stub->sCondName = "TESTCU";
    stub->sName = "Stub";
    EXPECT_EQ(stub->Check(remove), 1);
    EXPECT_EQ(remove, 1) << "no piece three diameters long: left out of the analysis";
    EXPECT_EQ(stub->vVertices.size(), 2u);
    // Leaving an element out this way adds no warning to the solver.
    EXPECT_EQ(SolverState(*m_host.solver).sWarnings, "");
    // The table still holds the two segments of the other polyline, which would hide a stub that
    // adds none.
    segments.Clear();
    stub->Segment(segments, 0, 0);
    EXPECT_EQ(segments.Count(), 0);
}

TEST_F(Polylines, ConductorListsAndMaterials) {
    auto line = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2);
    std::vector<ConductorListItem> list;
    line->GetConductorList(list);
    ASSERT_EQ(list.size(), 3u);
    for (const ConductorListItem& item : list) {
        EXPECT_EQ(item.sKind, "Horizontal Conductor");
        EXPECT_NEAR(item.dDepth, 2, 1e-9);
        EXPECT_NEAR(item.dLength, 10, 1e-9);
    }
    std::vector<MaterialItem> items;
    line->GetMaterials(items);
    // Three pieces of 10 feet add up to one quantity for the conductor.
    EXPECT_NEAR(items[0].dQuantity, 30, 1e-9);

    auto foot = BareFoot({{0, 0, -1}, {0, 4, -3}});
    // The list still has three items from the polyline. A size of 1 afterwards shows that the call
    // replaces the contents instead of appending.
    foot->GetConductorList(list);
    ASSERT_EQ(list.size(), 1u);
    // A sloping segment loses the word "Horizontal", and its depth is (1 + 3) / 2 = 2 feet.
    EXPECT_EQ(list[0].sKind, "Conductor");
    EXPECT_NEAR(list[0].dDepth, 2, 1e-9) << "the segment's mean depth";
    EXPECT_NEAR(list[0].dLength, std::hypot(4.0, 2.0), 1e-9);
    foot->GetMaterials(items);
    EXPECT_NEAR(items[0].dQuantity, std::hypot(4.0, 2.0), 1e-9) << "the 3-D length";
}

TEST_F(Polylines, ExplosionsAndSubstitutions) {
    auto foot = BareFoot({{0, 0, -1.5}, {10, 0, -1.5}, {10, 0, -5}, {10, 0.05, -5}});
    std::vector<std::unique_ptr<Electrode>> pieces;
    ASSERT_EQ(foot->Explode(&pieces), 1);
    ASSERT_EQ(pieces.size(), 2u) << "the last segment (0.05 foot, level) gives nothing";
    // The level segment becomes a type 2 element with plan coordinates and one positive depth; the
    // vertical one below becomes type 10, which keeps a signed z for both ends.
    EXPECT_EQ(pieces[0]->iType, 2);
    EXPECT_THAT(pieces[0]->vParameters,
                ::testing::Pointwise(::testing::DoubleNear(1e-9), std::vector<double>{0, 0, 10, 0, 1.5}));
    EXPECT_EQ(pieces[1]->iType, 10);
    EXPECT_THAT(pieces[1]->vParameters, ::testing::Pointwise(::testing::DoubleNear(1e-9),
                                                             std::vector<double>{10, 0, -1.5, 10, 0, -5}));
    EXPECT_EQ(SubstituteElement(*foot, 8, {}), nullptr);
    EXPECT_EQ(CreateElementByCode("BAR_FOT", &m_host)->iType, 9);

    auto line = Polyline({{0, 0}, {10, 0}, {10, 10}});
    // Explode is given the same vector again, so the earlier pieces are dropped first.
    pieces.clear();
    ASSERT_EQ(line->Explode(&pieces), 1);
    EXPECT_EQ(pieces.size(), 2u);
    EXPECT_EQ(line->vVertices.size(), 3u) << "the polyline stays";

    // The factory makes a fence post array; a stand-in class shows what the substitution writes.
    const auto made = line->SubstituteFencePosts();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->iType, ElementType::kFencePosts);
    const auto fence = elementtest::ScopedTestClass::For<ElementType::kFencePosts>();
    line->sCondSize = "N/A";
    std::unique_ptr<Electrode> posts = line->SubstituteFencePosts();
    ASSERT_NE(posts, nullptr);
    EXPECT_EQ(posts->sCondName, "ALU_PIPE");
    EXPECT_EQ(posts->sCondSize, "2INCH");
    // Three leading values come before the point count of 3 and the polyline's x, y pairs in feet.
    // The polyline's own depth of 1.5 is not carried over.
    EXPECT_THAT(posts->vParameters,
                ::testing::Pointwise(::testing::DoubleNear(1e-9),
                                     std::vector<double>{2.5, 12.5, 10, 3, 0, 0, 10, 0, 10, 10}));
    // One vertex gives no span to set posts along, so the result is null.
    EXPECT_EQ(Polyline({{0, 0}})->SubstituteFencePosts(), nullptr);
    const auto overhead = elementtest::ScopedTestClass::For<ElementType::kOverheadConductor>();
    std::unique_ptr<Electrode> aerial = line->SubstituteOverheadConductor();
    ASSERT_NE(aerial, nullptr);
    EXPECT_EQ(aerial->vParameters.size(), 3u * 3 + 3);
    // Index 3 holds the first vertex's z, in feet and still negative: the new element starts at
    // the buried depth.
    EXPECT_NEAR(aerial->vParameters[3], -1.5, 1e-9);
}

TEST_F(Polylines, DxfPolyline) {
    auto line = Polyline({{0, 0}, {10, 0}});
    const std::string path = m_library.File("line.dxf");
    // Binary mode keeps the C runtime from changing line ends, as the bytes are compared exactly
    // below.
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    {
        // The inner block ends the TextFile's life before the stream it writes to is closed.
        common::TextFile file(stream, "line.dxf");
        EXPECT_EQ(line->WriteDXF(file), 1);
    }
    // Closing flushes the buffered output, which must be on disk before the file is read back.
    std::fclose(stream);
    // Coordinates are written in metres with four decimals, so 10 feet appears as 3.0480.
    EXPECT_EQ(commontest::ReadBytes(path),
              "0\r\nPOLYLINE\r\n8\r\nLAYER_1\r\n66\r\n1\r\n10\r\n0.0\r\n20\r\n0.0\r\n30\r\n0.0\r\n"
              "0\r\nVERTEX\r\n8\r\nLAYER_1\r\n10\r\n0.0000\r\n20\r\n0.0000\r\n"
              "0\r\nVERTEX\r\n8\r\nLAYER_1\r\n10\r\n3.0480\r\n20\r\n0.0000\r\n0\r\nSEQEND\r\n");
}

TEST_F(Polylines, TrimmingExtensionAndDetailReduction) {
    // Crossed at x = 2, 5 and 8 m on its first segment; picked at 0.6 of it.
    for (double x : {2.0, 5.0, 8.0}) {
        auto cross = Make<GRD_GE02>();
        // The depth of 0.4572 m equals the 1.5 feet that Polyline uses by default, so the
        // conductors really meet.
        cross->ptEnd1 = {x, -1, -0.4572};
        cross->ptEnd2 = {x, 1, -0.4572};
        m_host.elements.push_back(std::move(cross));
    }
    auto line = Polyline({{0, 0}, {10 / kFoot, 0}, {10 / kFoot, 10 / kFoot}});
    line->iPickSegment = 0;
    // The pick lies at x = 6 m, between the crossings at 5 and 8. That stretch is cut out: the
    // line keeps 0 to 5 and the returned element runs from 8 through the corner to the far end.
    line->dPickFraction = 0.6;
    int counter = 0;
    std::unique_ptr<Electrode> rest = line->TrimAtPick(counter);
    EXPECT_EQ(counter, 1);
    ASSERT_EQ(line->vVertices.size(), 2u);
    EXPECT_NEAR(line->vVertices[1].x, 5, 1e-9);
    ASSERT_NE(rest, nullptr);
    auto* piece = static_cast<GRD_GE11*>(rest.get());
    ASSERT_EQ(piece->vVertices.size(), 3u);
    EXPECT_NEAR(piece->vVertices[0].x, 8, 1e-9);
    // The picked stretch is gone, so the old segment number must not be used for another trim.
    EXPECT_EQ(line->iPickSegment, -1);

    auto reaching = Polyline({{3 / kFoot, 0}, {4.5 / kFoot, 0}, {4.5 / kFoot, 5 / kFoot}});
    // The first end searches outward, towards smaller x, so it meets x = 2 and not the crossing at
    // 5. The last end heads along y, away from the cross conductors, which stop at y = 1.
    EXPECT_EQ(reaching->ExtendEndsToCrossings(), 1);
    EXPECT_NEAR(reaching->vVertices[0].x, 2, 1e-9) << "the first end moves out onto the conductor at x = 2";
    EXPECT_NEAR(reaching->vVertices[2].y, 5, 1e-9) << "nothing lies beyond the last end";

    // An inner segment of 0.02 m merges into its neighbours' meeting point.
    auto bent =
        Polyline({{0, 0}, {10 / kFoot, 0}, {10.01 / kFoot, 0.01 / kFoot}, {10.01 / kFoot, 10 / kFoot}});
    EXPECT_EQ(bent->ReduceDetail(0.05), 1);
    ASSERT_EQ(bent->vVertices.size(), 3u);
    // The neighbours run along y = 0 and x = 10.01, so they meet at (10.01, 0), which is neither
    // of the two old vertices.
    EXPECT_NEAR(bent->vVertices[1].x, 10.01, 1e-9);
    EXPECT_NEAR(bent->vVertices[1].y, 0, 1e-9);
    // The parameter record is rewritten along with the vertices.
    EXPECT_EQ(bent->vParameters[0], 3);
}

TEST_F(Polylines, DescriptionsAndDepth) {
    auto line = Polyline({{0, 0}, {10, 0}});
    std::string text;
    line->GetDescription(text);
    EXPECT_EQ(text, "PolyLine Ground Conductor, (COPPER-4/0), Grp:MAIN-GND, L=10.000 feet");
    // Selecting a vertex changes the text from the conductor and group to that vertex's
    // coordinates in feet.
    line->iDragMode = 2;
    line->GetDescription(text);
    EXPECT_EQ(text, "PolyLine Ground Conductor, x=10.000, y=0.000, z=-1.500, L=10.000  feet");

    auto foot = BareFoot({{0, 0, -1}, {0, 4, -3}});
    m_edit.iDragMode = 2;
    foot->BeginDrag(m_edit, 0, 4 * kFoot, -3 * kFoot);
    foot->DragTo(m_edit, m_view, 0, 4 * kFoot, -6 * kFoot, 0);
    EXPECT_NEAR(foot->vVertices[1].z, -6 * kFoot, 1e-12)
        << "the 3-D polyline's vertex takes the drag's depth";
    // SetDepth takes metres, positive downwards, and levels the whole conductor, so the differing
    // z values are lost.
    foot->SetDepth(1.0);
    EXPECT_EQ(foot->vVertices[0].z, -1.0);
    EXPECT_EQ(foot->vVertices[1].z, -1.0);
}

}  // namespace
