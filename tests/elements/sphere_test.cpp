// The sphere: its defaults, mass properties, 3-D divisions, plan and side drawing and pick, the
// solid distances the clearance drawing uses, transformations and its properties form.

#include "elements/grd_sphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "platform/testing/recordingcolordialogs.h"
#include "platform/testing/recordingdc.h"
#include "tests/elements/conductorfixture.h"

namespace elementtest {
namespace {

// Metres in a foot: the points are held in metres, the length parameters in feet.
constexpr double kFoot = 0.3048;
using P = GRD_Sphere::Param;

// Fixture whose helper builds a sphere straight from metres; tests of the defaults call Make
// instead.
class Sphere : public ConductorTest {
protected:
    /// A sphere of `radius` metres centred at `centre`.
    std::unique_ptr<GRD_Sphere> At(Point3D centre, double radius) {
        auto s = Make<GRD_Sphere>();
        s->ptCentre = centre;
        // The radius is held as a second point, the rim handle, placed along +x at the centre's
        // height. GeometryToParameters then brings the parameters in feet into line, so that
        // neither form is out of date.
        s->ptRim = centre + Point3D(radius, 0, 0);
        s->GeometryToParameters();
        return s;
    }
};

TEST_F(Sphere, DefaultsAreABlueThirtyFootBallOutsideTheGroundingModel) {
    auto s = Make<GRD_Sphere>();
    EXPECT_EQ(s->iType, 27);
    EXPECT_EQ(s->sCode, "SPH_CIV");
    // Radius in feet, the centre's x, y and z, the colour and the mass. 16711680 is 0xFF0000; with
    // blue in the highest byte that is pure blue, as the next check confirms.
    EXPECT_EQ(s->vParameters, (std::vector<double>{30, 0, 0, 0, 16711680, 100}));
    EXPECT_EQ(s->iColour, platform::Rgb(0, 0, 255));
    EXPECT_EQ(s->bGroundingModel, 0);
    EXPECT_EQ(s->bStructuralModel, 1);
    EXPECT_EQ(s->sSdaGroup, "NON-SDA");
    EXPECT_EQ(s->sGroup, "");
    EXPECT_EQ(s->sCondName, "N/A");
    EXPECT_EQ(s->iLsaType, 1);
    EXPECT_EQ(s->HasSolidModel(), 1);
    EXPECT_EQ(s->IsCivilSolid(), 1);
    EXPECT_NEAR(s->PlanRadius(), 9.144, 1e-12);
    // 2/5 M r^2 with M = 100 and r = 9.144 m; the projected area pi r^2.
    EXPECT_NEAR(s->GetVolume(), std::numbers::pi * 9.144 * 9.144, 1e-9);
    EXPECT_NEAR(s->dInertia, 0.4 * 100 * 9.144 * 9.144, 1e-9);
    // The same value as text with three decimals: 0.4 * 100 * 83.612736 = 3344.509. The properties
    // form shows this string too.
    EXPECT_EQ(common::CFormat("%.3f", s->dInertia), "3344.509");
    EXPECT_EQ(s->bMassValid, 1);
}

TEST_F(Sphere, PlacedSphereGrowsFromNothingAsTheRimIsDragged) {
    auto s = Make<GRD_Sphere>();
    s->PlaceAt(5, 7, 0, 1);
    // Placing puts centre and rim on one point and selects the rim handle, so the drag that
    // follows sets the radius.
    EXPECT_EQ(s->iDragMode, 2);
    std::string text;
    s->GetDescription(text);
    EXPECT_EQ(text, s->sName + ", (R=0.000')");
    m_edit.iDragMode = 2;
    s->BeginDrag(m_edit, 5, 7, 0);
    // A 3-4-5 triangle in feet: the rim ends 5 feet from the centre, which is the radius in the
    // description.
    s->DragTo(m_edit, m_view, 5 + 3 * kFoot, 7 + 4 * kFoot, 0, 0);
    s->GetDescription(text);
    EXPECT_EQ(text, s->sName + ", (R=5.000')");
}

struct DivisionCase {
    double radius;
    int slices;
    int stacks;
};

// The expected numbers fit eight slices and four stacks per metre of radius, held between 16 and
// 64 and between 12 and 32. For 5 m that gives 40 and 20; for 10 m it would be 80 and 40, cut to
// 64 and 32.
TEST(SphereDivisions, GrowWithTheRadiusBetweenTheirBounds) {
    const DivisionCase cases[] = {{0.5, 16, 12}, {1, 16, 12},  {3, 24, 12},
                                  {5, 40, 20},   {10, 64, 32}, {100, 64, 32}};
    for (const DivisionCase& c : cases) {
        const GRD_Sphere::Divisions d = GRD_Sphere::DivisionsForRadius(c.radius);
        EXPECT_EQ(d.slices, c.slices) << c.radius;
        EXPECT_EQ(d.stacks, c.stacks) << c.radius;
    }
}

TEST_F(Sphere, PlanDrawingHatchesTheDiscAndOutlinesIt) {
    auto s = At({0, 0, 0}, 4);
    platform::testing::RecordingDc dc;
    s->Draw2D(dc, View(10));
    const std::vector<std::string> ellipses = dc.Forms("Ellipse");
    ASSERT_EQ(ellipses.size(), 1u);
    // A radius of 4 m at 10 pixels per metre is 40 pixels about (500, 500). The lower edge, 540,
    // comes before the upper one because screen y grows downwards.
    EXPECT_EQ(ellipses[0], "Ellipse(460,540,540,460)");
    EXPECT_EQ(dc.Forms("SelectBrush").front(), "SelectBrush(Hatch,0x000000,Horizontal)");
    // 40 outline points (one per pixel of radius, at most 40) joined into a closed polygon.
    EXPECT_EQ(dc.Forms("LineTo").size(), 40u);
    // Drawing leaves the radius in pixels in the element.
    EXPECT_DOUBLE_EQ(s->dScreenRadius, 40);
}

// Projection 1 is the plan and 2 a side view. A drag mode of 1 means the centre, 2 the rim and 0
// the whole sphere.
struct PickCase {
    const char* name;
    int projection;
    int x, y;
    int hit;
    int dragMode;
};

TEST_F(Sphere, PicksItsGripsAndItsDrawnOutline) {
    // A 4 m sphere at 10 pixels per metre: the outline 40 pixels from the centre in every view, picked
    // within the pick tolerance of 8 pixels.
    const PickCase cases[] = {
        {"centre grip", 1, 505, 494, 1, 1},         {"rim grip", 1, 537, 503, 1, 2},
        {"plan outline", 1, 500, 462, 1, 0},        {"plan inside", 1, 500, 470, 0, 0},
        {"side 7 px outside", 2, 500, 453, 1, 0},   {"side 9 px outside", 2, 500, 451, 0, 0},
        {"side on the outline", 2, 500, 460, 1, 0},
    };
    for (const PickCase& c : cases) {
        auto s = At({0, 0, 0}, 4);
        platform::testing::RecordingDc dc;
        const ViewTransform view = View(10, c.projection);
        // Drawn first and in the same view, so that the pick meets the outline as it appears on
        // the screen.
        s->Draw2D(dc, view);
        // A value no pick returns: the cases that expect 0, misses included, show that HitTest
        // resets the mode itself.
        m_edit.iDragMode = -1;
        EXPECT_EQ(s->HitTest(c.x, c.y, view, m_edit), c.hit) << c.name;
        EXPECT_EQ(m_edit.iDragMode, c.dragMode) << c.name;
    }
}

struct SolidCase {
    const char* name;
    Point3D a, b;
    double distance;
    Point3D onSolid;
};

// The distance is that from the centre to the nearest point of the segment, less the radius: for
// the line at x = 5 it is 5 - 2 = 3, touching the ball at (2, 0, 1).
TEST_F(Sphere, SolidDistanceIsToTheSurfaceOrMinusOneInside) {
    // A 2 m sphere at (0, 0, 1).
    const SolidCase cases[] = {
        {"passing beside", {5, -3, 1}, {5, 3, 1}, 3, {2, 0, 1}},
        {"passing above", {-3, 0, 6}, {3, 0, 6}, 3, {0, 0, 3}},
        {"beyond an end", {4, 0, 1}, {9, 0, 1}, 2, {2, 0, 1}},
        {"through the ball", {-3, 0.5, 1}, {3, 0.5, 1}, -1, {0, 0.5, 1}},
    };
    for (const SolidCase& c : cases) {
        auto s = At({0, 0, 1}, 2);
        Point3D onSolid, onSegment;
        EXPECT_NEAR(s->SolidDistanceToSegment(c.a, c.b, onSolid, onSegment), c.distance, 1e-12) << c.name;
        EXPECT_NEAR(onSolid.Distance(c.onSolid), 0, 1e-12) << c.name;
    }
}

TEST_F(Sphere, ScalingRaisesTheCentreButKeepsTheRimLevel) {
    auto s = At({1, 2, 3}, 2);
    // Only z is scaled, by 2 about the origin: the centre goes from 3 to 6. The rim has to follow
    // to the same height, and the radius stays 2 because x and y keep their factor of 1.
    s->Scale(0, 0, 0, 1, 1, 2);
    EXPECT_EQ(s->ptCentre.z, 6);
    EXPECT_EQ(s->ptRim.z, 6);
    EXPECT_DOUBLE_EQ(s->PlanRadius(), 2);
    // Mirrors x: the centre goes from 1 to -1 and the rim from 3 to -3. The rim now lies on the
    // other side, but still 2 m away.
    s->Transform(0, 0, 0, 1);
    EXPECT_DOUBLE_EQ(s->ptCentre.x, -1);
    EXPECT_DOUBLE_EQ(s->ptRim.x, -3);
    // Depth counts downwards, so a depth of 2 puts the rim, like the centre, at z = -2.
    s->SetDepth(2);
    EXPECT_EQ(s->GetDepth(), 2);
    EXPECT_EQ(s->ptRim.z, -2);
}

TEST_F(Sphere, ParametersAndGeometryRoundTripInFeet) {
    auto s = Make<GRD_Sphere>();
    s->vParameters = {10, 1, 2, -3, 255, 40};
    s->ParametersToGeometry();
    EXPECT_NEAR(s->ptCentre.Distance({kFoot, 2 * kFoot, -3 * kFoot}), 0, 1e-12);
    EXPECT_NEAR(s->PlanRadius(), 10 * kFoot, 1e-12);
    // 255 fills the lowest byte, which is red.
    EXPECT_EQ(s->iColour, platform::Rgb(255, 0, 0));
    s->GeometryToParameters();
    for (std::size_t i = 0; i < P::kCount; ++i)
        EXPECT_NEAR(s->vParameters[i], (std::vector<double>{10, 1, 2, -3, 255, 40})[i], 1e-12) << i;
    auto copy = s->Clone();
    EXPECT_EQ(copy->vParameters, s->vParameters);
    // The copy has to be a sphere again and not just an element with equal parameters.
    EXPECT_NE(dynamic_cast<GRD_Sphere*>(copy.get()), nullptr);
}

TEST(SphereForm, KeepsItsContract) {
    using forms::ItemKind;
    using forms::testing::FormContract;
    FormContract c("Devices/M139/GRD_Sphere.DFE");
    // Fixes the control numbers on which the form tests below rely: button 3 computes the mass
    // properties and button 4 opens the colour dialog. An empty result means that the form has
    // everything listed.
    c.HasRange(ItemKind::EditBox, 0, 6, "name, radius, centre, mass, SDA group")
        .HasRange(ItemKind::TextBox, 0, 3, "unit word and moment of inertia")
        .HasRange(ItemKind::Button, 2, 4, "layer, mass properties, colour")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(c.Check(), "");
}

TEST_F(Sphere, FormUpdatesMassPropertiesAndAppliesOnOk) {
    platform::testing::ScopedService<platform::testing::RecordingColorDialogs> colours;
    colours->QueueAnswer(platform::Rgb(0, 128, 0));
    auto s = Make<GRD_Sphere>();
    // The step plays the user while Properties shows the form. Returning 1 closes it with OK and 2
    // with Cancel.
    m_forms->steps.push_back([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "feet");
        EXPECT_EQ(form.EditBox(1)->GetText(), "30.000");
        EXPECT_EQ(form.EditBox(5)->GetText(), "100.000");
        EXPECT_EQ(form.TextBox(1)->m_text, "3344.509");
        form.EditBox(1)->SetText("10");
        form.EditBox(4)->SetText("-2");
        form.EditBox(5)->SetText("50");
        form.Button(3)->m_onClick(&form, form.m_owner);
        const double inertia = 0.4 * 50 * (10 * kFoot) * (10 * kFoot);
        // A ball has the same moment of inertia about each axis, so all three boxes show 0.4 * 50
        // * 3.048 * 3.048, about 185.806. The value comes from the edited radius and mass, before
        // OK is pressed.
        for (int text = 1; text <= 3; ++text)
            EXPECT_EQ(form.TextBox(text)->m_text, common::CFormat("%.3f", inertia));
        form.Button(4)->m_onClick(&form, form.m_owner);
        EXPECT_EQ(form.Button(4)->m_backColour, platform::Rgb(0, 128, 0));
        return 1;
    });
    EXPECT_EQ(s->Properties(), 1);
    EXPECT_NEAR(s->PlanRadius(), 10 * kFoot, 1e-12);
    EXPECT_NEAR(s->ptCentre.z, -2 * kFoot, 1e-12);
    EXPECT_EQ(s->dMass, 50);
    EXPECT_EQ(s->iColour, platform::Rgb(0, 128, 0));
    // The colour dialog was opened once and started from the sphere's blue.
    ASSERT_EQ(colours->Requests().size(), 1u);
    EXPECT_EQ(colours->Requests()[0].initial, platform::Rgb(0, 0, 255));
}

TEST_F(Sphere, FormInMetresConvertsBothWays) {
    // The boxes now hold metres, while the parameters stay in feet. The untouched radius of 2 m
    // has to come through both conversions unchanged.
    g_EnglishUnits = 0;
    auto s = At({0, 0, 0}, 2);
    m_forms->steps.push_back([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "meters");
        EXPECT_EQ(form.EditBox(1)->GetText(), "2.000");
        form.EditBox(2)->SetText("3");
        return 1;
    });
    EXPECT_EQ(s->Properties(), 1);
    EXPECT_NEAR(s->ptCentre.x, 3, 1e-12);
    EXPECT_NEAR(s->PlanRadius(), 2, 1e-12);
}

