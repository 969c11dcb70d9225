// The extruded polygon: its record and defaults, a short record, the foundation's re-bar, the
// turned solid, mass properties, bill of materials, substitutions, DXF and a drawing that leaves
// the stored outline alone.

#include "elements/grd_prism.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "elements/lsashielditem.h"
#include "elements/materialitem.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "geometry/linecrossings.h"
#include "platform/testing/recordingdc.h"
#include "render/viewtransform.h"
#include "solver/ccondseg.h"
#include "solver/segmenttable.h"
#include "tests/elements/conductorfixture.h"

namespace elementtest {
namespace {

constexpr double kFoot = 0.3048;
using P = GRD_Prism::Param;
using ::testing::DoubleNear;
using ::testing::Pointwise;

// This fixture's own Make hides the template of the same name in ConductorTest. A test that wants
// a prism with its constructed defaults therefore calls the base version by its full name.
class Prism : public ConductorTest {
protected:
    /// A prism on the outline (metres) at base z, rising by h (metres).
    std::unique_ptr<GRD_Prism> Make(const std::vector<Point3D>& outline, double z, double h) {
        auto prism = ConductorTest::Make<GRD_Prism>();
        std::vector<Point3D> vertices;
        // The z of the outline points is dropped and replaced by the base height, so outlines can
        // be written with z = 0 wherever the prism stands.
        for (const Point3D& v : outline)
            vertices.emplace_back(v.x, v.y, z);
        prism->SetVertices(vertices);
        prism->dHeight = h;
        // The round trip through the record leaves parameters and geometry agreeing. The tests
        // that turn the solid and then rely on the turn repeat these two calls.
        prism->GeometryToParameters();
        prism->ParametersToGeometry();
        return prism;
    }
    // Other tests rely on this corner order. The fourth vertex is (w, 0), which the insertion test
    // starts from, and the expected substitute records list the corners in the same sequence.
    static std::vector<Point3D> Rectangle(double w, double d) {
        return {{0, 0, 0}, {0, d, 0}, {w, d, 0}, {w, 0, 0}};
    }
};

TEST_F(Prism, DefaultsAndRecordLayout) {
    auto prism = ConductorTest::Make<GRD_Prism>();
    EXPECT_EQ(prism->iType, 16);
    EXPECT_EQ(prism->sCode, "EXT_POL");
    EXPECT_EQ(prism->sGroup, "MAIN-GND");
    EXPECT_EQ(prism->vParameters,
              (std::vector<double>{1, -1.5, 2.0, 8421504, 0, 0, 0, 0, 0, 1, 0, 2, 0, 100.0, 0, 0}));
    EXPECT_EQ(prism->SubstitutePolygonalLine(), nullptr) << "one vertex";
    std::vector<MaterialItem> items;
    EXPECT_EQ(prism->GetMaterials(items), 0) << "no foundation";
}

struct RecordCase {
    const char* name;
    std::vector<double> parameters;
    int consistent;
};

// Two vertices need 4 + 2 * 2 = 8 values before the ten trailing ones, 18 in all. A count of 9
// would need 22 for the leading values and vertices alone, and a count of 1 needs 6 where three
// are stored. Leaving off the last two trailing values is still accepted; a negative count is not.
const RecordCase kRecords[] = {
    {"two vertices", {2, -1, 2, 0, 0, 0, 5, 5, 0, 0, 0, 1, 0, 2, 0, 100, 0, 0}, 1},
    {"count promises more than stored", {9, -1, 2, 0, 0, 0, 5, 5, 0, 0, 0, 1, 0, 2, 0, 100, 0, 0}, 0},
    {"no vertex stored", {1, -1, 2}, 0},
    {"an older record without the last flags", {2, -1, 2, 0, 0, 0, 5, 5, 0, 0, 0, 1, 0, 2, 0, 100}, 1},
    {"negative count", {-4, -1, 2, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 100, 0, 0}, 0},
};

TEST_F(Prism, RecordCountsAreCheckedBeforeUse) {
    for (const RecordCase& c : kRecords) {
        auto prism = ConductorTest::Make<GRD_Prism>();
        prism->vParameters = c.parameters;
        EXPECT_EQ(prism->HasConsistentParameters(16), c.consistent) << c.name;
        prism->ParametersToGeometry();  // never reads past the values, whatever the count says
    }
}

TEST_F(Prism, ThreeZeroAnglesSwitchTheRotationOff) {
    auto prism = Make(Rectangle(4, 2), -1, 2);
    auto& p = prism->vParameters;
    // Index 18: four leading values, x and y of four vertices, then the six values before the
    // flag. The position moves by two with each vertex more or less.
    p[4 + 2 * 4 + 6] = 1;  // the rotation flag
    prism->ParametersToGeometry();
    EXPECT_EQ(prism->bRotated, 0);
}

struct AngleCase {
    double start;
    double turn;
    double expected;
};

// The angle is kept between -180 and 180 degrees, while Rotate takes radians. 170 + 20 = 190
// becomes -170, and -170 - 20 = -190 becomes 170; 70 needs no wrap.
TEST_F(Prism, ZStepAnglesWrapIntoHalfTurns) {
    const AngleCase cases[] = {{170, 20, -170}, {-170, -20, 170}, {30, 40, 70}};
    for (const AngleCase& c : cases) {
        auto prism = Make(Rectangle(4, 2), -1, 2);
        prism->bRotated = 1;
        prism->iRotAxis = {0, 1, 2};
        prism->dRotAngle = {0, 0, c.start};
        prism->Rotate(0, 0, 0, c.turn * std::acos(-1.0) / 180);
        EXPECT_NEAR(prism->dRotAngle[2], c.expected, 1e-9) << c.start << " + " << c.turn;
        prism->ResetSurfaceModel();
        EXPECT_EQ(prism->bRotated, 0);
        EXPECT_EQ(prism->dRotAngle[2], 0);
        EXPECT_EQ(prism->iRotAxis[2], 2);
    }
}

TEST_F(Prism, TurnedSolidMapsThereAndBackAboutItsCentre) {
    auto prism = Make(Rectangle(4, 2), -1, 2);
    prism->bRotated = 1;
    prism->iRotAxis = {0, 1, 2};
    prism->dRotAngle = {90, 0, 0};
    prism->GeometryToParameters();
    prism->ParametersToGeometry();
    // 90 degrees about x through the centre (2, 1, -1): the top of the centre goes to -y.
    const Point3D top = prism->ModelToDisplay({2, 1, 1});
    // The point lies 2 m above the centre, an offset of (0, 0, 2). The quarter turn makes it (0,
    // -2, 0), which added to (2, 1, -1) gives (2, -1, -1).
    EXPECT_NEAR(top.x, 2, 1e-12);
    EXPECT_NEAR(top.y, -1, 1e-12);
    EXPECT_NEAR(top.z, -1, 1e-12);
    const Point3D back = prism->DisplayToModel(top);
    EXPECT_NEAR(back.z, 1, 1e-12);
    // Mirroring moves the centre along: the solid turns about its new middle.
    prism->Transform(10, 0, 0, 1);
    // Reflection in x = 10 sends the centre from 2 to 2 * 10 - 2 = 18.
    EXPECT_NEAR(prism->ptCentre.x, 18, 1e-12);
    prism->SetDepth(3);
    // Depth counts downwards, so a depth of 3 gives z = -3. The centre lies in the base of the
    // prism, not at half its height.
    EXPECT_NEAR(prism->ptCentre.z, -3, 1e-12);
}

struct Bar {
    double y;
};

// A prism of iLsaType 2 gives one item at the height of its top. When it is longer than high, the
// item is a line of two points through the middle of the shorter side; when it is higher than
// long, or square, it is a single point in the middle. An empty expected list means no item.
TEST_F(Prism, ShieldingItemIsARidgeAlongTheLongerSideOrAMast) {
    const struct {
        const char* name;
        std::vector<Point3D> outline;
        double z, h;
        int lsaType;
        std::vector<Point3D> expected;
    } cases[] = {
        {"long and low: ridge along x", Rectangle(20, 4), 0, 6, 2, {{0, 2, 6}, {20, 2, 6}}},
        {"deep and low: ridge along y", Rectangle(4, 20), 0, 6, 2, {{2, 0, 6}, {2, 20, 6}}},
        {"taller than long: mast", Rectangle(20, 4), 0, 25, 2, {{10, 2, 25}}},
        {"square: mast", Rectangle(5, 5), 0, 2, 2, {{2.5, 2.5, 2}}},
        {"top below ground: nothing", Rectangle(20, 4), -3, 2, 2, {}},
        {"not a shielding item: nothing", Rectangle(20, 4), 0, 6, 1, {}},
    };
    for (const auto& c : cases) {
        auto prism = Make(c.outline, c.z, c.h);
        prism->iLsaType = c.lsaType;
        std::vector<std::unique_ptr<LsaShieldItem>> items;
        EXPECT_EQ(prism->GetLsaGeometry(items), c.expected.empty() ? 0 : 1) << c.name;
        ASSERT_EQ(items.size(), c.expected.empty() ? 0u : 1u) << c.name;
        if (items.empty())
            continue;
        ASSERT_EQ(items[0]->points.size(), c.expected.size()) << c.name;
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            EXPECT_NEAR(items[0]->points[k].x, c.expected[k].x, 1e-9) << c.name;
            EXPECT_NEAR(items[0]->points[k].y, c.expected[k].y, 1e-9) << c.name;
            EXPECT_NEAR(items[0]->points[k].z, c.expected[k].z, 1e-9) << c.name;
        }
    }
}

TEST_F(Prism, FootingReBarIsTheUpperRingAndBarsAlongX) {
    // 10 m x 4 m at -1 m, 0.5 m high: zHigh -0.5, zLow -1; 0.5 is under a tenth of 14 m, so one
    // ring; spacing 1 m gives 11 columns over 5 rows: bars along x at y = 0.8, 1.6, 2.4, 3.2.
    auto footing = Make(Rectangle(10, 4), -1.0, 0.5);
    // The re-bar depends on these flags: the building test below clears bGroundingModel alone and
    // gets no segments.
    footing->bGroundingModel = footing->bFoundation = 1;
    SegmentTable segments;
    ASSERT_EQ(footing->Segment(segments, 0, 0), 1);
    // Four sides of the ring and four bars. Five rows leave four lines inside the outline, 4 / 5 =
    // 0.8 m apart, and the ring comes first in the table.
    ASSERT_EQ(segments.Count(), 8);
    for (int i = 0; i < segments.Count(); ++i) {
        EXPECT_NEAR(segments[i].ptEnd1.z, -0.5, 1e-12);
        EXPECT_NEAR(segments[i].ptEnd2.z, -0.5, 1e-12);
    }
    for (int g = 1; g <= 4; ++g) {
        const auto& bar = segments[3 + g];
        EXPECT_NEAR(bar.ptEnd1.y, 0.8 * g, 1e-12);
        EXPECT_NEAR(bar.ptEnd2.y, 0.8 * g, 1e-12);
        EXPECT_NEAR(std::fabs(bar.ptEnd2.x - bar.ptEnd1.x), 10, 1e-12);
    }
    EXPECT_EQ(footing->sCondName, "HS");
}

TEST_F(Prism, PrismAboveGroundGetsItsReBarAtOneAndAHalfFeet) {
    // Base at 0, 3 m high: both rings at -0.4572 m (one ring), bars 0.9144 m apart.
    auto building = Make(Rectangle(3, 2), 0.0, 3.0);
    building->bGroundingModel = building->bFoundation = 1;
    SegmentTable segments;
    // 3 / 0.9144 + 1 is 4.28 and 2 / 0.9144 + 1 is 3.19, cut down to 4 and 3. Three rows leave two
    // inner lines, so the table has four ring sides and two bars.
    ASSERT_EQ(building->Segment(segments, 0, 0), 1);
    // cols int(3/0.9144+1) = 4 > rows int(2/0.9144+1) = 3: two bars along x.
    ASSERT_EQ(segments.Count(), 4 + 2);
    for (int i = 0; i < segments.Count(); ++i)
        EXPECT_NEAR(segments[i].ptEnd1.z, -0.4572, 1e-12);
    SegmentTable none;
    building->bGroundingModel = 0;
    building->Segment(none, 0, 0);
    EXPECT_EQ(none.Count(), 0) << "not a foundation";
}

TEST(LineCrossings, ConcaveOutlineIsCutIntoItsInsidePieces) {
    // A U open upwards: the line y = 3 crosses four times; the middle gap is outside.
    const std::vector<Point3D> u{{0, 0, 0}, {0, 4, 0}, {1, 4, 0}, {1, 1, 0},
                                 {3, 1, 0}, {3, 4, 0}, {4, 4, 0}, {4, 0, 0}};
    // With false the second argument is a y and the pieces are ranges of x. The crossings at 0, 1,
    // 3 and 4 pair up in order, so the gap from 1 to 3 is left out.
    const auto pieces = InsidePieces(u, 3, false);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], (std::pair<double, double>{0, 1}));
    EXPECT_EQ(pieces[1], (std::pair<double, double>{3, 4}));
    // With true the line is x = 2, between the arms of the U. It passes through the bottom bar
    // alone, which runs from y = 0 to y = 1.
    EXPECT_EQ(InsidePieces(u, 2, true).size(), 1u);
    EXPECT_EQ(InsidePieces(u, 2, true)[0], (std::pair<double, double>{0, 1}));
}

