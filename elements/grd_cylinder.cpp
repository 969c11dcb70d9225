/*
 * Models an upright cylinder or cone frustum with an optional turn in space. The geometry is kept
 * unturned in metres: a base centre, one point on each rim and a height, with the radii measured
 * from the points when needed. ToWorld applies the turn about the base and ToLocal takes it back,
 * so drawing, picking, extents and distances work on the simple upright shape and convert at the
 * edges. Parameters hold the same data in feet, and the two conversion methods keep both sides in
 * step. Draw2D also leaves its outline point count for HitTest and marks the centroid once
 * ComputeMassProperties has stored one.
 */
#include "elements/grd_cylinder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "common/angleunits.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/programsettings.h"
#include "common/statustext.h"
#include "common/textfile.h"
#include "common/wholenumbers.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementtransforms.h"
#include "elements/feetparameters.h"
#include "elements/lsashielditem.h"
#include "elements/picktolerance.h"
#include "geometry/frustumdistance.h"
#include "geometry/segmentclearance.h"
#include "geometry/segmentgeometry.h"
#include "render/dcobjects.h"
#include "render/gldrawcontext.h"
#include "render/glmaterials.h"
#include "render/glrenderer.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

namespace {

using P = GRD_Cylinder::Param;

constexpr platform::Color kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Color kStrikeMark = platform::Rgb(128, 0, 0);
constexpr double kStrikeMarkRadius = 1.5;
constexpr double kStrikeMarkOpacity = 0.5;
// The last outline point falls on the first, so 25 points give 24 sides.
constexpr int kMaxOutlinePoints = 25;
constexpr int kRectPoints = 16;

}  // namespace

GRD_Cylinder::GRD_Cylinder(ElementHost* host)
    : ElementClass(host, {.placedHandle = 2, .placesInPlan = true, .roundsEveryPoint = true}) {
    SetDefaults();
}

double GRD_Cylinder::BottomRadius() const {
    // No radius is stored beside the points, so moving the base or a rim changes it at once.
    return ptBase.DistanceXY(ptBottomRim);
}

double GRD_Cylinder::TopRadius() const {
    // Measured in plan, because the top rim point lies higher than the base and a distance in
    // space would include the height.
    return ptBase.DistanceXY(ptTopRim);
}

void GRD_Cylinder::ParametersToGeometry() {
    auto& p = vParameters;
    ptBase = PointFromFeet(p, P::kX);
    dHeight = p[P::kHeight] * kMetresPerFoot;
    // The rims are always rebuilt on the +x side of the base: x = 30 and radius 10 put the rim at
    // 40 feet, 12.192 m. The direction to which a rim was dragged is not kept in the parameters,
    // only its distance.
    ptBottomRim = Point3D((p[P::kX] + p[P::kBottomRadius]) * kMetresPerFoot, ptBase.y, ptBase.z);
    ptTopRim = Point3D((p[P::kX] + p[P::kTopRadius]) * kMetresPerFoot, ptBase.y, ptBase.z + dHeight);
    iColor = common::ColourValue(p[P::kColour]);
    bFreeTopRadius = common::TruncatedWholeNumber(p[P::kFreeTopRadius]);
    dMass = p[P::kMass];
    iCylinderMode = common::TruncatedWholeNumber(p[P::kMode]);
    bTranslucent = common::TruncatedWholeNumber(p[P::kTranslucent]);
    // White forces mode 1. It is written into the parameter too, so that both sides agree;
    // GeometryToParameters applies the same rule.
    if (iColor == kWhite) {
        iCylinderMode = 1;
        p[P::kMode] = 1;
    }
    ReadTurn(p, P::kAngle0, p[P::kRotated]);
    // Without its own top radius the shape is a true cylinder, so the top rim stands over the
    // bottom one. The stored top radius stays as it was until GeometryToParameters writes the
    // measured one.
    if (!bFreeTopRadius) {
        ptTopRim.x = ptBottomRim.x;
        ptTopRim.y = ptBottomRim.y;
    }
}

