/*
 * Checks a rectangular block whose reinforcing cage stands in for it in the solver. Sizes and
 * positions go in as feet through the parameters, ParametersToGeometry turns them into metres, and
 * the tests then read the segments, the extent or the parameters converted back. Bar spacing and
 * quarter turns are also tested as free functions, without an element. The form tests queue
 * scripted steps before Properties is called, because the form runs inside that call.
 */
#include "elements/grd_ge08.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/itemkind.h"
#include "forms/testing/formcontract.h"
#include "solver/ccondseg.h"
#include "solver/segmenttable.h"
#include "tests/elements/conductorfixture.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace elementtest {
namespace {

constexpr double kPi = std::numbers::pi;
using P = GRD_GE08::Param;

class RebarBlock : public ConductorTest {
protected:
    /// A block of the sizes (feet) centred at depth `z` feet.
    std::unique_ptr<GRD_GE08> Block(double sx, double sy, double sz, double z) {
        auto b = Make<GRD_GE08>();
        // The order is centre x, y and z, then the three sizes, then a seventh value. z is a
        // height, so a buried block has a negative one.
        b->vParameters = {0, 0, z, sx, sy, sz, 30};
        b->ParametersToGeometry();
        return b;
    }
    // Steps are used up in order, one for each time the form is shown. A step that returns 1
    // presses OK.
    void Then(ScriptedForms::Step step) { m_forms->steps.push_back(std::move(step)); }
};

// Direction 1 lays the bars along a and 2 along b; equal sides give 2. The spacing is the side
// across the bars divided by count + 1. For 10 x 10 m, five bars give 10/6 = 1.667 m, while a
// sixth would give 1.429 m, less than the 1.4478 m (five feet times 0.95) accepted for the default
// square.
TEST(RebarSpacing, BarsAlongTheLongerSideAtLeastFiveFeetApart) {
    const struct {
        double a, b;
        int direction, count;
        double spacing;
    } cases[] = {
        {3.048 * 0.95, 3.048 * 0.95, 2, 1, 3.048 * 0.95 / 2},   // the default 10 ft square
        {12.192 * 0.95, 3.048 * 0.95, 1, 1, 3.048 * 0.95 / 2},  // 40 x 10 ft: along a
        {3.048 * 0.95, 0.3048 * 0.95, 1, 0, 0.3048 * 0.95},     // a 1 ft side has no room
        {10, 10, 2, 5, 10.0 / 6},
    };
    for (const auto& c : cases) {
        const RebarSpacing s = ComputeRebarSpacing(c.a, c.b);
        EXPECT_EQ(s.direction, c.direction) << c.a << " x " << c.b;
        EXPECT_EQ(s.count, c.count) << c.a << " x " << c.b;
        EXPECT_NEAR(s.spacing, c.spacing, 1e-12) << c.a << " x " << c.b;
    }
}

// The count is the cage's 12 edges plus two bars. The bar's z is the centre less half the cage
// height: -0.3048 - 0.14478 = -0.44958 m.
TEST_F(RebarBlock, CageOfSteelSegmentsLeavesTheElementsConductor) {
    const struct {
        const char* name;
        double sx, sy;
        int segments;
        Point3D firstBarStart, firstBarEnd;  ///< the first intermediate bar (segment 13)
    } cases[] = {
        // 10 x 10: along y at the middle of x, on the bottom face.
        {"square", 10, 10, 14, {0, -1.4478, -0.44958}, {0, 1.4478, -0.44958}},
        // 40 x 10: along x at the middle of y.
        {"long", 40, 10, 14, {-5.7912, 0, -0.44958}, {5.7912, 0, -0.44958}},
    };
    for (const auto& c : cases) {
        auto b = Block(c.sx, c.sy, 1, -1);
        // A conductor unlike the cage's steel shows whether Segment puts the element's own name
        // and size back.
        b->sCondName = "COPPER";
        b->sCondSize = "4/0";
        SegmentTable segments;
        ASSERT_EQ(b->Segment(segments, 3, 7), 1) << c.name << ::testing::PrintToString(Messages());
        // This must stop the test on a wrong count, since elements 0 and 12 are dereferenced
        // below.
        ASSERT_EQ(segments.Count(), c.segments) << c.name;
        EXPECT_EQ(b->sCondName, "COPPER");
        EXPECT_EQ(b->sCondSize, "4/0");
        for (const CCondSeg& s : segments) {
            EXPECT_EQ(s.sCondType, "STEEL");
            EXPECT_EQ(s.sCondSize, "5/8");
            EXPECT_EQ(s.iGroup, 3);
        }
        // The first edge is vertical at the lower corner of a cage 0.95 times the block.
        const CCondSeg& edge = *segments.At(0);
        EXPECT_NEAR(edge.ptEnd1.x, -c.sx * 0.3048 * 0.95 / 2, 1e-9) << c.name;
        EXPECT_NEAR(edge.ptEnd2.z - edge.ptEnd1.z, 0.3048 * 0.95, 1e-9) << c.name;
        const CCondSeg& bar = *segments.At(12);
        EXPECT_NEAR(bar.ptEnd1.Distance(c.firstBarStart), 0, 1e-9) << c.name;
        EXPECT_NEAR(bar.ptEnd2.Distance(c.firstBarEnd), 0, 1e-9) << c.name;
    }
}

// The cut at the surface is silent: it once raised the solver's warning, which ended every
// segmentation of a block reaching above ground.
TEST_F(RebarBlock, CheckAgainstTheGround) {
    // A result of 0 refuses the block, while remove = 1 with a result of 1 just leaves it out. In
    // "cut to a tenth" 0.05 ft would remain below ground, so the height is raised to 0.1. A bottom
    // 0.005 ft above the surface is still pulled down, but one 0.02 ft above is refused.
    const struct {
        const char* name;
        double z, height;
        int result, remove;
        double newZ, newHeight;
        bool reported;
    } cases[] = {
        {"buried", -2, 1, 1, 0, -2, 1, false},
        {"cut", -1, 4, 1, 0, -1.5, 3, false},                      // -3..+1 to -3..0
        {"cut to a tenth", 0.475, 1.05, 1, 0, -0.05, 0.1, false},  // -0.05..+1 to -0.1..0
        {"just at the surface", 0.505, 1, 1, 0, -0.05, 0.1, false},
        {"above ground", 0.52, 1, 0, 0, 0.52, 1, true},
        {"too thin", -1, 0.005, 1, 1, -1, 0.005, false},
    };
    for (const auto& c : cases) {
        SolverState(*m_host.solver).sWarnings.clear();
        auto b = Block(10, 10, c.height, c.z);
        // Starting from -1 shows that Check writes remove in every case, the refusal included.
        int remove = -1;
        EXPECT_EQ(b->Check(remove), c.result) << c.name;
        EXPECT_EQ(remove, c.remove) << c.name;
        EXPECT_NEAR(b->vParameters[P::kZ], c.newZ, 1e-12) << c.name;
        EXPECT_NEAR(b->vParameters[P::kSizeZ], c.newHeight, 1e-12) << c.name;
        EXPECT_EQ(!SolverState(*m_host.solver).sWarnings.empty(), c.reported) << c.name;
    }
}

// The tolerance lies between 0.001 and 0.002 radian. Turns are counted from 0 to 3, so -90 degrees
// gives 3 and a full circle 0.
TEST_F(RebarBlock, OnlyExactQuarterTurnsRotate) {
    const struct {
        const char* name;
        double angle;
        int turns;
    } cases[] = {
        {"90", kPi / 2, 1},
        {"45", kPi / 4, 0},
        {"a milliradian off", kPi / 2 + 0.001, 1},
        {"two off", kPi / 2 + 0.002, 0},
        {"-90", -kPi / 2, 3},
        {"full", 2 * kPi, 0},
        {"180", kPi, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuarterTurns(c.angle), c.turns) << c.name;
        auto b = Block(40, 10, 1, -1);
        b->Rotate(0, 0, 0, c.angle);
        b->GeometryToParameters();
        // An odd number of turns swaps the 40 ft and 10 ft sides; otherwise size x stays 40, even
        // after a turn of 45 degrees.
        const bool across = c.turns % 2 == 1;
        EXPECT_NEAR(b->vParameters[P::kSizeX], across ? 10 : 40, 1e-9) << c.name;
    }
}

TEST_F(RebarBlock, DepthIsTheTopOfTheBlock) {
    auto b = Block(10, 10, 1, -5);
    // SetDepth takes metres, positive downwards, and moves the block without changing its height
    // of 0.3048 m.
    b->SetDepth(0.3048);
    Point3D lo, hi;
    b->GetExtent(lo, hi);
    EXPECT_NEAR(hi.z, -0.3048, 1e-12);
    EXPECT_NEAR(lo.z, -0.6096, 1e-12);
    EXPECT_NEAR(b->GetDepth(), 0.3048, 1e-12);
}

TEST(RebarBlockForm, KeepsItsContract) {
    forms::testing::FormContract c("Devices/M139/GRD_GE08.DFE");
    c.HasRange(forms::ItemKind::EditBox, 0, 8, "name, centre, sizes, seventh value, group")
        .HasRange(forms::ItemKind::TextBox, 0, 1, "unit labels")
        .Has(forms::ItemKind::Button, 2, "layer")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(c.Check(), "");
}

// The refused zero comes back as "0.000" when the form is shown again. The second entry, 0.6096 m,
// is stored as 2 feet.
TEST_F(RebarBlock, FormInMetresRefusesAZeroHeight) {
    g_EnglishUnits = 0;
    auto b = Block(10, 10, 1, -1);
    Then([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(4)->GetText(), "3.048");
        form.EditBox(6)->SetText("0");
        return 1;
    });
    Then([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(6)->GetText(), "0.000");
        form.EditBox(6)->SetText("0.6096");
        return 1;
    });
    EXPECT_EQ(b->Properties(), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"ERROR: Width and Length and Height must be positive."});
    EXPECT_NEAR(b->vParameters[P::kSizeZ], 2, 1e-9);
}

}  // namespace
}  // namespace elementtest
