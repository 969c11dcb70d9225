/*
 * Exercises the GPS reference point from its defaults through picking, drawing, placement and its
 * properties form. Tests that need several points put them in the shared m_host list, from which
 * CollectLockedRefPoints builds the set that GpsToPosition uses to place an unlocked point.
 * Drawing goes to a recording device, so the assertions read the logged calls, not pixels. Form
 * input is a step queued on m_forms before Properties runs, and the results are then read back
 * from the element.
 */
#include "elements/grd_ref.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/appglobals.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "platform/testing/recordingcolordialogs.h"
#include "platform/testing/recordingdc.h"
#include "tests/elements/conductorfixture.h"

namespace elementtest {
namespace {

constexpr double kPi = std::numbers::pi;

class ReferencePoint : public ConductorTest {
protected:
    /// A reference point on the test host at (x, y) metres with its coordinates, locked or not.
    GRD_Ref& Add(double x, double y, double longitude, double latitude, bool locked) {
        // The fields are set before GeometryToParameters so that vParameters agrees with them. A
        // test that wants the two to differ has to change vParameters afterwards.
        auto r = Make<GRD_Ref>();
        r->ptPosition = Point3D(x, y, 0);
        r->dLongitude = longitude;
        r->dLatitude = latitude;
        r->iLocked = locked;
        r->GeometryToParameters();
        // The reference is taken before the move, because r no longer holds the element once the
        // host list owns it.
        GRD_Ref& added = *r;
        m_host.elements.push_back(std::move(r));
        return added;
    }
    // Texts written to the device, in drawing order; an empty result means that nothing was
    // lettered.
    static std::vector<std::string> Texts(const platform::testing::RecordingDc& dc) {
        std::vector<std::string> texts;
        for (const auto& call : dc.Calls())
            if (call.name == "TextOut")
                texts.push_back(call.text);
        return texts;
    }
};

TEST_F(ReferencePoint, NewOneIsLockedAtItsDefaultPlaceWithoutArrowOrLabel) {
    auto r = Make<GRD_Ref>();
    EXPECT_EQ(r->iType, 21);
    EXPECT_EQ(r->sCode, "REF_PNT");
    // Angles are stored multiplied by 10000: 5630 is the latitude 0.563 and -14180 the longitude
    // -1.418, both in radians.
    EXPECT_EQ(r->vParameters, (std::vector<double>{0, 0, 0, 0, 1, 5630, -14180, 0, 8, 0, 0}));
    EXPECT_EQ(r->iLocked, 1);
    EXPECT_DOUBLE_EQ(r->dLatitude, 0.563);
    EXPECT_DOUBLE_EQ(r->dLongitude, -1.418);
    EXPECT_EQ(r->sGroup, "");
    EXPECT_EQ(r->bGroundingModel, 0);
    EXPECT_EQ(r->iPickPriority, 3);
}

TEST_F(ReferencePoint, PickSquareIsTheOuterCircleAndTheMarkedOneThreeTimesLarger) {
    auto r = Make<GRD_Ref>();
    const ViewTransform view = View(10);
    platform::IntRect rect;
    // At this view the point lies at pixel (500,500), so a half size of 14 gives 486 to 514, and
    // the marked square's 42 gives 458 to 542.
    r->GetScreenRect(rect, view, 0);
    EXPECT_EQ(rect.left, 486);
    EXPECT_EQ(rect.right, 514);
    r->GetScreenRect(rect, view, 1);
    EXPECT_EQ(rect.left, 458);
    EXPECT_EQ(rect.bottom, 542);
    // Left edge and last row inside: 486 is included, while 514 is already out on both axes.
    EXPECT_TRUE(r->HitTest(486, 513, view, m_edit));
    EXPECT_FALSE(r->HitTest(514, 500, view, m_edit)) << "right edge excluded";
    EXPECT_FALSE(r->HitTest(500, 514, view, m_edit)) << "bottom edge excluded";
}

struct LabelCase {
    const char* name;
    double pixelsPerMetre;  ///< with the label height of 8 m
    bool drawn;
};

// Height in pixels is 8 m times the scale: 4, 4.8 and 5. The middle case shows that the height is
// cut to whole pixels before the comparison, since rounding 4.8 to 5 would draw the label.
const LabelCase kLabelCases[] = {
    {"FourPixels", 0.5, false}, {"JustUnderFive", 0.6, false}, {"FivePixels", 0.625, true}};

class ReferenceLabel : public ReferencePoint, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(ReferenceLabel, IsHiddenAtFourPixelsOrLess) {
    auto r = Make<GRD_Ref>();
    r->sName = "GATE";
    r->vParameters[GRD_Ref::Param::kShowLabel] = 1;
    platform::testing::RecordingDc dc;
    r->Draw2D(dc, View(GetParam().pixelsPerMetre));
    EXPECT_EQ(Texts(dc), GetParam().drawn ? std::vector<std::string>{"GATE"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceLabel, ::testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ArrowCase {
    const char* name;
    double angle;  ///< radians
    bool drawn;
};

// The limits are one full turn either way, with exactly minus one turn still drawn. The outer
// cases miss by 1e-3 radian, far more than the rounding from scaling the angle.
const ArrowCase kArrowCases[] = {
    {"East", 0.0, true},
    {"MinusTwoPi", -2 * kPi, true},
    {"BeyondTwoPi", 2 * kPi + 1e-3, false},
    {"BelowMinusTwoPi", -2 * kPi - 1e-3, false},
};

class NorthArrow : public ReferencePoint, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(NorthArrow, IsDrawnOnlyWithinTwoTurns) {
    auto r = Make<GRD_Ref>();
    r->vParameters[GRD_Ref::Param::kShowNorthArrow] = 1;
    r->vParameters[GRD_Ref::Param::kNorthAngle] = GetParam().angle * GRD_Ref::kAngleScale;
    platform::testing::RecordingDc dc;
    r->Draw2D(dc, View(10));
    // The name label is off by default, so "N" is the only text that can appear.
    EXPECT_EQ(Texts(dc), GetParam().drawn ? std::vector<std::string>{"N"} : std::vector<std::string>{});
    if (GetParam().angle == 0.0) {
        // Symbol size 14: the arrow is 28 pixels long towards +x and the "N" starts beyond its tip.
        const auto lines = dc.Forms("LineTo");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "LineTo(528,500)");
        for (const auto& call : dc.Calls())
            if (call.name == "TextOut")
                EXPECT_GT(call.args[0], 528);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NorthArrow, ::testing::ValuesIn(kArrowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReferencePoint, LockedPointsFormTheReferenceSetInListOrder) {
    Add(0, 0, -1.418, 0.563, true);
    Add(50, 0, -1.418, 0.5631, false);
    GRD_Ref& second = Add(100, 0, -1.4179, 0.563, true);
    // Add has already set iLocked to 1 here, so leaving this point out proves that the collector
    // reads the stored parameter and not the field.
    second.vParameters[GRD_Ref::Param::kLocked] = 0.5;  // only exactly 1 locks
    Add(0, 100, -1.4178, 0.563, true);
    const std::vector<GpsRefPoint> set = CollectLockedRefPoints(m_host);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].x, 0.0);
    EXPECT_EQ(set[1].y, 100.0);
    EXPECT_EQ(set[1].longitude, -1.4178);
}

TEST_F(ReferencePoint, GpsToPositionMovesTheUnlockedPointAndTurnsItsNorth) {
    // The baseline is drawn along +y and lies due east on the ground, so north is drawn along -x.
    const GpsRefPoint first{10, 20, -1.418, 0.563};
    // Longitude difference that spans 100 m eastwards at latitude 0.563; a circle of latitude
    // shrinks with the cosine, hence the division by it.
    const double east100 = 100 / (std::cos(0.563) * kGpsEarthRadius);
    Add(first.x, first.y, first.longitude, first.latitude, true);
    Add(first.x, first.y + 100, first.longitude + east100, first.latitude, true);
    // The loose point lies 50 m east and 30 m north of the first one. East is drawn along +y, so
    // it must land at (10 - 30, 20 + 50) = (-20, 70). The 1e-6 tolerance also requires longitude
    // to be scaled at the locked points' latitude, as the loose point's own would shift y by
    // roughly 0.15 mm.
    GRD_Ref& loose = Add(0, 0, first.longitude + east100 / 2, first.latitude + 30 / kGpsEarthRadius, false);
    EXPECT_EQ(loose.GpsToPosition(CollectLockedRefPoints(m_host)), 1);
    EXPECT_NEAR(loose.ptPosition.x, 10 - 30, 1e-6) << "30 m north is 30 m along -x";
    EXPECT_NEAR(loose.ptPosition.y, 20 + 50, 1e-6);
    // North along -x is half a turn from +x, hence pi.
    EXPECT_NEAR(loose.vParameters[GRD_Ref::Param::kNorthAngle], kPi * GRD_Ref::kAngleScale, 1e-6);
    EXPECT_TRUE(m_user->Messages().empty());
}

TEST_F(ReferencePoint, RepositioningWithOneLockedPointLeavesEverythingInPlace) {
    Add(0, 0, -1.418, 0.563, true);
    GRD_Ref& loose = Add(5, 6, -1.4179, 0.5631, false);
    // An arbitrary angle, so that a refused call that still reset or recomputed north would show
    // up.
    loose.vParameters[GRD_Ref::Param::kNorthAngle] = 1234;
    EXPECT_EQ(loose.GpsToPosition(CollectLockedRefPoints(m_host)), 0);
    EXPECT_EQ(loose.ptPosition.x, 5);
    EXPECT_EQ(loose.ptPosition.y, 6);
    EXPECT_EQ(loose.vParameters[GRD_Ref::Param::kNorthAngle], 1234);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Locked Reference Points Not Found (Two Are Required)");
}

TEST_F(ReferencePoint, FormShowsCoordinatesAndTakesNamePositionArrowLabelAndColour) {
    // The unit switch is a global that other tests may set, so it is fixed here before the form
    // converts any lengths.
    g_EnglishUnits = 0;
    platform::testing::ScopedService<platform::testing::RecordingColorDialogs> colours;
    // The answer is queued before the form opens, because the click on button 4 asks for a colour
    // while the form's step is still running.
    colours->QueueAnswer(platform::Rgb(0, 128, 255));
    auto r = Make<GRD_Ref>();
    r->ptPosition = Point3D(3.048, -6.096, 0);
    r->vParameters[GRD_Ref::Param::kNorthAngle] = kPi / 4 * GRD_Ref::kAngleScale;
    m_forms->steps.push_back([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(1)->m_text, "3.048");
        EXPECT_EQ(form.EditBox(2)->m_text, "-6.096");
        // 0.563 radian is 32.26 degrees north and -1.418 radian is 81.25 degrees west; these boxes
        // hold the hemisphere letter and whole degrees.
        EXPECT_EQ(form.TextBox(0)->m_text, "N32");
        EXPECT_EQ(form.TextBox(2)->m_text, "W81");
        EXPECT_EQ(form.TextBox(4)->m_text, "North Direction is at 45.000 Degrees");
        EXPECT_EQ(form.TextBox(5)->m_text, "(meters)");
        form.EditBox(0)->m_text = "GATE";
        form.EditBox(1)->m_text = "30.48";
        form.EditBox(3)->m_text = "12";
        form.Button(2)->SetCheck(1);
        form.Button(3)->SetCheck(1);
        form.Button(4)->m_onClick(&form, nullptr);
        return 1;
    });
    EXPECT_EQ(r->Properties(), 1);
    EXPECT_EQ(r->sName, "GATE");
    EXPECT_NEAR(r->ptPosition.x, 30.48, 1e-9);
    // Box 2 was left alone, so accepting the form must keep y while x changes.
    EXPECT_NEAR(r->ptPosition.y, -6.096, 1e-9);
    EXPECT_EQ(r->vParameters[GRD_Ref::Param::kLabelHeight], 12);
    EXPECT_EQ(r->vParameters[GRD_Ref::Param::kShowNorthArrow], 1);
    EXPECT_EQ(r->vParameters[GRD_Ref::Param::kShowLabel], 1);
    EXPECT_EQ(r->vParameters[GRD_Ref::Param::kLabelColour], platform::Rgb(0, 128, 255));
    EXPECT_DOUBLE_EQ(r->vParameters[GRD_Ref::Param::kLatitude], 5630) << "coordinates are not edited here";
}

}  // namespace
}  // namespace elementtest
