// The rectangular and the non-uniform ground mats.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/lengthunits.h"
#include "elements/grd_ge01.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge06.h"
#include "elements/materialitem.h"
#include "platform/testing/recordingdc.h"
#include "solver/ccondseg.h"
#include "tests/elements/conductorfixture.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using elementtest::ConductorTest;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pointwise;

constexpr double kPi = std::numbers::pi;
constexpr double kFoot = 0.3048;

class GroundMats : public ConductorTest {
protected:
    /// A rectangular mat from its parameters.
    std::unique_ptr<GRD_GE01> Mat(std::vector<double> parameters) {
        auto mat = Make<GRD_GE01>();
        mat->vParameters = std::move(parameters);
        mat->ParametersToGeometry();
        return mat;
    }
    /// The spacings (feet) between consecutive values.
    static std::vector<double> Spacings(const std::vector<double>& positions) {
        std::vector<double> spacings;
        for (std::size_t i = 1; i < positions.size(); ++i)
            spacings.push_back(std::round((positions[i] - positions[i - 1]) / kFoot * 1e6) / 1e6);
        return spacings;
    }
};

TEST_F(GroundMats, DefaultRectangularMat) {
    // 120 ft x 80 ft: 3 meshes of 40 ft along x, 2 along y; 7 mesh lines and 680 feet of conductor.
    auto mat = Make<GRD_GE01>();
    EXPECT_EQ(mat->sName, "Rectangular Ground Mat");
    EXPECT_EQ(mat->vParameters, (std::vector<double>{0, 0, 40, 40, 1.5, 3, 2, 0}));
    EXPECT_EQ(mat->iPickPriority, 1);
    const auto lines = mat->MeshLines();
    ASSERT_EQ(lines.size(), 7u);
    // The first family runs at own x = -a ... +a from own y = +b to -b, then the second at own
    // y = -b ... +b from own x = +a to -a.
    const double xs[] = {-60, -20, 20, 60};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(lines[i].first.x, xs[i] * kFoot, 1e-9) << i;
        EXPECT_NEAR(lines[i].first.y, 40 * kFoot, 1e-9) << i;
        EXPECT_NEAR(lines[i].second.y, -40 * kFoot, 1e-9) << i;
    }
    const double ys[] = {-40, 0, 40};
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(lines[4 + j].first.y, ys[j] * kFoot, 1e-9) << j;
        EXPECT_NEAR(lines[4 + j].first.x, 60 * kFoot, 1e-9) << j;
        EXPECT_NEAR(lines[4 + j].second.x, -60 * kFoot, 1e-9) << j;
    }
    std::vector<MaterialItem> items;
    mat->GetMaterials(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].dQuantity, 680, 1e-9);

    std::vector<std::unique_ptr<Electrode>> pieces;
    mat->iGndLayer = 4;
    ASSERT_EQ(mat->Explode(nullptr), 1);
    ASSERT_EQ(mat->Explode(&pieces), 1);
    ASSERT_EQ(pieces.size(), 7u);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        auto* c = static_cast<GRD_GE02*>(pieces[i].get());
        EXPECT_NEAR(c->PlanLength() / kFoot, i < 4 ? 80 : 120, 1e-9) << i;
        EXPECT_EQ(c->iGndLayer, 4);
        EXPECT_EQ(c->sCondSize, "4/0");
        EXPECT_NEAR(c->GetDepth(), 1.5 * kFoot, 1e-12);
    }
}

struct SegmentationCase {
    const char* name;
    std::vector<double> parameters;
    int linesAlongY;  // first family: lines of constant own x
    int linesAlongX;
};

TEST_F(GroundMats, SegmentationMergesMeshesAgainstTheTargetSpacing) {
    // Target l = 1.5 x depth within 0.1 .. 2 m. Along own x meshes narrower than l are merged;
    // along own y only a mat whose half width b is below l is.
    constexpr double kMetre = 1 / kFoot;
    const SegmentationCase cases[] = {
        {"40 ft meshes at 1.5 ft: target 0.6858 m, every line", {0, 0, 40, 40, 1.5, 3, 2, 0}, 4, 3},
        {"1 ft meshes at 10 m deep: target 2 m, b = 3.048 m keeps y",
         {0, 0, 1, 1, 10 * kMetre, 20, 20, 0},
         4,
         21},
        {"2 m wide (b = 1 m), 1.5 m deep: target 2 m", {0, 0, 10, kMetre, 1.5 * kMetre, 4, 2, 0}, 5, 2},
        {"21 one-metre meshes along y, b = 10.5 m, 1.5 m deep",
         {0, 0, 20, kMetre, 1.5 * kMetre, 6, 21, 0},
         7,
         22},
        {"21 one-metre meshes along x, a = 10.5 m, 1.5 m deep",
         {0, 0, kMetre, 20, 1.5 * kMetre, 21, 6, 0},
         11,
         7},
        {"3 one-metre meshes along y, b = 1.5 m, 1.5 m deep",
         {0, 0, 20, kMetre, 1.5 * kMetre, 6, 3, 0},
         7,
         2},
    };
    for (const SegmentationCase& k : cases) {
        auto mat = Mat(k.parameters);
        SegmentTable segments;
        ASSERT_EQ(mat->Segment(segments, 1, 0), 1) << k.name;
        EXPECT_EQ(segments.Count(), k.linesAlongY + k.linesAlongX) << k.name;
    }
}

