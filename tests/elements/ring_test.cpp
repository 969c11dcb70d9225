// The circular ground conductor.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/textfile.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge12.h"
#include "elements/materialitem.h"
#include "platform/testing/recordingdc.h"
#include "solver/ccondseg.h"
#include "tests/elements/conductorfixture.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using elementtest::ConductorTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Parameters are in feet and geometry in metres, so the tests convert with this factor.
constexpr double kFoot = 0.3048;

class Ring : public ConductorTest {
protected:
    // The parameters are radius, centre x, centre y and depth. Depth is positive downwards, so the
    // default 1.5 puts the ring at z = -0.4572 m.
    std::unique_ptr<GRD_GE12> RingOf(double radiusFeet, double depthFeet = 1.5) {
        auto ring = Make<GRD_GE12>();
        ring->vParameters = {radiusFeet, 0, 0, depthFeet};
        ring->ParametersToGeometry();
        return ring;
    }
};

TEST_F(Ring, ChordsOfTheSegmentationAndTheExplosion) {
    // m = 8 trunc(sqrt(r + 1)) chords for a radius of r metres.
    struct Case {
        double radius;
        int chords;
    };
    // Radii 3, 8 and 99 make r + 1 a perfect square, where the count steps up: sqrt(100) = 10
    // gives 80 chords. They pass through feet and back before Segment sees them, and that rounding
    // must not lose a step.
    for (const Case& k :
         {Case{12.192, 24}, Case{0.5, 8}, Case{3, 16}, Case{8, 24}, Case{0.0, 8}, Case{99, 80}}) {
        EXPECT_EQ(GRD_GE12::ChordCount(k.radius), k.chords) << k.radius;
        auto ring = RingOf(k.radius / kFoot);
        SegmentTable segments;
        ASSERT_EQ(ring->Segment(segments, 0, 2), 1);
        // A zero radius still has a chord count of 8 and must segment without failing, but the
        // chord positions below are not checked for it.
        if (k.radius == 0.0)
            continue;
        ASSERT_EQ(segments.Count(), k.chords) << k.radius;
        EXPECT_NEAR(segments[0].ptEnd1.x, k.radius, 1e-9);
        EXPECT_NEAR(segments[k.chords - 1].ptEnd2.x, k.radius, 1e-9) << "the last chord closes the ring";
        EXPECT_NEAR(segments[0].ptEnd1.z, -1.5 * kFoot, 1e-12);
    }
    // The default ring has a radius of 40 ft, 12.192 m, so it explodes into the same 24 chords as
    // the first case. The pieces belong to the caller's vector and take over the depth and group
    // of the ring.
    auto ring = Make<GRD_GE12>();
    std::vector<std::unique_ptr<Electrode>> pieces;
    EXPECT_EQ(ring->Explode(&pieces), 1);
    ASSERT_EQ(pieces.size(), 24u);
    auto* first = static_cast<GRD_GE02*>(pieces[0].get());
    EXPECT_NEAR(first->ptEnd1.x, 12.192, 1e-9);
    EXPECT_NEAR(first->GetDepth(), 0.4572, 1e-12);
    EXPECT_EQ(first->sGroup, "MAIN-GND");
}

TEST_F(Ring, BillOfMaterialsAndConductorList) {
    auto ring = Make<GRD_GE12>();
    std::vector<MaterialItem> items;
    ring->GetMaterials(items);
    // The quantity is the true circumference. The 24 chords of the segmentation would add up to
    // about 250.61 feet.
    EXPECT_NEAR(items[0].dQuantity, 251.327, 5e-4) << "2 pi x 40 feet";
    std::vector<ConductorListItem> list;
    ring->GetConductorList(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].sKind, "Circular Electrode");
    EXPECT_NEAR(list[0].dValue3, 40, 1e-9);
    EXPECT_THAT(list[0].vX, ElementsAre(::testing::DoubleNear(0, 1e-12)));
    std::string text;
    ring->GetDescription(text);
    EXPECT_EQ(text, "Circular Ground Conductor, COPPER/4/0, Group MAIN-GND (251.327 feet)");
}

TEST_F(Ring, DrawingAndPicking) {
    auto ring = Make<GRD_GE12>();
    EXPECT_EQ(ring->nDrawPoints, 16);
    // Not drawn yet: picked along 16 points. A point of the ring at 90 degrees, 10 px/m.
    EXPECT_EQ(ring->HitTest(500, 500 - 122 + 3, View(10), m_edit), 1) << "near the top of the ring";
    EXPECT_EQ(m_edit.iDragMode, 0);
    // The centre is a handle of its own: it sets drag mode 1, where a pick on the ring sets 0.
    EXPECT_EQ(ring->HitTest(500, 500, View(10), m_edit), 1) << "the centre";
    EXPECT_EQ(m_edit.iDragMode, 1);
    struct Case {
        double pixelsPerMetre;
        int points;
    };
    // The number of points follows the size on screen: 12 for a radius of about 12 pixels, 64 for
    // about 122. Draw2D stores it in the ring, so the picks above have to come first.
    for (const Case& k : {Case{1, 12}, Case{10, 64}}) {
        platform::testing::RecordingDc dc;
        ring->Draw2D(dc, View(k.pixelsPerMetre));
        EXPECT_EQ(ring->nDrawPoints, k.points) << k.pixelsPerMetre;
        EXPECT_EQ(dc.Forms("LineTo").size(), static_cast<std::size_t>(k.points - 1)) << k.pixelsPerMetre;
    }
}