void GRD_Cylinder::GeometryToParameters() {
    auto& p = vParameters;
    if (iColor == kWhite)
        iCylinderMode = 1;
    p[P::kBottomRadius] = BottomRadius() * kFeetPerMetre;
    PointToFeet(ptBase, p, P::kX);
    p[P::kHeight] = dHeight * kFeetPerMetre;
    p[P::kColour] = iColor;
    p[P::kTopRadius] = TopRadius() * kFeetPerMetre;
    p[P::kFreeTopRadius] = bFreeTopRadius;
    p[P::kRotated] = bRotated;
    // Angles and axes alternate in the parameters, so turn i lies 2 * i places after the first
    // angle and the first axis.
    for (std::size_t i = 0; i < 3; ++i) {
        p[P::kAngle0 + 2 * i] = dRotAngle[i];
        p[P::kAxis0 + 2 * i] = iRotAxis[i];
    }
    p[P::kMass] = dMass;
    p[P::kMode] = iCylinderMode;
    p[P::kTranslucent] = bTranslucent;
}

void GRD_Cylinder::SetDefaults() {
    ApplyNonConductorDefaults(kType, 2, 1);
    iLsaType = 1;
    bStructuralModel = 1;
    sSdaGroup = "NON-SDA";
    nInertiaSlices = kDefaultSlices;
    nOutlinePoints = 24;
    // Drops the earlier result, so that Draw2D shows no centroid until it is computed again.
    massProperties.reset();
    // The values stand at the positions that the Param indices name, so a change in the order of
    // one needs the same change in the other.
    SetParameters({30, 0, 0, 0, 30, 16711680, 30, 0, 0, 0, 0, 0, 1, 0, 2, 100, 0, 0});
    ParametersToGeometry();
}

int GRD_Cylinder::GetLsaGeometry(std::vector<std::unique_ptr<LsaShieldItem>>& items) {
    // Only LSA type 2 supplies a shield point; the default type 1 gives none.
    if (iLsaType != 2)
        return 0;
    auto item = std::make_unique<LsaShieldItem>();
    // The single point is the centre of the top, passed through ToWorld so that a tilted cylinder
    // supplies the place where its top really is.
    item->points = {ToWorld(Point3D(ptBase.x, ptBase.y, ptBase.z + dHeight))};
    items.push_back(std::move(item));
    return 1;
}

Point3D GRD_Cylinder::ToWorld(const Point3D& p) const {
    return TurnedAbout(ptBase, p);
}

Point3D GRD_Cylinder::ToLocal(const Point3D& p) const {
    // The inverse of ToWorld: a point taken through both comes back to where it was, apart from
    // rounding.
    return UnturnedAbout(ptBase, p);
}

int GRD_Cylinder::MoveHandle(ElementEditState&, const EditorViewState&, int handle, const Point3D& to) {
    // Handle 1 is the base, 2 the bottom rim and any other the top rim. Moving the base leaves the
    // rims where they are, so it changes the radii instead of shifting the cylinder.
    Point3D& moved = handle == 1 ? ptBase : handle == 2 ? ptBottomRim : ptTopRim;
    moved.x = to.x;
    moved.y = to.y;
    // Without a top radius of its own the other rim follows a rim.
    if (handle != 1 && !bFreeTopRadius) {
        Point3D& otherRim = handle == 2 ? ptTopRim : ptBottomRim;
        otherRim.x = moved.x;
        otherRim.y = moved.y;
    }
    // Base and bottom rim share one height, so this distance in space equals the plan radius.
    const double radius = ptBase.Distance(ptBottomRim);
    SetStatusText(g_EnglishUnits ? common::CFormat("%s (%.3f feet)", sName.c_str(), radius * kFeetPerMetre)
                                 : common::CFormat("%s (%.3f meters)", sName.c_str(), radius));
    return 0;
}