TEST_F(GroundMats, DetailReductionCoarsensMeshesBelowTheSpacing) {
    // The default mat: 36.576 m x 24.384 m in meshes of 12.192 m; its extent always stays.
    struct Case {
        const char* name;
        double spacing;
        int result;
        double spacingXFeet;
        double spacingYFeet;
    };
    const Case cases[] = {
        {"no spacing: unchanged", 0, 1, 40, 40},
        {"meshes wider than the spacing: unchanged", 10, 1, 40, 40},
        {"15 m: 2 meshes along x, 1 along y", 15, 1, 60, 80},
        {"wider than the mat: one mesh each way", 100, 1, 120, 80},
    };
    for (const Case& k : cases) {
        auto mat = Make<GRD_GE01>();
        EXPECT_EQ(mat->ReduceDetail(k.spacing), k.result) << k.name;
        EXPECT_NEAR(mat->vParameters[2], k.spacingXFeet, 1e-9) << k.name;
        EXPECT_NEAR(mat->vParameters[3], k.spacingYFeet, 1e-9) << k.name;
        EXPECT_NEAR(mat->vParameters[2] * mat->vParameters[5], 120, 1e-9) << k.name;
        EXPECT_NEAR(mat->vParameters[3] * mat->vParameters[6], 80, 1e-9) << k.name;
    }
    auto empty = Mat({0, 0, 40, 40, 1.5, 0, 2, 0});
    EXPECT_EQ(empty->ReduceDetail(15), 0) << "a mat without meshes along x";
}

TEST_F(GroundMats, DataCheckLeavesATooFineMatOutWithoutAWarning) {
    UseTestLibrary({{"HALF", 0.5}});
    struct Case {
        const char* name;
        double spacing;
        int meshesX;
        int meshesY;
        bool passes;
        std::size_t segments;  // those of a mat that passes
    };
    // Three diameters of half an inch are 0.125 foot; the test is strictly greater. A family
    // without meshes counts as one mesh of its stored spacing, so its mat hands over one line
    // per mesh edge: (meshes along x + 1) + (meshes along y + 1).
    const Case cases[] = {
        {"0.1 ft meshes", 0.1, 3, 2, false, 0},
        {"0.125 ft meshes", 0.125, 3, 2, true, 0},
        {"no meshes along x", 40, 0, 2, true, 2 + 3},
        {"no meshes along y", 40, 3, 0, true, 4 + 2},
    };
    for (const Case& k : cases) {
        auto mat = Mat(
            {0, 0, k.spacing, 40, 1.5, static_cast<double>(k.meshesX), static_cast<double>(k.meshesY), 0});
        mat->sCondName = "TESTCU";
        mat->sCondSize = "HALF";
        const std::vector<double> before = mat->vParameters;
        const bool passes = k.passes;
        SolverState(*m_host.solver).sWarnings.clear();
        int remove = 5;
        EXPECT_EQ(mat->Check(remove), 1) << k.name;
        EXPECT_EQ(remove, passes ? 0 : 1) << k.name << ": a too fine mat is left out of the analysis";
        // A warning would end the segmentation of the whole model.
        EXPECT_EQ(SolverState(*m_host.solver).sWarnings, "") << k.name;
        SegmentTable segments;
        EXPECT_EQ(mat->Segment(segments, 0, 0), passes ? 1 : 0) << k.name;
        EXPECT_EQ(segments.Count() > 0, passes) << k.name;
        if (k.segments > 0)
            EXPECT_EQ(static_cast<std::size_t>(segments.Count()), k.segments) << k.name;
        EXPECT_THAT(mat->vParameters, Pointwise(DoubleNear(1e-9), before))
            << k.name << ": counts below 1 are not raised in the element";
    }
}