TEST_F(Prism, MassPropertiesOfATenMetreSquare) {
    auto square = Make(Rectangle(10, 10), -1, 2);
    square->dMass = 100;
    square->ComputeMassProperties();
    // 11 x 11 cells of 10/11 m, all inside; the centroid is the middle.
    const double cell = 10.0 / 11;
    double s = 0;
    for (int i = 0; i < 11; ++i)
        s += 11 * std::pow((i + 0.5) * cell - 5, 2);
    // Parallel axis theorem: each of the 121 cells has mass 100 / 121 and adds its own cell * cell
    // / 12 to its squared distance from the middle. The result is 833.33, the same as 100 * 10 *
    // 10 / 12 for a solid plate.
    const double i0 = (121.0 / 12 * cell * cell + s) * 100 / 121;
    EXPECT_TRUE(square->mass.hasCentroid);
    // The centroid is measured from the prism's centre in the base: the outline's middle is at (5,
    // 5) and the base at -1, yet (0, 0, 1) is expected.
    EXPECT_NEAR(square->mass.centroid.x, 0, 1e-12);
    EXPECT_NEAR(square->mass.centroid.y, 0, 1e-12);
    EXPECT_NEAR(square->mass.centroid.z, 1, 1e-12) << "half the height above the base";
    EXPECT_NEAR(square->mass.izz, 2 * i0, 1e-9);
    EXPECT_NEAR(square->mass.ixx, i0 + 100 * 4 / 12.0, 1e-9);
    EXPECT_NEAR(square->GetVolume(), (10 - cell / 2) * 2, 1e-12);
    // A flat outline has no cell inside: no centroid, no moments, no division by zero.
    auto flat = Make({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, 0, 1);
    flat->ComputeMassProperties();
    EXPECT_FALSE(flat->mass.hasCentroid);
    EXPECT_EQ(flat->mass.izz, 0);
}

TEST_F(Prism, ConcreteAndSubstitutions) {
    auto footing = Make(Rectangle(10, 4), -1.0, 0.5);
    footing->bFoundation = 1;
    std::vector<MaterialItem> items;
    g_EnglishUnits = 0;
    ASSERT_EQ(footing->GetMaterials(items), 1);
    EXPECT_EQ(items[0].sDescription, "Concrete");
    EXPECT_NEAR(items[0].dQuantity, 20, 1e-9);
    EXPECT_EQ(items[0].sUnit, "Cubic Meters");
    g_EnglishUnits = 1;
    // The same vector goes in again and items[0] is expected to carry the new unit, so the call
    // replaces the earlier entry instead of adding behind it.
    ASSERT_EQ(footing->GetMaterials(items), 1);
    EXPECT_NEAR(items[0].dQuantity, 20 * 35.31466672148848, 1e-9);
    EXPECT_EQ(items[0].sUnit, "cubic feet");

    const double w = 10 / kFoot, d = 4 / kFoot;
    auto line = footing->SubstitutePolygonalLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->iType, 26);
    EXPECT_THAT(line->vParameters,
                Pointwise(DoubleNear(1e-9),
                          std::vector<double>{1, 1, 1, -1, -1, -2, 4, 0, 0, 0, 0, d, 0, w, d, 0, w, 0, 0}));
    auto ring = footing->SubstituteBuriedConductor();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->iType, ElementType::kPolylineConductor);
    // The count is 5 for four corners because the first corner is repeated at the end to close the
    // ring. The points are x, y pairs in feet.
    EXPECT_THAT(ring->vParameters,
                Pointwise(DoubleNear(1e-9), std::vector<double>{5, 1.5, 0, 0, 0, d, w, d, w, 0, 0, 0}));
    footing->bRotated = 1;
    footing->dRotAngle[0] = 10;
    EXPECT_EQ(footing->SubstitutePolygonalLine(), nullptr) << "turned";
}

