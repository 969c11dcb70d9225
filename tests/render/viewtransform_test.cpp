/*
 * Checks how a view turns world coordinates into pixels and back, and how lines are cut to the
 * visible area before they reach a device context. The tests set a transform's fields directly,
 * through three builders or one by one, and compare the results with closed forms or with the
 * reverse mapping. Assigning a field does not refresh those derived from it: sines and cosines
 * have to be filled in beside the angles, and SetClipRect has to follow a change of rcClient. The
 * drawing tests read the recorded device calls as text and clear the recorder between draws.
 */
#include "render/viewtransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/point3d.h"
#include "platform/api/geometrytypes.h"
#include "platform/testing/recordingdc.h"

namespace {

using Strings = std::vector<std::string>;

// Keeps the constructor's projection type 1 and zero centre, so x maps to 100 + 10x and y to 100 -
// 10y, with screen y growing downwards. No clip rectangle is set here; a test that draws adds
// rcClient and calls SetClipRect.
ViewTransform PlanView() {
    ViewTransform v;
    v.dScale = 10;
    v.dOriginX = 100;
    v.dOriginY = 100;
    return v;
}

/// A perspective view looking along −x (elevation and azimuth 0), so that depth = dx, h = dy, r = dz.
ViewTransform StraightPerspective(double scale) {
    ViewTransform v;
    v.iProjection = 4;
    v.dScale = scale;
    v.dEyeDistance = 100;
    // The angle fields stay at their default of 0.5. The simple axes hold only because the
    // projection reads these four stored values and not the angles.
    v.dSinElevation = 0;
    v.dCosElevation = 1;
    v.dSinAzimuth = 0;
    v.dCosAzimuth = 1;
    v.rcClient = {-10000, -10000, 10000, 10000};
    v.SetClipRect();
    return v;
}

// The eye distance stays at the constructor's 100, and the horizon figure in the inverse test
// depends on it.
ViewTransform TiltedPerspective() {
    ViewTransform v;
    v.iProjection = 4;
    v.dScale = 12;
    v.dOriginX = 400;
    v.dOriginY = 300;
    v.dCentreX = 3;
    v.dCentreY = -2;
    v.dCentreZ = 0;
    v.dElevation = 0.5;
    v.dAzimuth = 0.7;
    v.dSinElevation = std::sin(v.dElevation);
    v.dCosElevation = std::cos(v.dElevation);
    v.dSinAzimuth = std::sin(v.dAzimuth);
    v.dCosAzimuth = std::cos(v.dAzimuth);
    return v;
}

TEST(ViewTransform, ConstructorDefaults) {
    const ViewTransform v;
    EXPECT_EQ(v.iProjection, 1);
    EXPECT_EQ(v.iStoredValue, 20);
    EXPECT_EQ(v.iPenWidth, 0);
    EXPECT_EQ(v.dPixelFactor, 1.0);
    EXPECT_EQ(v.dGlyphFactor, 1.0);
    EXPECT_EQ(v.dScale, 0.0);
    EXPECT_EQ(v.dEyeDistance, 100.0);
    EXPECT_EQ(v.dElevation, 0.5);
    EXPECT_EQ(v.dAzimuth, 0.5);
    // The constructor does not derive these from its 0.5 angles, which would give a sum of about
    // 2.71. A perspective view needs them computed before it projects.
    EXPECT_EQ(v.dSinElevation + v.dSinAzimuth + v.dCosElevation + v.dCosAzimuth, 0.0);
    EXPECT_EQ(v.dClipLeft + v.dClipRight + v.dClipTop + v.dClipBottom + v.dCoordLimit, 0.0);
    EXPECT_EQ(v.rcClient, (platform::IntRect{}));
    EXPECT_EQ(v.iOutputFlag, 0);
}

TEST(ViewTransform, PlanProjectionRoundsByAddingAHalf) {
    const ViewTransform v = PlanView();
    platform::IntPoint p;
    // x is 100 + 1.25 * 10 = 112.5 and y is 100 + 2 * 10 = 120; the height 7 plays no part.
    v.ProjectToPoint({1.25, -2.0, 7.0}, p);
    EXPECT_EQ(p, (platform::IntPoint{113, 120})) << "112.5 + 0.5 truncates to 113";
    int tx = 0, ty = 0;
    v.ProjectTrunc({1.25, -2.0, 7.0}, tx, ty);
    EXPECT_EQ(tx, 112);
    EXPECT_EQ(ty, 120);
    // x is 100 - 102.7 = -2.7. Replacing the cast by std::floor or std::round would give -3, so
    // left of the origin the two ways differ by a pixel.
    v.ProjectToPoint({-10.27, 0, 0}, p);
    EXPECT_EQ(p.x, -2) << "−2.7 + 0.5 = −2.2 truncates toward zero";
}

TEST(ViewTransform, SideViewsAndPlanarFormsAgainstClosedForms) {
    ViewTransform v = PlanView();
    v.dCentreX = 1;
    v.dCentreY = 2;
    v.dCentreZ = 3;
    double sx = 0, sy = 0;
    v.iProjection = 2;
    // The 99 sits on the axis this view drops; if it leaked in, the result would be off by
    // hundreds of pixels. The others give 4 - 1 = 3 and 5 - 3 = 2 units from the centre.
    v.ProjectXYZ(4, 99, 5, sx, sy);
    EXPECT_DOUBLE_EQ(sx, 100 + 3 * 10);
    EXPECT_DOUBLE_EQ(sy, 100 - 2 * 10);
    v.ProjectPlanarXY(4, 5, sx, sy);
    EXPECT_DOUBLE_EQ(sx, 130) << "type 2 planar (u, v) = (x, z)";
    EXPECT_DOUBLE_EQ(sy, 80);
    v.iProjection = 3;
    v.ProjectXYZ(99, 4, 5, sx, sy);
    EXPECT_DOUBLE_EQ(sx, 100 + 2 * 10);
    EXPECT_DOUBLE_EQ(sy, 80);
    platform::IntPoint p;
    v.ProjectPlanarToPoint(4, 5, p);
    EXPECT_EQ(p, (platform::IntPoint{120, 80})) << "type 3 planar (u, v) = (y, z)";
}

// The two output forms fail differently: the double outputs are left as they were, while the
// integer point is set to (0, 0). A caller of the double form therefore has to initialise its
// variables.
TEST(ViewTransform, UnknownTypesLeaveOutputsOrGiveZero) {
    ViewTransform v = PlanView();
    v.iProjection = 5;
    double sx = -7, sy = -8;
    v.Project({1, 2, 3}, sx, sy);
    EXPECT_EQ(sx, -7);
    EXPECT_EQ(sy, -8);
    platform::IntPoint p{5, 5};
    v.ProjectToPoint({1, 2, 3}, p);
    EXPECT_EQ(p, (platform::IntPoint{0, 0}));
    v.iProjection = 4;
    v.ProjectPlanar({1, 2, 0}, sx, sy);
    EXPECT_EQ(sx, -7) << "no planar form of the perspective view";
    v.ProjectPlanarToPoint(1, 2, p);
    EXPECT_EQ(p, (platform::IntPoint{0, 0}));
}

TEST(ViewTransform, PerspectiveInverseMapsBackOntoTheGroundPlane) {
    const ViewTransform v = TiltedPerspective();
    // (400, 21489) sees the ground at 0.97 of the eye distance: beyond the near plane, yet in front
    // of the eye, so the exact magnification applies.
    for (const platform::IntPoint s :
         {platform::IntPoint{400, 300}, {123, 456}, {700, 350}, {50, 599}, {400, 21489}}) {
        // The preset 9s show that the call writes all three coordinates, including the ground
        // height 0.
        Point3D w(9, 9, 9);
        ASSERT_EQ(v.ScreenToWorld(s.x, s.y, w), 1) << s.x << "," << s.y;
        EXPECT_EQ(w.z, 0.0);
        double sx = 0, sy = 0;
        v.Project(w, sx, sy);
        EXPECT_NEAR(sx, s.x, 1e-8) << "projection after inversion returns the pixel";
        EXPECT_NEAR(sy, s.y, 1e-8);
    }
    Point3D w(9, 9, 9);
    // The horizon lies tan(0.5)·100·12 = 655.5 pixels above the origin, at y = −355.
    EXPECT_EQ(v.ScreenToWorld(400, -400, w), 0) << "above the horizon";
    // Failure clears the point; the preset 9s would sum to 27.
    EXPECT_EQ(w.x + w.y + w.z, 0.0);
}

TEST(ViewTransform, ParallelInverseAndItsFixedAxis) {
    ViewTransform v = PlanView();
    v.iProjection = 2;
    Point3D w(9, 9, 9);
    // x is (130 - 100) / 10 = 3 and z is (100 - 80) / 10 = 2. A pixel says nothing about y in this
    // view, so y comes back as 0.
    ASSERT_EQ(v.ScreenToWorld(130, 80, w), 1);
    EXPECT_DOUBLE_EQ(w.x, 3);
    EXPECT_EQ(w.y, 0);
    EXPECT_DOUBLE_EQ(w.z, 2);
}

TEST(ViewTransform, AZeroScaleHasNoInverse) {
    // Regression: an unfitted view (scale 0) divided by zero and returned infinite coordinates.
    ViewTransform v;
    Point3D w(9, 9, 9);
    EXPECT_EQ(v.ScreenToWorld(10, 10, w), 0);
    EXPECT_EQ(w.x + w.y + w.z, 0.0);
}

TEST(ViewTransform, PointsAtOrBehindTheEyeStayFiniteAndUnflipped) {
    // Regression: depth = eye distance divided by zero; beyond it the point was mirrored through the
    // origin. Such points are held at the near plane's magnification.
    const ViewTransform v = StraightPerspective(1);
    // The first depth is the eye itself, the others lie behind it. Unheld, depth 150 would give
    // the magnification 100 / (100 - 150) = -2 and turn both signs round.
    for (double depth : {100.0, 150.0, 1e6}) {
        double sx = 0, sy = 0;
        v.ProjectXYZ(depth, 10, -5, sx, sy);
        ASSERT_TRUE(std::isfinite(sx) && std::isfinite(sy)) << depth;
        EXPECT_GT(sx, 0) << "stays on the side of its horizontal offset";
        EXPECT_GT(sy, 0) << "below the eye stays below";
    }
    platform::IntPoint p;
    // Converting a double beyond the int range is undefined in C++, so the limit has to be applied
    // before the cast.
    v.ProjectXYZToPoint(100, 1e300, 0, p);
    EXPECT_EQ(p.x, platform::kPixelLimit) << "saturates instead of overflowing the int";
}

TEST(ViewTransform, ClipRectAndCoordinateLimit) {
    ViewTransform v;
    v.rcClient = {-2, -2, 802, 602};
    v.SetClipRect();
    // Ten times the largest edge coordinate, 802, and not ten times the width of 804.
    EXPECT_EQ(v.dCoordLimit, 8020);
    EXPECT_EQ(v.dClipLeft, -2);
    EXPECT_EQ(v.dClipRight, 802);
    EXPECT_EQ(v.dClipTop, -2);
    EXPECT_EQ(v.dClipBottom, 602);
    EXPECT_EQ(v.RectVisible(802, 10, 900, 20), 1) << "touching the right edge counts";
    EXPECT_EQ(v.RectVisible(803, 10, 900, 20), 0);
    EXPECT_EQ(v.RectVisible(-50, -50, -3, -3), 0);
}

// One segment, the expected return value and the expected clipped ends. The last four numbers are
// read only when result is 1, so rejected rows fill them with zeros.
struct ClipCase {
    const char* name;
    double x1, y1, x2, y2;
    int result;
    double cx1, cy1, cx2, cy2;
};

class ClipSegment : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipSegment, CohenSutherland) {
    ViewTransform v;
    v.rcClient = {0, 0, 100, 100};
    v.SetClipRect();
    // A copy, because ClipSegmentToView moves the ends it is given in place.
    ClipCase k = GetParam();
    ASSERT_EQ(ClipSegmentToView(v, k.x1, k.y1, k.x2, k.y2), k.result);
    if (k.result) {
        EXPECT_DOUBLE_EQ(k.x1, k.cx1);
        EXPECT_DOUBLE_EQ(k.y1, k.cy1);
        EXPECT_DOUBLE_EQ(k.x2, k.cx2);
        EXPECT_DOUBLE_EQ(k.y2, k.cy2);
    }
}