TEST_F(Ring, DraggingTheCentreChangesTheRadius) {
    auto ring = Make<GRD_GE12>();
    // This is the mode HitTest sets for a pick on the centre.
    m_edit.iDragMode = 1;
    ring->BeginDrag(m_edit, 0, 0, 0);
    ring->DragTo(m_edit, m_view, -12.192, 0, 0, 0);
    EXPECT_NEAR(ring->ptRim.x, 12.192, 1e-12) << "the ring point stays";
    EXPECT_NEAR(ring->PlanRadius(), 24.384, 1e-12);
    ASSERT_FALSE(m_user->StatusTexts().empty());
    // The length in this status text is the radius, 24.384 m or 80 feet, whereas GetDescription
    // gives the circumference.
    EXPECT_EQ(m_user->StatusTexts().back().text,
              "Circular Ground Conductor, COPPER/4/0, Group MAIN-GND (80.000 feet)");
    ring->GeometryToParameters();
    EXPECT_NEAR(ring->vParameters[0], 80, 1e-9);
    EXPECT_NEAR(ring->vParameters[1], -40, 1e-9);
}

TEST_F(Ring, CrossingsAndJunctionsWithTheRing) {
    auto ring = RingOf(10 / kFoot, 1.5);
    const double z = -1.5 * kFoot;
    std::vector<Point3D> points;
    // A segment wholly inside, farther than 0.01 m from the ring: its line meets the ring beyond
    // both ends (junctions), it crosses nothing.
    EXPECT_EQ(ring->IntersectLineX({-5, 0, z}, {5, 0, z}, points), 0);
    EXPECT_EQ(ring->IntersectLineY({-5, 0, z}, {5, 0, z}, points), 2);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(std::fabs(points[0].x), 10, 1e-9);
    // Cleared so that points[0] below can come from the next call alone.
    points.clear();
    EXPECT_EQ(ring->IntersectLineX({-15, 0, z}, {5, 0, z}, points), 1) << "crosses once";
    EXPECT_NEAR(points[0].x, -10, 1e-9);
    EXPECT_EQ(ring->IntersectLineX({-15, 0, z + 0.02}, {5, 0, z + 0.02}, points), 0) << "another plane";

    // Where a line meets the ring: at the ring's depth.
    Point3D nearest;
    // The distance runs from the segment's start to the point where its line meets the ring: 10 m
    // across and 0.4572 m down. It is not the smallest gap between the two, which would be 0.4572
    // m.
    EXPECT_NEAR(ring->DistanceToSegment({-20, 0, 0}, {20, 0, 0}, nearest), std::hypot(10.0, z), 1e-9);
    EXPECT_NEAR(nearest.x, -10, 1e-9);
    EXPECT_NEAR(nearest.z, z, 1e-12);
}

TEST_F(Ring, DataCheckAndDxfCircle) {
    UseTestLibrary({{"HALF", 0.5}});
    auto tiny = RingOf(0.1);
    tiny->sCondName = "TESTCU";
    tiny->sCondSize = "HALF";
    int remove = 0;
    EXPECT_EQ(tiny->Check(remove), 1);
    // 0.1 ft is 0.03048 m, less than three times 0.0127 m, which is 0.0381 m.
    EXPECT_EQ(remove, 1) << "a radius below three diameters of half an inch is left out";
    EXPECT_EQ(SolverState(*m_host.solver).sWarnings, "")
        << "without a warning that would end the segmentation";
    SegmentTable segments;
    EXPECT_EQ(tiny->Segment(segments, 0, 0), 1);
    EXPECT_EQ(segments.Count(), 0);

    auto ring = RingOf(10 / kFoot);
    const std::string path = m_library.File("ring.dxf");
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    {
        // The inner scope ends the TextFile before its stream is closed, and the stream is closed
        // before the bytes are read back, so buffered output has reached the disk. The circle is
        // written in metres at elevation 0, although the ring lies 1.5 ft down.
        common::TextFile file(stream, "ring.dxf");
        EXPECT_EQ(ring->WriteDXF(file), 1);
    }
    std::fclose(stream);
    EXPECT_EQ(
        commontest::ReadBytes(path),
        "0\r\nCIRCLE\r\n8\r\nLAYER_1\r\n10\r\n0.0000\r\n20\r\n0.0000\r\n30\r\n0.0000\r\n40\r\n10.0000\r\n");
}

TEST_F(Ring, Transformations) {
    auto ring = RingOf(10 / kFoot);
    // This mirrors the ring about x = 5: the centre goes from 0 to 10 and the rim point from 10 to
    // 0. Each later step starts from the result of the one before.
    ring->Transform(5, 0, 0, 1);
    EXPECT_NEAR(ring->ptCentre.x, 10, 1e-12);
    EXPECT_NEAR(ring->ptRim.x, 0, 1e-12);
    ring->Rotate(10, 0, 0, std::numbers::pi);
    EXPECT_NEAR(ring->ptRim.x, 20, 1e-9);
    // The first two factors halve the radius to 5 m, and the third doubles the depth from 1.5 to 3
    // feet.
    ring->Scale(10, 0, 0, 0.5, 0.5, 2);
    EXPECT_NEAR(ring->PlanRadius(), 5, 1e-9);
    EXPECT_NEAR(ring->GetDepth(), 3 * kFoot, 1e-12);
}

}  // namespace