TEST_F(GroundMats, DraggingACornerKeepsTheOppositeOne) {
    auto mat = Make<GRD_GE01>();
    const Point3D corner1 = mat->ptCorners[0];
    m_edit.iDragMode = 3;
    mat->BeginDrag(m_edit, mat->ptCorners[2].x, mat->ptCorners[2].y, 0);
    mat->DragTo(m_edit, m_view, mat->ptCorners[2].x - 30 * kFoot, mat->ptCorners[2].y, 0, 0);
    EXPECT_NEAR(mat->ptCorners[0].x, corner1.x, 1e-9);
    EXPECT_NEAR(mat->ptCorners[0].y, corner1.y, 1e-9);
    mat->GeometryToParameters();
    EXPECT_EQ(mat->vParameters[5], 3) << "the counts stay";
    EXPECT_NEAR(mat->vParameters[2], 50, 1e-9) << "the spacing follows: 150 ft over 3 meshes";

    // A turned mat keeps the corners where the drag left them.
    g_Snapping = 1;
    auto turned = Mat({0, 0, 40, 40, 1.5, 3, 2, 30});
    m_edit.iDragMode = 0;
    turned->BeginDrag(m_edit, 0, 0, 0);
    turned->DragTo(m_edit, m_view, 0.123, 0.456, 0, 0);
    const Point3D moved = turned->ptCorners[0];
    turned->EndDrag(m_edit, 1, 1, 0);
    EXPECT_EQ(turned->ptCorners[0].x, moved.x);
    auto level = Make<GRD_GE01>();
    m_edit.iDragMode = 0;
    level->BeginDrag(m_edit, 0, 0, 0);
    level->DragTo(m_edit, m_view, 0.123, 0.456, 0, 0);
    level->EndDrag(m_edit, 1, 1, 0);
    EXPECT_EQ(level->ptCentre.x, 0) << "an unturned mat snaps to the grid";

    // Moved up in a side view with a height step: the depth is the rounded corners' one.
    auto raised = Make<GRD_GE01>();
    m_edit.iDragMode = 0;
    raised->BeginDrag(m_edit, 0, 0, 0);
    raised->DragTo(m_edit, m_view, 0, 0, 0.3, 0);
    raised->EndDrag(m_edit, 1, 1, 1);
    EXPECT_EQ(raised->ptCorners[0].z, 0.0);
    EXPECT_EQ(raised->GetDepth(), 0.0);
    raised->GeometryToParameters();
    EXPECT_EQ(raised->vParameters[GRD_GE01::Param::kDepth], 0.0) << "the record keeps the rounded depth";
}

TEST_F(GroundMats, TurnsAndReflections) {
    struct Case {
        const char* name;
        double start, turn, expected;
    };
    const Case cases[] = {
        {"a half turn leaves the mat on itself", 0, 180, 0},
        {"190 degrees are 10", 0, 190, 10},
        {"45 more", 10, 45, 55},
    };
    for (const Case& k : cases) {
        auto mat = Mat({10, 0, 40, 40, 1.5, 3, 2, k.start});
        mat->Rotate(0, 0, 0, k.turn * kPi / 180);
        mat->GeometryToParameters();
        EXPECT_NEAR(mat->vParameters[7], k.expected, 1e-9) << k.name;
    }
    auto mat = Mat({10, 5, 40, 40, 1.5, 3, 2, 30});
    mat->Transform(0, 0, 0, 1);
    mat->GeometryToParameters();
    EXPECT_NEAR(mat->vParameters[7], -30, 1e-9);
    EXPECT_NEAR(mat->vParameters[0], -10, 1e-9);
    EXPECT_NEAR(mat->vParameters[1], 5, 1e-9);

    mat->Scale(0, 0, 0, 2, 1, 1);
    EXPECT_THAT(Messages(),
                ElementsAre("Non-uniform Scaling is Incompatible with Rotated Rectangular Ground Mats"));
    EXPECT_NEAR(mat->vParameters[2], 40, 1e-9);
}