TEST_F(Sphere, CancelDropsTheEditsButKeepsAChosenColourInItsParameter) {
    platform::testing::ScopedService<platform::testing::RecordingColorDialogs> colours;
    colours->QueueAnswer(platform::Rgb(255, 0, 0));
    auto s = Make<GRD_Sphere>();
    m_forms->steps.push_back([](CxDialog& form) {
        form.EditBox(1)->SetText("1");
        form.Button(4)->m_onClick(&form, form.m_owner);
        return 2;
    });
    EXPECT_EQ(s->Properties(), 0);
    EXPECT_NEAR(s->PlanRadius(), 30 * kFoot, 1e-12);
    // The chosen colour is written to the parameter at once, and Cancel does not take it back,
    // whereas the radius typed in the box is dropped.
    EXPECT_EQ(s->vParameters[P::kColour], platform::Rgb(255, 0, 0));
}

TEST_F(Sphere, CancelAlsoDropsWhatTheMassButtonApplied) {
    auto s = Make<GRD_Sphere>();
    m_forms->steps.push_back([](CxDialog& form) {
        form.EditBox(1)->SetText("10");
        form.EditBox(5)->SetText("50");
        // The mass button applies the typed values to the element while the form is still open.
        // Cancel therefore has to bring back the earlier radius and mass, not merely ignore the
        // boxes.
        form.Button(3)->m_onClick(&form, form.m_owner);
        return 2;
    });
    EXPECT_EQ(s->Properties(), 0);
    EXPECT_NEAR(s->PlanRadius(), 30 * kFoot, 1e-12);
    EXPECT_EQ(s->dMass, 100);
}

}  // namespace
}  // namespace elementtest
