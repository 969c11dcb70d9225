// The polygonal line: its record, the ground cover's volume, the arrow head, picking the closing
// segment, the substitutions into buried conductors and the short line turned into a circle.

#include "elements/grd_polyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "elements/grd_ge03.h"
#include "elements/grd_ge10.h"
#include "elements/grd_ge11.h"
#include "elements/materialitem.h"
#include "platform/testing/recordingdc.h"
#include "tests/elements/conductorfixture.h"

namespace elementtest {
namespace {

// Checks GRD_PolyLine by storing an array in feet, decoding it and looking at what the line lists,
// draws, picks or turns into. The array has seven leading values, the last of them the vertex
// count, followed by x, y and z for each vertex. Decoded vertices are in metres, which is why
// expected values pass through this factor. The sixth leading value serves two purposes: an arrow
// length in feet, negative while the arrow is off, or the thickness of a ground cover in inches.
constexpr double kFeetPerMetre = 3.28083989501312;
using P = GRD_PolyLine::Param;

class PolygonalLine : public ConductorTest {
protected:
    /// A line of the mode through the vertices (feet).
    std::unique_ptr<GRD_PolyLine> Line(int mode, const std::vector<Point3D>& feet,
                                       double arrowOrThickness = -2) {
        auto line = Make<GRD_PolyLine>();
        std::vector<double> p{1, 1, double(mode), -1, -1, arrowOrThickness, double(feet.size())};
        for (const Point3D& v : feet) {
            p.push_back(v.x);
            p.push_back(v.y);
            p.push_back(v.z);
        }
        line->vParameters = p;
        // The array was replaced as a whole, so its recorded size has to be brought into line by
        // hand.
        line->nParameters = static_cast<int>(p.size());
        line->ParametersToGeometry();
        return line;
    }
};

TEST_F(PolygonalLine, NewLineIsOneVertexWithTheArrowOff) {
    auto line = Make<GRD_PolyLine>();
    EXPECT_EQ(line->iType, 26);
    EXPECT_EQ(line->sCode, "ANN_POL");
    EXPECT_EQ(line->vParameters, (std::vector<double>{1, 1, 1, -1, -1, -2, 1, 0, 0, 0}));
    EXPECT_EQ(line->vVertices.size(), 1u);
    EXPECT_EQ(line->iShapeCode, 3);
    EXPECT_EQ(line->iPickPriority, 2);
    EXPECT_EQ(line->bGroundingModel, 0);
}

TEST_F(PolygonalLine, ACountPromisingMoreVerticesThanStoredIsRefused) {
    auto line = Make<GRD_PolyLine>();
    // A count of 5 calls for 15 coordinates, but six are stored, which is enough for two vertices.
    line->vParameters = {1, 1, 1, -1, -1, -2, 5, 0, 0, 0, 1, 1, 1};
    EXPECT_EQ(line->HasConsistentParameters(10), 0);
    // Decoding still never reads past the stored values.
    line->ParametersToGeometry();
    EXPECT_EQ(line->vVertices.size(), 2u);
    // Seven leading values and two vertices of three make exactly the 13 stored.
    line->vParameters[P::kVertexCount] = 2;
    EXPECT_EQ(line->HasConsistentParameters(10), 1);
    // Three values end before the vertex count, so there is no count to check.
    line->vParameters = {1, 1, 1};
    EXPECT_EQ(line->HasConsistentParameters(10), 0);
}

struct CoverCase {
    const char* name;
    int mode;
    int items;
    double cubicFeet;
};

TEST_F(PolygonalLine, OnlyAGroundCoverListsItsVolume) {
    // A 10 m square, 6 inches thick.
    const double s = 10 * kFeetPerMetre;
    const CoverCase cases[] = {
        {"ground cover", 4, 1, 0.5 * 100 * kFeetPerMetre * kFeetPerMetre},
        {"open", 1, 0, 0},
        {"closed", 2, 0, 0},
        {"filled", 3, 0, 0},
    };
    for (const CoverCase& c : cases) {
        // The same square and the same sixth value go to each mode. For the cover it means 6
        // inches: 1076.39 square feet times 0.5 ft gives 538.20 cubic feet.
        auto line = Line(c.mode, {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}}, 6);
        std::vector<MaterialItem> items;
        EXPECT_EQ(line->GetMaterials(items), c.items) << c.name;
        ASSERT_EQ(items.size(), static_cast<std::size_t>(c.items)) << c.name;
        if (c.items) {
            EXPECT_EQ(items[0].sDescription, "Ground Cover");
            EXPECT_EQ(items[0].sUnit, "cubic feet");
            EXPECT_NEAR(items[0].dQuantity, c.cubicFeet, 1e-6);
        }
    }
}

TEST_F(PolygonalLine, ArrowedLineStopsAtTheBaseOfTheHead) {
    // 10 m along x at 10 pixels per metre, arrow 2 m (6.56 ft): the head's base 20 pixels short.
    auto line = Line(1, {{0, 0, 0}, {10 * kFeetPerMetre, 0, 0}}, 2 * kFeetPerMetre);
    platform::testing::RecordingDc dc;
    line->Draw2D(dc, View(10));
    const std::vector<std::string> lines = dc.Forms("LineTo");
    ASSERT_FALSE(lines.empty());
    double tipX = 0, tipY = 0;
    View(10).Project(line->vVertices[1], tipX, tipY);
    const int tip = static_cast<int>(tipX);
    // The head takes 2 m of the 10 m line, so its base is a fifth of the way back: 600 - 0.2 * 100
    // = 580.
    const int base = static_cast<int>(tip - 0.2 * (tip - 500) + 0.5);
    // Truncating a projected tip just under 600 gives 599 and a base of 579, hence the tolerance
    // of one pixel.
    EXPECT_NEAR(base, 580, 1);
    EXPECT_EQ(lines.back(), "LineTo(" + std::to_string(base) + ",500)");
    // A zero-length last segment draws no head.
    auto still = Line(1, {{0, 0, 0}, {0, 0, 0}}, 2 * kFeetPerMetre);
    // A segment of no length gives the head no direction to point in.
    platform::testing::RecordingDc plain;
    still->Draw2D(plain, View(10));
    EXPECT_TRUE(plain.Forms("Polygon").empty());
}

TEST_F(PolygonalLine, ClosingSegmentPicksOnlyWhenTheLineIsClosed) {
    const double s = 10 * kFeetPerMetre;
    for (int mode = 1; mode <= 4; ++mode) {
        auto line = Line(mode, {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}});
        // The middle of the left side (x = 0): the closing segment.
        EXPECT_EQ(line->HitTest(500, 450, View(10), m_edit), mode == 1 ? 0 : 1) << mode;
        // The second vertex is drawn at (600, 500). Six pixels beside it still pick it, whether
        // the line is closed or not.
        EXPECT_EQ(line->HitTest(606, 500, View(10), m_edit), 1) << mode;
        EXPECT_EQ(m_edit.iDragMode, 2) << "the second vertex";
    }
}