// CornerCut has both ends outside but on different sides: it runs along x + y = 40 and so crosses
// the square from (0, 40) to (40, 0). BothAbove and BothBelow lie wholly beyond one edge and are
// rejected.
const ClipCase kClipCases[] = {
    {"LeftEndClipped", -50, 10, 50, 10, 1, 0, 10, 50, 10},
    {"BothAbove", -50, -10, 150, -10, 0, 0, 0, 0, 0},
    {"OnTheBoundaryKeptWhole", 0, 0, 100, 0, 1, 0, 0, 100, 0},
    {"Diagonal", -10, -10, 110, 110, 1, 0, 0, 100, 100},
    {"CornerCut", -10, 50, 50, -10, 1, 0, 40, 40, 0},
    {"BothBelow", -10, 120, 120, 105, 0, 0, 0, 0, 0},
};
// GoogleTest builds each test's name from this string, so case names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ClipSegment, ::testing::ValuesIn(kClipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawClippedLine, DrawsTheVisiblePartWithHalvesAdded) {
    ViewTransform v;
    v.rcClient = {0, 0, 100, 100};
    v.SetClipRect();
    platform::testing::RecordingDc dc;
    // Clipping comes before rounding: x = -50 is first cut to 0, then 0.5, 11.0 and 50.9 truncate
    // to 0, 11 and 50.
    EXPECT_EQ(DrawClippedLine(dc, v, -50, 10.5, 50.4, 10.5), 1);
    EXPECT_EQ(dc.Forms(), (Strings{"MoveTo(0,11)", "LineTo(50,11)"}));
    dc.Clear();
    EXPECT_EQ(DrawClippedLine(dc, v, -50, -10, 150, -10), 0);
    EXPECT_TRUE(dc.Forms().empty());
}