TEST_F(GroundMats, SideViewsShowTheMeshesSeenEndOn) {
    // In the Y-Z view an unturned mat shows its lines of constant own y end-on (3 circles); from a
    // quarter turn on the other family (4 circles).
    struct Case {
        const char* name;
        double angle;
        int projection;
        int circles;
    };
    const Case cases[] = {
        {"Y-Z, unturned", 0, 3, 3}, {"Y-Z, turned 120 degrees", 120, 3, 4}, {"X-Z, unturned", 0, 2, 4}};
    for (const Case& k : cases) {
        auto mat = Mat({0, 0, 40, 40, 1.5, 3, 2, k.angle});
        platform::testing::RecordingDc dc;
        mat->Draw2D(dc, View(1, k.projection));
        EXPECT_EQ(dc.Forms("Ellipse").size(), static_cast<std::size_t>(k.circles)) << k.name;
    }
    auto mat = Make<GRD_GE01>();
    platform::testing::RecordingDc dc;
    mat->Draw2D(dc, View(1));
    EXPECT_EQ(dc.Forms("LineTo").size(), 7u) << "the plan view draws every mesh line";
}

TEST_F(GroundMats, PickingTheRectangularMat) {
    auto mat = Make<GRD_GE01>();
    const ViewTransform view = View(10);  // corner 3 at (-18.288, -12.192) m: pixel (317, 622)
    EXPECT_EQ(mat->HitTest(323, 616, view, m_edit), 1);
    EXPECT_EQ(m_edit.iDragMode, 3);
    m_edit.iDragMode = 9;
    EXPECT_EQ(mat->HitTest(500, 500, view, m_edit), 0) << "inside the mat away from its outline";
    EXPECT_EQ(mat->HitTest(450, 380, view, m_edit), 1) << "on the outline";
    EXPECT_EQ(m_edit.iDragMode, 0);

    Point3D nearest;
    EXPECT_NEAR(mat->DistanceToPoint({20 * kFoot, 1, -0.4572}, nearest, 1), 1.0, 1e-9);
    EXPECT_NEAR(nearest.x, 20 * kFoot, 1e-12) << "a mesh node";
}

TEST_F(GroundMats, DefaultNonUniformMat) {
    auto mat = Make<GRD_GE06>();
    EXPECT_EQ(mat->sName, "Non-Uniform Ground Mat");
    EXPECT_EQ(mat->nParameters, 14);
    std::vector<double> xs;
    for (double x : mat->PositionsX())
        xs.push_back(std::round(x / kFoot * 1e9) / 1e9);
    EXPECT_THAT(xs, ElementsAre(-70, -50, -20, 20, 50, 70));
    std::vector<double> ys;
    for (double y : mat->PositionsY())
        ys.push_back(std::round(y / kFoot * 1e9) / 1e9);
    EXPECT_THAT(ys, ElementsAre(-60, -40, -10, 30, 60));
    std::vector<MaterialItem> items;
    mat->GetMaterials(items);
    EXPECT_NEAR(items[0].dQuantity, 1420, 1e-9) << "6 x 120 + 5 x 140";
    std::vector<ConductorListItem> list;
    mat->GetConductorList(list);
    EXPECT_EQ(list.size(), 11u);
    EXPECT_NEAR(list[0].dLength, 120, 1e-9);
    EXPECT_NEAR(list[10].dLength, 140, 1e-9);
    SegmentTable segments;
    EXPECT_EQ(mat->Segment(segments, 0, 0), 1);
    EXPECT_EQ(segments.Count(), 11);
    EXPECT_NEAR(segments[0].ptEnd1.z, -0.4572, 1e-12);
}

TEST_F(GroundMats, StretchingTheNonUniformMatScalesItsSpacings) {
    auto mat = Make<GRD_GE06>();
    const std::array<Point3D, 4> outline = mat->OutlinePoints();
    m_edit.iDragMode = 3;
    mat->BeginDrag(m_edit, outline[2].x, outline[2].y, 0);
    mat->DragTo(m_edit, m_view, outline[2].x + 14 * kFoot, outline[2].y, 0, 0);
    mat->GeometryToParameters();
    EXPECT_NEAR(mat->vParameters[0], 7, 1e-9) << "the centre moves half the stretch";
    EXPECT_THAT(Spacings(mat->PositionsX()), ElementsAre(22, 33, 44, 33, 22));
}