TEST_F(PolygonalLine, NanVerticesGoAtTheLimitsCheck) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto line = Line(1, {{0, 0, 0}, {nan, 1, 0}, {3, 3, 0}});
    // The NaN vertex survives decoding and is dropped here. The third vertex moves up to index 1,
    // so its 3 ft are what is read there.
    line->IsInsideLimits(nullptr, 1);
    ASSERT_EQ(line->vVertices.size(), 2u);
    EXPECT_NEAR(line->vVertices[1].x, 3 / kFeetPerMetre, 1e-12);
}

struct SubstitutionCase {
    const char* name;
    std::vector<Point3D> feet;
    int type;  ///< 0: no element
    std::vector<double> parameters;
};

TEST_F(PolygonalLine, SubstitutesRodsAndConductorsByItsHeights) {
    // Stored heights are negative below ground, while rods and flat conductors take positive
    // depths: a line from z = -2 to z = -12 becomes a rod at depth 2 with length 10. A flat line
    // above ground has no depth to take over and gets 1.5 ft. Three vertices with 0.05 ft of slope
    // are neither flat nor a single slant, so nothing is made.
    const SubstitutionCase cases[] = {
        {"vertical below ground: a rod", {{3, 4, -2}, {3, 4, -12}}, 3, {3, 4, 2, 10, 1}},
        {"sloping below ground: a slant conductor", {{0, 0, -1}, {5, 0, -6}}, 10, {0, 0, -1, 5, 0, -6}},
        {"flat at -1 ft", {{0, 0, -1}, {10, 0, -1}, {10, 10, -1}}, 11, {3, 1, 0, 0, 10, 0, 10, 10}},
        {"flat at +2 ft", {{0, 0, 2}, {10, 0, 2}, {10, 10, 2}}, 11, {3, 1.5, 0, 0, 10, 0, 10, 10}},
        {"0.05 ft of slope", {{0, 0, -1}, {10, 0, -1.05}, {10, 10, -1}}, 0, {}},
        {"one vertex", {{0, 0, -1}}, 0, {}},
    };
    for (const SubstitutionCase& c : cases) {
        auto line = Line(1, c.feet);
        // The caller owns the new element; a null result means that the line fits none of the
        // forms.
        std::unique_ptr<Electrode> made = line->SubstituteBuriedConductor();
        if (c.type == 0) {
            EXPECT_EQ(made, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->iType, c.type) << c.name;
        // The sizes must agree before the loop indexes both arrays.
        ASSERT_EQ(made->vParameters.size(), c.parameters.size()) << c.name;
        for (std::size_t i = 0; i < c.parameters.size(); ++i)
            EXPECT_NEAR(made->vParameters[i], c.parameters[i], 1e-9) << c.name << " " << i;
    }
}

TEST_F(PolygonalLine, ShortLineBecomesACircleWhicheverWayItWasDrawn) {
    // 10 ft along a diagonal: 7.07 ft in x and y, so within 9 ft both ways.
    const double d = 10 / std::sqrt(2.0);
    // With the negative sign the second vertex lies left of and below the first, so the extents
    // have to be compared without their sign.
    for (const double sign : {1.0, -1.0}) {
        auto line = Line(1, {{0, 0, 0}, {sign * d, sign * d, 0}});
        EXPECT_EQ(line->ConvertShortLineToCircle(), 0) << sign;
        // A return of 0 means converted. The eighth vertex repeats the first, so seven points of
        // the circle are distinct.
        ASSERT_EQ(line->vVertices.size(), 8u) << sign;
        const Point3D centre(sign * d / 2 / kFeetPerMetre, sign * d / 2 / kFeetPerMetre, 0);
        // The circle sits on the middle of the drawn line, with a radius of 2.5 ft for the 10 ft
        // line.
        for (const Point3D& v : line->vVertices)
            EXPECT_NEAR(v.Distance(centre), 2.5 / kFeetPerMetre, 1e-9);
        EXPECT_NEAR(line->vVertices[7].Distance(line->vVertices[0]), 0, 1e-9);
    }
    // 20 ft along x: too long in x, whichever way.
    for (const double sign : {1.0, -1.0}) {
        auto line = Line(1, {{0, 0, 0}, {sign * 20, 0, 0}});
        // A return of 1 leaves the line and its two vertices as they were.
        EXPECT_EQ(line->ConvertShortLineToCircle(), 1) << sign;
        EXPECT_EQ(line->vVertices.size(), 2u) << sign;
    }
}

}  // namespace
}  // namespace elementtest