int GRD_Cylinder::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    // The handle points are kept unturned and do not lie on the drawn shape once it is turned, so
    // a turned cylinder can only be dragged as a whole.
    edit.iDragMode = bRotated ? 0 : PickHandle(screenX, screenY, view);
    if (edit.iDragMode != 0)
        return 1;
    // Uses the point count of the last Draw2D, so that a click is tested against the outline on
    // the screen. The minimum of 3 also keeps the divisor n - 1 above zero.
    const int n = std::max(3, nOutlinePoints);
    const double step = 2 * std::numbers::pi / (n - 1);
    const double R = BottomRadius();
    const double r = TopRadius();
    const auto screen = [&](const Point3D& p) {
        double sx = 0, sy = 0;
        view.Project(ToWorld(p), sx, sy);
        return std::pair{sx, sy};
    };
    auto previous = screen({ptBase.x + R, ptBase.y, ptBase.z});
    for (int i = 0; i < n; ++i) {
        const double a = i * step;
        const auto bottom = screen({ptBase.x + R * std::cos(a), ptBase.y + R * std::sin(a), ptBase.z});
        const auto top = screen({ptBase.x + r * std::cos(a), ptBase.y + r * std::sin(a), ptBase.z + dHeight});
        // A click counts near the bottom outline or near a line from it to the top. In the first
        // pass the outline piece has no length, since previous starts at angle 0.
        if (PointSegmentDistance2D(screenX, screenY, previous.first, previous.second, bottom.first,
                                   bottom.second) < kPickTolerancePixels ||
            PointSegmentDistance2D(screenX, screenY, bottom.first, bottom.second, top.first, top.second) <
                kPickTolerancePixels)
            return 1;
        previous = bottom;
    }
    return 0;
}

void GRD_Cylinder::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    platform::IntPoint c;
    view.ProjectToPoint(ptBase, c);
    // Starting from the base centre gives the minima and maxima a valid first value; the turn is
    // about this point, so it needs no ToWorld.
    rect = {c.x, c.y, c.x, c.y};
    const double R = BottomRadius();
    const double r = TopRadius();
    for (int i = 0; i < kRectPoints; ++i) {
        // Steps of 24 degrees; the sixteenth point closes the circle.
        const double a = i * 2 * std::numbers::pi / 15;
        for (const Point3D& p :
             {Point3D(ptBase.x + R * std::cos(a), ptBase.y + R * std::sin(a), ptBase.z),
              Point3D(ptBase.x + r * std::cos(a), ptBase.y + r * std::sin(a), ptBase.z + dHeight)}) {
            platform::IntPoint s;
            view.ProjectToPoint(ToWorld(p), s);
            rect.left = std::min(rect.left, s.x);
            rect.top = std::min(rect.top, s.y);
            rect.right = std::max(rect.right, s.x);
            rect.bottom = std::max(rect.bottom, s.y);
        }
    }
    const int grow = enlarge ? 11 : 1;
    rect = {rect.left - grow, rect.top - grow, rect.right + grow, rect.bottom + grow};
}

void GRD_Cylinder::GetExtent(Point3D& minimum, Point3D& maximum) const {
    const double R = BottomRadius();
    const double r = TopRadius();
    const double M = std::max(R, r);
    if (!bRotated) {
        // The height may be negative here, so the lower end is chosen by comparison.
        minimum = Point3D(ptBase.x - M, ptBase.y - M, std::min(ptBase.z, ptBase.z + dHeight));
        maximum = Point3D(ptBase.x + M, ptBase.y + M, std::max(ptBase.z, ptBase.z + dHeight));
        return;
    }
    const Point3D A = ToWorld(ptBase);
    const Point3D B = ToWorld(ptBase + Point3D(0, 0, dHeight));
    const double dz = std::fabs(B.z - A.z);
    const double w = A.DistanceXY(B);
    // With zero height both dz and w are 0; the tiny positive length then makes both ratios 0
    // instead of dividing zero by zero.
    const double L = std::max(std::hypot(dz, w), std::numeric_limits<double>::min());
    const double sx = dz / L;
    const double sz = w / L;
    minimum = Point3D(std::min({A.x - sx * R, B.x - sx * r}), std::min({A.y - sx * R, B.y - sx * r}),
                      std::min({A.z - sz * R, B.z - sz * r}));
    maximum = Point3D(std::max({A.x + sx * R, B.x + sx * r}), std::max({A.y + sx * R, B.y + sx * r}),
                      std::max({A.z + sz * R, B.z + sz * r}));
}

double GRD_Cylinder::DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) {
    // Infinity keeps the cylinder from being chosen when only ends are searched; nearest is then
    // left as the caller passed it.
    if (endsOnly)
        return std::numeric_limits<double>::infinity();
    Point3D local;
    // FrustumDistance works with the base centre at the origin and the axis upright, so the base
    // is subtracted here and added again before ToWorld. Turning and shifting keep lengths, so d
    // needs no conversion.
    const double d = FrustumDistance(BottomRadius(), TopRadius(), dHeight, ToLocal(point) - ptBase, local);
    nearest = ToWorld(local + ptBase);
    return d;
}