struct ViewCase {
    const char* name;
    int projection;
    bool rotated;
    std::size_t lines;    // base, top and verticals
    std::size_t hatched;  // filled plans
};

// Four base edges, four top edges and four verticals make 12 lines in these views. In the unturned
// plan the verticals shrink to points and are still drawn.
const ViewCase kViews[] = {
    {"plan", 1, false, 12, 1},
    {"side view: no hatch", 2, false, 12, 0},
    {"turned", 1, true, 12, 1},
};

TEST_F(Prism, DrawnAsBaseTopAndVerticalEdges) {
    for (const ViewCase& c : kViews) {
        auto prism = Make(Rectangle(4, 2), -1, 2);
        if (c.rotated) {
            prism->bRotated = 1;
            prism->dRotAngle = {0, 0, 30};
            prism->GeometryToParameters();
            prism->ParametersToGeometry();
        }
        platform::testing::RecordingDc dc;
        const ViewTransform view = View(10, c.projection);
        prism->Draw2DSolid(dc, view);
        prism->Draw2D(dc, view);
        EXPECT_EQ(dc.Forms("Polygon").size(), c.hatched) << c.name;
        EXPECT_EQ(dc.Forms("LineTo").size(), c.lines) << c.name;
    }
}

TEST_F(Prism, InsertVertexClosesTheOutlineAfterTheLast) {
    auto prism = Make(Rectangle(4, 2), -1, 2);
    // iDragMode numbers the vertices from 1. After the last one, the new point is the middle of
    // (4, 0) and (0, 0), and it is stored at index 0, moving the others up by one.
    prism->iDragMode = 4;  // the last vertex (4, 0)
    prism->InsertVertex();
    ASSERT_EQ(prism->vVertices.size(), 5u);
    EXPECT_NEAR(prism->vVertices[0].x, 2, 1e-12) << "between the last and the first";
    EXPECT_NEAR(prism->vVertices[0].y, 0, 1e-12);
    // The list now begins (2, 0), (0, 0), (0, 2), so vertex 2 is (0, 0) and the new point (0, 1)
    // lands behind it at index 2.
    prism->iDragMode = 2;
    prism->InsertVertex();
    EXPECT_NEAR(prism->vVertices[2].x, 0, 1e-12);
    EXPECT_NEAR(prism->vVertices[2].y, 1, 1e-12) << "between the current vertex and the next";
}

}  // namespace
}  // namespace elementtest