TEST_F(GroundMats, NonUniformMatTurnsAndMirrors) {
    // The mat turns about a point like any other element and keeps the turn in its record; a
    // mat that is not turned writes the record it always did.
    auto mat = Make<GRD_GE06>();
    mat->Rotate(0, 0, 0, kPi / 2);
    mat->GeometryToParameters();
    ASSERT_EQ(mat->nParameters, 15);
    EXPECT_NEAR(mat->vParameters[14], 90, 1e-9);
    const std::array<Point3D, 4> outline = mat->OutlinePoints();
    EXPECT_NEAR(outline[0].x, 60 * kFoot, 1e-9) << "outline point 1 (-70, -60) turned a quarter";
    EXPECT_NEAR(outline[0].y, -70 * kFoot, 1e-9);
    auto copy = Make<GRD_GE06>();
    copy->vParameters = mat->vParameters;
    copy->ParametersToGeometry();
    EXPECT_NEAR(copy->OutlinePoints()[0].y, -70 * kFoot, 1e-9);
    mat->Rotate(0, 0, 0, -kPi / 2);
    mat->GeometryToParameters();
    EXPECT_EQ(mat->nParameters, 14) << "turned back, the angle goes out of the record";

    // Mirrored across y = 0 the spacings along y run from the other side.
    mat->Transform(0, 0, 0, 2);
    EXPECT_THAT(Spacings(mat->PositionsY()), ElementsAre(30, 40, 30, 20));
    EXPECT_THAT(Spacings(mat->PositionsX()), ElementsAre(20, 30, 40, 30, 20));
    // Mirrored across x = 10 ft the centre moves to 20 ft.
    mat->Transform(10 * kFoot, 0, 0, 1);
    mat->GeometryToParameters();
    EXPECT_NEAR(mat->vParameters[0], 20, 1e-9);

    // A turned mat refuses factors that would shear it.
    mat->Rotate(0, 0, 0, 0.3);
    mat->Scale(0, 0, 0, 2, 1, 1);
    EXPECT_THAT(Messages(),
                ElementsAre("Non-uniform Scaling is Incompatible with Rotated Non-Uniform Ground Mats"));
}

TEST_F(GroundMats, NonUniformMatQueries) {
    auto mat = Make<GRD_GE06>();
    // The Y-Z view shows circles at the four inner y positions and at both corners.
    platform::testing::RecordingDc dc;
    mat->Draw2D(dc, View(1, 3));
    EXPECT_EQ(dc.Forms("Ellipse").size(), 2u + 4u);

    Point3D node;
    mat->DistanceToPoint({0.5, 0.5, 0}, node, 1);
    EXPECT_NEAR(node.z, -0.4572, 1e-12) << "nodes lie at the mat's depth";

    // A segment 0.02 m above the mat's plane crosses nothing; the junction search has no plane
    // test.
    std::vector<Point3D> points;
    const Point3D a(-30, 0, -0.4572 + 0.02);
    const Point3D b(30, 0, -0.4572 + 0.02);
    EXPECT_EQ(mat->IntersectLineX(a, b, points), 0);
    const Point3D c(-30, 0, -0.4572);
    const Point3D d(30, 0, -0.4572);
    EXPECT_EQ(mat->IntersectLineX(c, d, points), 7) << "the last line lies on the outline and counts again";

    auto flat = Make<GRD_GE06>();
    flat->vParameters = {0, 0, 1.5, 2, 1, 0, 0, 10};
    flat->ParametersToGeometry();
    EXPECT_EQ(flat->vSpacingFractionsX, (std::vector<double>{0, 0})) << "spacings summing to nothing stay";
    EXPECT_EQ(flat->PositionsX()[0], flat->PositionsX()[2]);
}

TEST_F(GroundMats, NonUniformMatCheckMessages) {
    UseTestLibrary({{"HALF", 0.5}});
    struct Case {
        const char* name;
        std::vector<double> parameters;
        const char* text;
    };
    const Case cases[] = {
        {"no meshes along x",
         {1, 2, 1.5, 0, 1, 10},
         "\r\nInvalid ground mat number of meshes along X-coordinate: 0\r\nMat Center: x=1.000', "
         "y=2.000'\r\n"},
        {"a y spacing below three diameters",
         {0, 0, 1.5, 2, 2, 10, 10, 10, 0.1},
         "\r\nInvalid non-uniform ground mat y-directed mesh size: 0.100'\r\nMat Center: x=0.000', "
         "y=0.000'\r\n"},
        {"fine", {0, 0, 1.5, 1, 1, 10, 10}, ""},
    };
    for (const Case& k : cases) {
        auto mat = Make<GRD_GE06>();
        mat->sCondName = "TESTCU";
        mat->sCondSize = "HALF";
        mat->vParameters = k.parameters;
        mat->ParametersToGeometry();
        SolverState(*m_host.solver).sWarnings.clear();
        int remove = 0;
        EXPECT_EQ(mat->Check(remove), std::string(k.text).empty() ? 1 : 0) << k.name;
        EXPECT_EQ(SolverState(*m_host.solver).sWarnings, k.text) << k.name;
    }
}

}  // namespace