double GRD_Cylinder::SolidDistanceToSegment(const Point3D& a, const Point3D& b, Point3D& onSolid,
                                            Point3D& onSegment) {
    // Golden-section search needs a distance that does not rise and then fall again along the
    // segment, which holds for a convex solid such as this. It takes the segment point before the
    // solid point, the reverse of this method's own order.
    return GoldenSectionClearance(
        a, b, [this](const Point3D& p, Point3D& n) { return DistanceToPoint(p, n, 0); }, onSegment, onSolid);
}

void GRD_Cylinder::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    const platform::Pen layerPen = LayerPen(view);
    const platform::Color colour = layerPen.color;
    const double R = BottomRadius();
    const double r = TopRadius();
    const double M = std::max(R, r);
    // Only an unturned cylinder in projection 1 shows its circle as an ellipse along the screen
    // axes, which is all that Ellipse can fill. The null pen leaves the rim to the outline below.
    if (!bRotated && view.iProjection == 1) {
        render::ScopedPen nullPen(dc, {platform::PenStyle::Null, 0, colour});
        render::ScopedBrush hatch(
            dc, {platform::BrushStyle::Hatch, colour, platform::HatchStyle::BackwardDiagonal});
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        view.ProjectXYZ(ptBase.x - M, ptBase.y - M, ptBase.z, x1, y1);
        view.ProjectXYZ(ptBase.x + M, ptBase.y + M, ptBase.z, x2, y2);
        // The projection may reverse an axis, as screen y usually runs down, so the corners are
        // sorted before use.
        dc.Ellipse({render::PlusHalf(std::min(x1, x2)), render::PlusHalf(std::min(y1, y2)),
                    render::PlusHalf(std::max(x1, x2)), render::PlusHalf(std::max(y1, y2))});
    }
    render::ScopedPen pen(dc, layerPen);
    // The point count follows the larger diameter in pixels: a radius of 2 m at 5 pixels per metre
    // gives 20 points, and larger ones stop at 25.
    const int n = std::max(3, render::Trunc(std::min<double>(kMaxOutlinePoints, 2 * M * view.dScale)));
    nOutlinePoints = n;
    const double step = 2 * std::numbers::pi / (n - 1);
    const auto screen = [&](const Point3D& p) {
        double sx = 0, sy = 0;
        view.Project(ToWorld(p), sx, sy);
        return std::pair{sx, sy};
    };
    auto previousBottom = screen({ptBase.x + R, ptBase.y, ptBase.z});
    auto previousTop = screen({ptBase.x + r, ptBase.y, ptBase.z + dHeight});
    for (int i = 0; i < n; ++i) {
        const double a = i * step;
        const auto bottom = screen({ptBase.x + R * std::cos(a), ptBase.y + R * std::sin(a), ptBase.z});
        const auto top = screen({ptBase.x + r * std::cos(a), ptBase.y + r * std::sin(a), ptBase.z + dHeight});
        DrawClippedLine(dc, view, previousTop.first, previousTop.second, top.first, top.second);
        DrawClippedLine(dc, view, previousBottom.first, previousBottom.second, bottom.first, bottom.second);
        // The side line is drawn at the previous angle, so the first two passes both draw the one
        // at angle 0. The side at the last angle needs no pass of its own because it coincides
        // with that one.
        DrawClippedLine(dc, view, previousTop.first, previousTop.second, previousBottom.first,
                        previousBottom.second);
        previousBottom = bottom;
        previousTop = top;
    }
    // The markers are drawn at the unturned points, so they are left out for a turned cylinder,
    // whose handles HitTest does not offer either.
    if (iSelected && !bRotated) {
        for (const Point3D* p : {&ptBase, &ptBottomRim, &ptTopRim}) {
            double sx = 0, sy = 0;
            view.Project(*p, sx, sy);
            DrawSquareMarker(dc, view, sx, sy, 3);
        }
    }
    if (massProperties) {
        double sx = 0, sy = 0;
        // The centroid lies on the axis at a height above the base, so it is found upright and
        // then turned with the solid.
        view.Project(ToWorld(ptBase + Point3D(0, 0, massProperties->centroidHeight)), sx, sy);
        DrawSquareMarker(dc, view, sx, sy, 3);
        DrawCrossMarker(dc, view, sx, sy, 5);
    }
}

