/*
 * Models a sphere by its centre and a rim point, in metres, while its parameters hold feet. The
 * plan radius taken from those points feeds the extent, the distances, both drawings and the mass
 * figures. Draw2D also records the radius in pixels, which the outline hit test and the screen
 * rectangle then use, so these two answer for the view drawn last. Colour and mass travel between
 * parameters and members along with the circle.
 */
#include "elements/grd_sphere.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/textfile.h"
#include "common/wholenumbers.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/feetparameters.h"
#include "elements/picktolerance.h"
#include "geometry/segmentgeometry.h"
#include "render/dcobjects.h"
#include "render/gldrawcontext.h"
#include "render/glrenderer.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
/// Blue as the colour number of a Windows RGB value.
constexpr double kDefaultColour = 16711680.0;
/// Points of the 2-D outline: one per pixel of radius, within these bounds.
constexpr int kFewestOutlinePoints = 8;
// A double, because std::min needs the same type as the scaled radius it is compared with.
constexpr double kMostOutlinePoints = 40.0;

using P = GRD_Sphere::Param;

}  // namespace

GRD_Sphere::GRD_Sphere(ElementHost* host) : ElementClass(host, "GRD_Sphere") {
    SetDefaults();
}

GRD_Sphere::Divisions GRD_Sphere::DivisionsForRadius(double radius) {
    // Eight slices per metre of radius; the bounds keep small spheres round and large ones cheap.
    const int slices = static_cast<int>(std::clamp(8.0 * radius, 16.0, 64.0));
    // A radius of 1 m gives the lower bounds, 16 slices and 12 stacks; 5 m gives 40 and 20; from 8
    // m on it stays at 64 and 32.
    return {slices, std::max(12, slices / 2)};
}

void GRD_Sphere::ParametersToGeometry() {
    const auto& p = vParameters;
    CircleFromFeet(p[P::kCentreX], p[P::kCentreY], p[P::kCentreZ], p[P::kRadius]);
    iColour = common::ColourValue(p[P::kColour]);
    dMass = p[P::kMass];
}

void GRD_Sphere::GeometryToParameters() {
    auto& p = vParameters;
    p[P::kRadius] = PlanRadius() * kFeetPerMetre;
    PointToFeet(ptCentre, p, P::kCentreX);
    p[P::kColour] = iColour;
    p[P::kMass] = dMass;
}

void GRD_Sphere::SetDefaults() {
    ApplyNonConductorDefaults(kType, 2, 1);
    sSdaGroup = "NON-SDA";
    iLsaType = 1;
    bStructuralModel = 1;
    // No pixel radius is known until the first Draw2D.
    dScreenRadius = 0.0;
    SetParameters({30.0, 0.0, 0.0, 0.0, kDefaultColour, 100.0});
    ParametersToGeometry();
}

std::string GRD_Sphere::DragStatus() const {
    return common::CFormat("%s (%.3f %s)", sName.c_str(), LengthToDisplayUnits(1, ptCentre.Distance(ptRim)),
                           LengthUnitName(1, false).c_str());
}

int GRD_Sphere::OutlineHit(int screenX, int screenY, const ViewTransform&, const platform::IntPoint& centre) {
    const double d = std::hypot(screenX - centre.x, screenY - centre.y);
    // Only the ring itself counts, not the inside: with a drawn radius of 50, a point 30 across
    // and 40 down from the centre is a hit, the centre is not.
    return std::fabs(d - dScreenRadius) < kPickTolerancePixels;
}

void GRD_Sphere::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    platform::IntPoint c;
    view.ProjectToPoint(ptCentre, c);
    const auto at = [](double v) { return render::Trunc(v); };
    rect = {at(c.x - dScreenRadius), at(c.y - dScreenRadius), at(c.x + dScreenRadius),
            at(c.y + dScreenRadius)};
    if (enlarge)
        rect = {rect.left - 10, rect.top - 10, rect.right + 10, rect.bottom + 10};
}

void GRD_Sphere::GetExtent(Point3D& minimum, Point3D& maximum) const {
    // The margin of 0.1 m keeps the box from being flat even for a zero radius.
    const double reach = PlanRadius() + 0.1;
    minimum = {ptCentre.x - reach, ptCentre.y - reach, ptCentre.z - reach};
    maximum = {ptCentre.x + reach, ptCentre.y + reach, ptCentre.z + reach};
}

double GRD_Sphere::DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) {
    // A sphere has no ends to offer, so the distance is infinite and nearest is left as it was.
    if (endsOnly)
        return std::numeric_limits<double>::infinity();
    const double r = PlanRadius();
    const double d = point.Distance(ptCentre);
    // Moves the point along its ray from the centre onto the surface. With a radius of 2, a point
    // 5 m out is scaled by 0.4 and the result is 3; one 1 m out gives -1, negative meaning inside.
    // The centre itself has no direction and is returned unchanged.
    nearest = d > 0.0 ? ptCentre + (point - ptCentre) * (r / d) : ptCentre;
    return d - r;
}

