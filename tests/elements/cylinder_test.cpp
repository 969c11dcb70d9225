/*
 * Checks a solid cylinder or frustum element: its parameters, mass properties, distances to points
 * and segments, tilt, shielding point, rim drags and property form. Geometry members and
 * vParameters hold the same state twice, and GeometryToParameters and ParametersToGeometry carry
 * values between them, so a test that sets one side converts before it reads the other. The form
 * tests queue steps first; one Properties call then plays them in order, a step for each time the
 * form is shown.
 */
#include "elements/grd_cylinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "elements/lsashielditem.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/itemkind.h"
#include "forms/testing/formcontract.h"
#include "tests/elements/conductorfixture.h"

namespace elementtest {
namespace {

using forms::ItemKind;

class Cylinder : public ConductorTest {
protected:
    /// An upright frustum on the host with its base centre at `base` (metres).
    std::unique_ptr<GRD_Cylinder> Solid(const Point3D& base, double R, double r, double h) {
        auto c = Make<GRD_Cylinder>();
        // Without this flag the two radii are tied together. The radii are carried by the rim
        // points, R and r from the axis along x; vParameters are not updated here.
        c->bFreeTopRadius = 1;
        c->ptBase = base;
        c->ptBottomRim = base + Point3D(R, 0, 0);
        c->ptTopRim = base + Point3D(r, 0, h);
        c->dHeight = h;
        return c;
    }
    // Queues what is done the next time the form is shown. A step returns 1 to accept or 2 to
    // cancel; accepting bad values shows the form again, which takes the next step.
    void Then(ScriptedForms::Step step) { m_forms->steps.push_back(std::move(step)); }
};

TEST_F(Cylinder, DefaultsAndParametersRoundTrip) {
    auto c = Make<GRD_Cylinder>();
    EXPECT_EQ(c->sCode, "CYL_CIV");
    EXPECT_EQ(c->bGroundingModel, 0);
    EXPECT_EQ(c->sSdaGroup, "NON-SDA");
    EXPECT_NEAR(c->BottomRadius(), 30 * 0.3048, 1e-12);
    EXPECT_NEAR(c->dHeight, 30 * 0.3048, 1e-12);
    EXPECT_EQ(c->iColor, platform::Rgb(0, 0, 255));
    // A white solid is always in mode 1; angles all 0 clear the tilt.
    c->vParameters[GRD_Cylinder::Param::kColour] = 16777215;
    // The default angles are 0, so a set flag means no turn: reading clears bRotated, and writing
    // back clears the parameter.
    c->vParameters[GRD_Cylinder::Param::kRotated] = 1;
    c->ParametersToGeometry();
    EXPECT_EQ(c->vParameters[GRD_Cylinder::Param::kMode], 1);
    EXPECT_EQ(c->bRotated, 0);
    c->GeometryToParameters();
    EXPECT_EQ(c->vParameters[GRD_Cylinder::Param::kRotated], 0);
    const std::vector<double> before = c->vParameters;
    c->ParametersToGeometry();
    c->GeometryToParameters();
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(c->vParameters[i], before[i], 1e-9) << i;
}

TEST_F(Cylinder, MassPropertiesOfTheElement) {
    auto c = Solid({5, 5, -1}, 1, 1, 2);
    c->dMass = 12;
    const auto m = c->ComputeMassProperties();
    ASSERT_TRUE(m);
    // A uniform cylinder of mass 12, radius 1 and height 2 gives 12 * (3 + 4) / 12 = 7 across the
    // axis, about the centroid, and 12 / 2 = 6 along it. The centroid height counts from the base,
    // not from z = 0.
    EXPECT_NEAR(m->transverseInertia, 7, 1e-12);
    EXPECT_NEAR(m->axialInertia, 6, 1e-12);
    EXPECT_NEAR(m->centroidHeight, 1, 1e-12);
    // Without height there is no result, and the one kept from the earlier call must go as well.
    c->dHeight = 0;
    EXPECT_FALSE(c->ComputeMassProperties());
    EXPECT_FALSE(c->massProperties);
}

TEST_F(Cylinder, DistanceToTheSolid) {
    // Cone frustum R 2 at z 0 to r 1 at z 2, base at (1, 1, 0).
    auto c = Solid({1, 1, 0}, 2, 1, 2);
    // Length of the side in section, 1 inwards over 2 upwards. Its outward unit normal is (2, 1) /
    // sqrt(5) in radius and height, so 2 m along it must measure 2.
    const double slant = std::sqrt(5.0);
    const struct {
        const char* name;
        Point3D p;
        double distance;
    } cases[] = {
        {"inside", {1.5, 1, 1}, 0},
        {"above the top", {1.5, 1, 5}, 3},
        {"below the bottom", {1, 2, -4}, 4},
        {"beyond the bottom rim", {4, 1, -3}, std::hypot(1.0, 3.0)},
        // A point on the outward normal of the side through its mid-point (1.5, 1).
        {"off the side", {1 + 1.5 + 2 * 2 / slant, 1, 1 + 2 * 1 / slant}, 2},
    };
    // Beyond the bottom rim, (4, 1, -3) is 3 from the axis against a radius of 2, and 3 below the
    // base: hypot(1, 3).
    for (const auto& k : cases) {
        Point3D nearest;
        EXPECT_NEAR(c->DistanceToPoint(k.p, nearest, 0), k.distance, 1e-9) << k.name;
        EXPECT_NEAR(nearest.Distance(k.p), k.distance, 1e-9) << k.name;
    }
    Point3D nearest;
    EXPECT_TRUE(std::isinf(c->DistanceToPoint({0, 0, 9}, nearest, 1)));
}

TEST_F(Cylinder, TiltedSolidsTurnAboutTheirBase) {
    auto c = Solid({1, 2, 3}, 1, 1, 4);
    c->bRotated = 1;
    c->dRotAngle = {90, 30, 0};
    // Axis numbers in the order of the turns: x, z, y, each with the angle at the same place. With
    // z before x the top would end at (1, -2, 3), since a turn about z leaves the upright axis
    // alone.
    c->iRotAxis = {0, 2, 1};
    c->GeometryToParameters();
    c->ParametersToGeometry();
    // A turn of 90 degrees about x takes the top centre (0, 0, 4) to (0, -4, 0), then 30 about z.
    const Point3D top = c->ToWorld({1, 2, 7});
    EXPECT_NEAR(top.x, 1 + 4 * std::sin(std::numbers::pi / 6), 1e-12);
    EXPECT_NEAR(top.y, 2 - 4 * std::cos(std::numbers::pi / 6), 1e-12);
    EXPECT_NEAR(top.z, 3, 1e-12);
    const Point3D back = c->ToLocal(top);
    EXPECT_NEAR(back.Distance({1, 2, 7}), 0, 1e-12);
    Point3D nearest;
    // The turned top centre is part of the solid. Against an upright solid the distance would be
    // 3: 4 m from the axis, less the radius of 1.
    EXPECT_NEAR(c->DistanceToPoint(top, nearest, 0), 0, 1e-12);
}

TEST_F(Cylinder, ShieldsAsAMastAtTheTopOfItsAxis) {
    struct Case {
        const char* name;
        int lsaType;
        int rotated;
        std::vector<Point3D> expected;
    };
    // Turned 90 degrees about x the 4 m axis from (1, 2, 3) ends at (1, -2, 3).
    const Case cases[] = {
        {"no shielding", 1, 0, {}},
        {"upright", 2, 0, {{1, 2, 7}}},
        {"tilted", 2, 1, {{1, -2, 3}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto c = Solid({1, 2, 3}, 1, 1, 4);
        c->iLsaType = test.lsaType;
        c->bRotated = test.rotated;
        // Set in the upright case too: with bRotated at 0 the angles must have no effect, and the
        // point stays at (1, 2, 7).
        c->dRotAngle = {90, 0, 0};
        c->GeometryToParameters();
        c->ParametersToGeometry();
        std::vector<std::unique_ptr<LsaShieldItem>> items;
        EXPECT_EQ(c->GetLsaGeometry(items), static_cast<int>(test.expected.size()));
        ASSERT_EQ(items.size(), test.expected.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            ASSERT_EQ(items[i]->points.size(), 1u);
            EXPECT_NEAR(items[i]->points[0].Distance(test.expected[i]), 0, 1e-12);
        }
    }
}

// A frustum is convex, so the distance along a straight segment has a single valley, which a
// narrowing search can find. Dense sampling gives the independent answer.
TEST_F(Cylinder, GoldenSectionClearanceMatchesSampling) {
    auto c = Solid({0, 0, 0}, 3, 1.5, 10);
    const struct {
        Point3D a, b;
    } segments[] = {
        {{-20, 6, 12}, {20, 6, 12}},  // aerial conductor across above the top
        {{-20, 5, 4}, {20, -8, 8}},   // slanting past the side
        {{5, -30, 1}, {5, 30, 11}},   // climbing past the bottom rim
        {{4, 4, -2}, {30, 10, -2}},   // starting next to the base
    };
    for (const auto& s : segments) {
        Point3D onSegment, onSolid;
        // The point on the solid is passed before the point on the segment. The last segment is
        // closest at its very start, so the search must also reach the ends of its range.
        const double found = c->SolidDistanceToSegment(s.a, s.b, onSolid, onSegment);
        double brute = std::numeric_limits<double>::infinity();
        for (int i = 0; i <= 100000; ++i) {
            Point3D n;
            brute = std::min(brute, c->DistanceToPoint(s.a + (s.b - s.a) * (i / 100000.0), n, 0));
        }
        EXPECT_GE(found, brute - 1e-9);
        EXPECT_NEAR(found, brute, 1e-3 * brute);
        EXPECT_NEAR(onSegment.Distance(onSolid), found, 1e-9);
    }
}

TEST_F(Cylinder, PlainCylinderRimsMoveTogether) {
    auto c = Solid({0, 0, 0}, 2, 2, 3);
    const struct {
        int freeTop;
        double top, bottom;
    } cases[] = {{0, 5, 5}, {1, 5, 2}};
    for (const auto& k : cases) {
        c = Solid({0, 0, 0}, 2, 2, 3);
        c->bFreeTopRadius = k.freeTop;
        ElementEditState edit;
        // Handle 3 is the top rim. Pulled from x = 2 to 5, it takes the bottom rim along when the
        // radii are tied and leaves it at 2 when the top is free.
        edit.iDragMode = 3;
        c->BeginDrag(edit, 2, 0, 3);
        c->DragTo(edit, EditorViewState{}, 5, 0, 3, 0);
        EXPECT_NEAR(c->TopRadius(), k.top, 1e-12) << k.freeTop;
        EXPECT_NEAR(c->BottomRadius(), k.bottom, 1e-12) << k.freeTop;
    }
}

TEST(CylinderForm, KeepsItsContract) {
    forms::testing::FormContract c("Devices/M139/GRD_Cylinder.DFE");
    c.HasRange(ItemKind::EditBox, 0, 12, "name, slices, sizes, position, group, mass, angles")
        .HasRange(ItemKind::TextBox, 0, 4, "units, mass properties")
        .HasRange(ItemKind::Button, 0, 3, "switches")
        .Type(CxButton::kCheckBox)
        .HasRange(ItemKind::Button, 4, 9, "recompute, layer, axes, colour")
        .Has(ItemKind::Button, 10, "translucent")
        .Type(CxButton::kCheckBox)
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(c.Check(), "");
}

TEST_F(Cylinder, FormRefusesBadInputAndCancelRestores) {
    auto c = Make<GRD_Cylinder>();
    const std::vector<double> before = c->vParameters;
    Then([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(3)->GetText(), "30.000");
        form.EditBox(3)->SetText("wide");
        return 1;
    });
    Then([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(3)->GetText(), "wide") << "the texts entered come back";
        form.EditBox(3)->SetText("10");
        form.EditBox(1)->SetText("0");
        return 1;
    });
    Then([](CxDialog& form) {
        // Recompute takes the values into the element; Cancel then puts the old ones back.
        form.EditBox(1)->SetText("100");
        form.EditBox(3)->SetText("10");
        // A height of 0 leaves no mass properties, hence the n/a below.
        form.EditBox(7)->SetText("0");
        form.Button(4)->m_onClick(&form, form.m_owner);
        EXPECT_EQ(form.TextBox(1)->m_text, "n/a");
        return 2;
    });
    EXPECT_EQ(c->Properties(), 0);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[0].find("Bottom radius"), std::string::npos) << Messages()[0];
    EXPECT_EQ(Messages()[1], "ERROR: Number of slices must be from 1 to 10000.");
    // Compared without a tolerance: recompute had already written 100 slices and a zero height
    // into the element, and Cancel must bring back the saved values unrounded.
    EXPECT_EQ(c->vParameters, before);
}

TEST_F(Cylinder, FormInMetresShowsMassProperties) {
    g_EnglishUnits = 0;
    auto c = Make<GRD_Cylinder>();
    Then([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "All Dimensions in Meters");
        form.EditBox(3)->SetText("1");
        form.EditBox(7)->SetText("2");
        form.EditBox(9)->SetText("12");
        form.Button(4)->m_onClick(&form, form.m_owner);
        // These are the figures for both radii at 1, as in the mass test above. Only the bottom
        // radius was typed, so the plain cylinder's top must have followed it.
        EXPECT_EQ(form.TextBox(1)->m_text, "7.000");
        EXPECT_EQ(form.TextBox(3)->m_text, "1.000");
        EXPECT_EQ(form.TextBox(4)->m_text, "6.000");
        return 1;
    });
    EXPECT_EQ(c->Properties(), 1);
    EXPECT_NEAR(c->BottomRadius(), 1, 1e-12);
    EXPECT_NEAR(c->dHeight, 2, 1e-12);
}

}  // namespace
}  // namespace elementtest