namespace {

void DrawCylinderSolid(const GRD_Cylinder& c, GlRenderer& gl, bool strikeMarker) {
    const Point3D bottom = c.ToWorld(c.ptBase);
    const Point3D top = c.ToWorld(c.ptBase + Point3D(0, 0, c.dHeight));
    gl.DrawCappedCone(bottom, top, c.BottomRadius(), c.TopRadius());
    // The strike mark sits on the centre of the top and needs a striking factor above 1. Its
    // material is set after the cone is drawn, so the cone keeps its own.
    if (strikeMarker && c.dStrikingFactor > 1.0) {
        gl.Materials().SetTranslucentMaterial(static_cast<int>(kStrikeMark), kStrikeMarkOpacity);
        gl.DrawSphere(top, kStrikeMarkRadius, 8);
    }
}

}  // namespace

void GRD_Cylinder::DrawSolid(GlDrawContext& context) {
    DrawCylinderSolid(*this, *context.pRenderer, context.iStrikeMarkers != 0);
}

int GRD_Cylinder::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    std::string layer;
    if (!BeginDxfEntity("GRD_Cylinder", true, factor, layer))
        return 0;
    // The height is written only for a three-dimensional export; otherwise the circle lies at z =
    // 0.
    const double z = iDxfDimensions == 1 ? DxfCoordinate(ptBase.z, 2, factor) : 0.0;
    // The export is the bottom circle alone, without height or turn. The radius takes just the
    // factor because it is a length, while the centre goes through DxfCoordinate axis by axis.
    file.WriteString("0\nCIRCLE\n" + layer +
                     common::CFormat("10\n%.4f\n20\n%.4f\n30\n%.4f\n40\n%.4f\n",
                                     DxfCoordinate(ptBase.x, 0, factor), DxfCoordinate(ptBase.y, 1, factor),
                                     z, factor * BottomRadius()));
    return 1;
}

void GRD_Cylinder::GetDescription(std::string& text) {
    text = common::CFormat("%s, (R = %.3f%s, H = %.3f%s)", sName.c_str(),
                           LengthToDisplayUnits(1, ptBase.Distance(ptBottomRim)), LengthMark(),
                           LengthToDisplayUnits(1, dHeight), LengthMark());
}

void GRD_Cylinder::SetDepth(double depth) {
    // Depth is positive downwards. With depth 2 and height 10 the base and bottom rim go to z = -2
    // and the top rim to 8, so the height is kept.
    ptBase.z = ptBottomRim.z = -depth;
    ptTopRim.z = -depth + dHeight;
}

double GRD_Cylinder::GetDepth() const {
    return -ptBase.z;
}

void GRD_Cylinder::SetLength(double length) {
    // The sign is dropped, so a length of -3 gives a height of 3 and the top rim stands above the
    // base.
    dHeight = std::fabs(length);
    ptTopRim.z = ptBase.z + dHeight;
}

void GRD_Cylinder::Scale(double cx, double cy, double cz, double fx, double fy, double fz) {
    HandlePointsElement::Scale(cx, cy, cz, fx, fy, fz);
    // The height is held apart from the points and must take the same factor. With base z = -1,
    // height 4 and factor 2, the base goes to -2 and the top rim from 3 to 6, which agrees with
    // the new height of 8.
    dHeight *= fz;
}

void GRD_Cylinder::Rotate(double cx, double cy, double cz, double angle) {
    HandlePointsElement::Rotate(cx, cy, cz, angle);
    // Moving the points alone would leave the direction of a tilt unchanged, so the angle is added
    // to the cylinder's own turn as well.
    AddPlanTurn(angle);
}

std::optional<FrustumMassProperties> GRD_Cylinder::ComputeMassProperties() {
    // Kept in the member as well as returned, because Draw2D reads it there. It describes the
    // radii, height and mass at the time of the call, so call again after changing them; an empty
    // result removes the mark.
    massProperties =
        ComputeFrustumMassProperties(BottomRadius(), TopRadius(), dHeight, dMass, nInertiaSlices);
    return massProperties;
}