double GRD_Sphere::SolidDistanceToSegment(const Point3D& a, const Point3D& b, Point3D& onSolid,
                                          Point3D& onSegment) {
    const double d = PointSegmentNearest(ptCentre, a, b, onSegment);
    const double R = ptCentre.Distance(ptRim);
    // Touching counts as contact. The -1 is a fixed mark, not a depth, and both points are then
    // the segment's nearest point, which may lie inside the sphere.
    if (d <= R) {
        onSolid = onSegment;
        return -1.0;
    }
    onSolid = ptCentre + (onSegment - ptCentre) * (R / d);
    return d - R;
}

void GRD_Sphere::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    const platform::Pen pen = LayerPen(view);
    const double r = PlanRadius();
    const double cx = ptCentre.x;
    const double cy = ptCentre.y;
    const double cz = ptCentre.z;
    const bool plan = view.iProjection == 1;
    if (plan) {
        platform::IntPoint low;
        platform::IntPoint high;
        view.ProjectXYZToPoint(cx - r, cy - r, cz, low);
        view.ProjectXYZToPoint(cx + r, cy + r, cz, high);
        platform::Brush hatch{platform::BrushStyle::Hatch, pen.color};
        hatch.hatch = platform::HatchStyle::Horizontal;
        render::ScopedBrush brush(dc, hatch);
        // The null pen leaves the hatched disc without an edge, so the outline drawn below in the
        // layer pen is the only one.
        render::ScopedPen noPen(dc, {platform::PenStyle::Null, 0, 0});
        dc.Ellipse({low.x, low.y, high.x, high.y});
    }
    render::ScopedPen layerPen(dc, pen);
    // The limit of 40 is applied before the conversion to int, so a huge scaled radius cannot
    // overflow it.
    const int n =
        std::max(kFewestOutlinePoints, render::Trunc(std::min(r * view.dScale, kMostOutlinePoints)));
    // The last point falls on the first, so n points make n - 1 sides: 8 points draw a heptagon.
    // At least 8 points also keep the divisor from being zero.
    const double step = kTwoPi / (n - 1);
    const auto outline = [&](int i) {
        double x = 0, y = 0;
        view.ProjectXYZ(cx + r * std::cos(i * step), cy + r * std::sin(i * step), cz, x, y);
        return std::pair{x, y};
    };
    double centreX = 0, centreY = 0;
    view.Project(ptCentre, centreX, centreY);
    double farthest = 0.0;
    auto [x0, y0] = outline(n - 1);
    for (int i = 0; i < n; ++i) {
        const auto [x, y] = outline(i);
        DrawClippedLine(dc, view, x0, y0, x, y);
        farthest = std::max(farthest, std::hypot(x - centreX, y - centreY));
        x0 = x;
        y0 = y;
    }
    if (plan) {
        dScreenRadius = r * view.dScale;
    } else {
        // Outside plan view the projected circle may be flattened, so its farthest point from the
        // centre sets the radius, and a round outline of that size is added for the sphere.
        dScreenRadius = farthest;
        platform::IntPoint c;
        view.ProjectToPoint(ptCentre, c);
        const int radius = render::Trunc(farthest);
        dc.Ellipse({c.x - radius, c.y - radius, c.x + radius + 1, c.y + radius + 1});
    }
    DrawGrips(dc, view);
}

void GRD_Sphere::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer)
        return;
    const double r = PlanRadius();
    const Divisions n = DivisionsForRadius(r);
    context.pRenderer->DrawSphere(ptCentre, r, n.slices, n.stacks);
}

void GRD_Sphere::GetDescription(std::string& text) {
    text = common::CFormat("%s, (R=%.3f%s)", sName.c_str(), LengthToDisplayUnits(1, ptCentre.Distance(ptRim)),
                           LengthMark());
}

void GRD_Sphere::SetColor(platform::Color colour) {
    // Changes the member only; the colour parameter follows with GeometryToParameters.
    iColour = colour;
}

platform::Color GRD_Sphere::GetColor() {
    return iColour;
}

int GRD_Sphere::HasSolidModel() {
    return 1;
}

double GRD_Sphere::GetVolume() {
    ComputeMassProperties();
    return dProjectedArea;
}

int GRD_Sphere::IsCivilSolid() {
    return 1;
}

void GRD_Sphere::ComputeMassProperties() {
    const double r = PlanRadius();
    dRadius = r;
    bMassValid = 1;
    // The moment of a solid sphere about a diameter, 2/5 m r²: a mass of 100 and a radius of 2
    // give 160.
    dInertia = 2.0 * dMass * r * r / 5.0;
    dProjectedArea = std::numbers::pi * r * r;
}