TEST(DrawClippedLine3D, PerspectiveLinesStopAtTheNearPlane) {
    const ViewTransform v = StraightPerspective(1);
    platform::testing::RecordingDc dc;
    // From depth 0 (magnification 1) to depth 190: cut at depth 95, halfway, where the
    // magnification is 100 / (100 − 95) = 20.
    DrawClippedLine3D(dc, v, {0, 10, 0}, {190, 10, 0});
    // The offset of 10 is drawn at 10 * 1 = 10 at the near end and at 10 * 20 = 200 at the cut.
    EXPECT_EQ(dc.Forms(), (Strings{"MoveTo(10,0)", "LineTo(200,0)"}));
    dc.Clear();
    DrawClippedLine3D(dc, v, {190, 10, 0}, {0, 10, 0});
    EXPECT_EQ(dc.Forms(), (Strings{"MoveTo(200,0)", "LineTo(10,0)"})) << "the same with the ends swapped";
    dc.Clear();
    // Depth 96 is still in front of the eye at 100 but already past the near plane at 95, so
    // nothing is left to draw.
    DrawClippedLine3D(dc, v, {96, 0, 0}, {200, 5, 0});
    EXPECT_TRUE(dc.Forms().empty()) << "both ends beyond the near plane";
}

TEST(DrawClippedLine3D, PlanViewIgnoresHeightAndSideViewsDrawNothing) {
    ViewTransform v = PlanView();
    v.rcClient = {0, 0, 200, 200};
    v.SetClipRect();
    platform::testing::RecordingDc dc;
    DrawClippedLine3D(dc, v, {0, 0, 5}, {1, 1, -5});
    EXPECT_EQ(dc.Forms(), (Strings{"MoveTo(100,100)", "LineTo(110,90)"}));
    dc.Clear();
    v.iProjection = 2;
    // The same points have a projection in this view; it is the line drawing that covers no side
    // view.
    DrawClippedLine3D(dc, v, {0, 0, 5}, {1, 1, -5});
    EXPECT_TRUE(dc.Forms().empty());
}