namespace elementtest {
namespace {

TEST(PrismForm, KeepsItsContract) {
    using forms::ItemKind;
    forms::testing::FormContract c("Devices/M139/GRD_Prism.DFE");
    c.HasRange(ItemKind::EditBox, 0, 8, "name, angles, elevation, height, groups, mass")
        .HasRange(ItemKind::TextBox, 0, 3, "unit and the three moments")
        .HasRange(ItemKind::Button, 0, 9, "rows, rotation, axes, flags, colour, layer")
        .HasRange(ItemKind::Button, 11, 12, "translucent, mass properties")
        .Has(ItemKind::Button, 1)
        .Type(CxButton::kCheckBox)
        .HasRange(ItemKind::Button, 6, 7)
        .Type(CxButton::kCheckBox)
        .Has(ItemKind::Table, 0, "outline")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(c.Check(), "");
    forms::testing::FormContract vertex("Devices/M139/GRD_COORD2.DFE");
    vertex.HasRange(ItemKind::EditBox, 0, 1, "x, y").HasOkButton();
    EXPECT_EQ(vertex.Check(), "");
}

TEST_F(Prism, FormShowsMassPropertiesAndStoresWhatIsEntered) {
    auto square = Make(Rectangle(10, 10), -1, 2);
    g_EnglishUnits = 0;
    m_forms->steps.push_back([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "(meters)");
        EXPECT_EQ(form.Table(0)->m_columnHeads[0], "X (meters)");
        EXPECT_EQ(form.EditBox(5)->GetText(), "2.000");
        EXPECT_EQ(form.TextBox(3)->m_text, "1666.7") << "Izz of the 11 x 11 cells";
        EXPECT_EQ(form.EditBox(1)->m_enabled, 0) << "angles wait for the rotation box";
        // Rows count from 0. Repeating the fourth row gives five vertices and removing the first
        // leaves four, the number checked after the form closes.
        form.Table(0)->SelectRow(3);
        form.Button(0)->m_onClick(&form, form.m_owner);  // row 4 twice
        form.Table(0)->SelectRow(0);
        form.Button(2)->m_onClick(&form, form.m_owner);  // row 1 goes
        form.Button(1)->SetCheck(1);
        form.Button(1)->m_onClick(&form, form.m_owner);
        EXPECT_EQ(form.EditBox(1)->m_enabled, 1);
        form.EditBox(3)->SetText("30");
        form.Button(5)->m_onClick(&form, form.m_owner);  // third axis Z -> X
        form.Button(7)->SetCheck(1);
        form.EditBox(8)->SetText("250");
        return 1;
    });
    ASSERT_EQ(square->Properties(), 1);
    EXPECT_EQ(square->vVertices.size(), 4u);
    EXPECT_EQ(square->bRotated, 1);
    EXPECT_EQ(square->dRotAngle[2], 30);
    EXPECT_EQ(square->iRotAxis[2], 0);
    EXPECT_EQ(square->bFoundation, 1);
    EXPECT_EQ(square->bGroundingModel, 1);
    EXPECT_EQ(square->dMass, 250);
    EXPECT_NEAR(square->vParameters[P::kElevation], -1 / kFoot, 1e-9);
}

TEST_F(Prism, FormCancelAfterAMassUpdatePutsThePrismBack) {
    auto square = Make(Rectangle(10, 10), -1, 2);
    const std::vector<double> before = square->vParameters;
    m_forms->steps.push_back([](CxDialog& form) {
        form.EditBox(5)->SetText("99");
        form.Table(0)->SelectRow(0);
        form.Button(2)->m_onClick(&form, form.m_owner);
        // The update runs on the edited entries, a height of 99 and three vertices, so whatever it
        // writes into the prism has to be undone by the cancel.
        form.Button(12)->m_onClick(&form, form.m_owner);
        return 2;
    });
    EXPECT_EQ(square->Properties(), 0);
    EXPECT_EQ(square->vParameters, before);
    EXPECT_EQ(square->vVertices.size(), 4u);
    EXPECT_NEAR(square->dHeight, 2, 1e-12);
}

}  // namespace
}  // namespace elementtest