TEST(IntersectLines2D, SlidesP3OntoTheParallelThroughP1) {
    // P4 = (0,0), P3 = (1,1): P3 slides along y = x; the line through P1 = (5,2) parallel to
    // P2 − P3 = (1,0) is y = 2, met at (2,2).
    double x3 = 1, y3 = 1;
    // The arguments are the four x values followed by the four y values, not point by point. x3
    // and y3 are both input and output.
    ASSERT_EQ(IntersectLines2D(5, 2, x3, 0, 2, 1, y3, 0), 1);
    EXPECT_DOUBLE_EQ(x3, 2);
    EXPECT_DOUBLE_EQ(y3, 2);
    // Nearly parallel: P4-P3 along (1, 0.001) against the direction (1, 0).
    x3 = 1;
    y3 = 0.001;
    // The exact meeting point would be far off at (2000, 2). The call refuses it and leaves P3
    // unchanged.
    EXPECT_EQ(IntersectLines2D(5, 2, x3, 0, 2, 0.001, y3, 0), 0);
    EXPECT_EQ(x3, 1);
    EXPECT_EQ(y3, 0.001);
}

TEST(PreviewToScreenPoints, ConvertsOnlyOnAPrintPreview) {
    std::vector<platform::IntPoint> pts{{600, 300}, {-3, 9}};
    platform::testing::RecordingDc screen;
    PreviewToScreenPoints(screen, pts);
    EXPECT_EQ(pts[0], (platform::IntPoint{600, 300}));
    platform::testing::RecordingDc preview;
    preview.SetPrintPreview(1, 6, {10, 20});
    // Each coordinate is divided by 6, rounded and then shifted: 600 / 6 + 10 = 110 and 300 / 6 +
    // 20 = 70. Rounding has to precede the shift, since -0.5 + 10 = 9.5 would round to 10 instead
    // of 9.
    PreviewToScreenPoints(preview, pts);
    EXPECT_EQ(pts[0], (platform::IntPoint{110, 70}));
    EXPECT_EQ(pts[1], (platform::IntPoint{9, 22})) << "-0.5 rounds away from zero to -1; 1.5 to 2";
}

}  // namespace
