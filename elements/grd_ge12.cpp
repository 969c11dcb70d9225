/*
 * Models a horizontal ring conductor, held as centre and rim points in metres and as parameters in
 * feet. Methods that report, explode, check or segment the ring refresh the parameters from the
 * geometry first, so edits to the points are taken into account. Drawing, picking and analysis
 * replace the circle by chords: Draw2D fits their number to the view and leaves it for OutlineHit,
 * while Explode and Segment share ChordCount and so divide the ring alike. DistanceToPoint
 * likewise leaves its nearest point for IntersectElement, which must therefore run after it.
 */
#include "elements/grd_ge12.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/pathnames.h"
#include "common/textfile.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementfactory.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge02.h"
#include "elements/materialitem.h"
#include "elements/picktolerance.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "geometry/segmentgeometry.h"
#include "render/gldrawcontext.h"
#include "render/glrenderer.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

namespace {

// Returned by the distance and intersection methods for "no result", so that it loses any
// comparison for the smallest distance.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kTwoPi = 2.0 * std::numbers::pi;
/// A ring whose radius is below this many conductor diameters is left out of the analysis.
constexpr double kMinimumDiameters = 3.0;
/// The chord count stops growing here (a ring of about a thousand kilometres): a damaged radius
/// cannot ask for more elements or segments than memory holds.
constexpr int kMaximumChordRoot = 1000;
// Added to the root before truncation: a radius of 2.9999999999 gives a root just under 2, which
// this lifts over 2, so the ring gets 16 chords and not 8.
constexpr double kRootNoise = 1e-9;

// Items of the properties form.
constexpr int kNameBox = 0;
// Edit boxes and buttons are numbered separately, so box 2 is the centre's x and button 2 the
// conductor type.
constexpr int kRadiusBox = 1;
constexpr int kCentreXBox = 2;
constexpr int kCentreYBox = 3;
constexpr int kDepthBox = 4;
constexpr int kGroupBox = 5;
constexpr int kTypeButton = 2;
constexpr int kSizeButton = 3;
constexpr int kLayerButton = 4;

using elementform::ShownUnit;
// Ties each edit box to its position in the parameter list, with the name for its value. Box
// numbers and parameter positions are independent, so a change to either order has to be made here
// too.
const elementform::ParameterField kFields[] = {
    {kRadiusBox, GRD_GE12::Param::kRadius, ShownUnit::Length, "%.3f", 1, "Radius"},
    {kCentreXBox, GRD_GE12::Param::kCentreX, ShownUnit::Length, "%.3f", 1, "Centre x"},
    {kCentreYBox, GRD_GE12::Param::kCentreY, ShownUnit::Length, "%.3f", 1, "Centre y"},
    {kDepthBox, GRD_GE12::Param::kDepth, ShownUnit::Length, "%.3f", 1, "Burial depth"},
};

}  // namespace

GRD_GE12::GRD_GE12(ElementHost* host) : ElementClass(host, "GRD_GE12") {
    SetDefaults();
}

// Takes the radius in metres. The count grows with the square root of the radius: 3 m gives 8 * 2
// = 16 chords, 8 m gives 24, and the limit is 8000. Even a zero radius gives 8, so callers can
// divide by the result.
int GRD_GE12::ChordCount(double radius) {
    // A radius converted from feet may land a hair below the whole number it stands for.
    const double root =
        std::min(std::trunc(std::sqrt(std::fabs(radius) + 1.0) + kRootNoise), double(kMaximumChordRoot));
    return 8 * static_cast<int>(root);
}

void GRD_GE12::ParametersToGeometry() {
    const auto& p = vParameters;
    // Depth is positive downward and z positive upward, hence the minus sign here and in
    // GeometryToParameters.
    CircleFromFeet(p[Param::kCentreX], p[Param::kCentreY], -p[Param::kDepth], p[Param::kRadius]);
}

// Overwrites the four entries in place, so the list must already have its full length, which
// SetDefaults gives it.
void GRD_GE12::GeometryToParameters() {
    auto& p = vParameters;
    p[Param::kRadius] = PlanRadius() * kFeetPerMetre;
    p[Param::kCentreX] = ptCentre.x * kFeetPerMetre;
    p[Param::kCentreY] = ptCentre.y * kFeetPerMetre;
    p[Param::kDepth] = -ptCentre.z * kFeetPerMetre;
}

void GRD_GE12::SetDefaults() {
    ApplyDirectiveDefaults(kType, 2, 1, true);
    // Gives OutlineHit a usable ring before the first Draw2D has set the count.
    nDrawPoints = 16;
    // In the order radius, centre x, centre y, depth: a ring of 40 ft radius around the origin.
    SetParameters({40, 0, 0, g_DefaultBurialDepth});
    ParametersToGeometry();
}

std::string GRD_GE12::DragStatus() const {
    return common::CFormat(
        "%s, %s/%s, Group %s (%.3f %s)", sName.c_str(), sCondName.c_str(), sCondSize.c_str(), sGroup.c_str(),
        LengthToDisplayUnits(1, ptCentre.Distance(ptRim)), LengthUnitName(1, false).c_str());
}

int GRD_GE12::OutlineHit(int screenX, int screenY, const ViewTransform& view, const platform::IntPoint&) {
    // The ring as the last drawing showed it.
    const double r = PlanRadius();
    // n points make n - 1 chords, as the last point falls on the first: 16 points give 15 chords
    // of 24 degrees. At least 2 points are needed, or the step would divide by zero.
    const int n = std::max(nDrawPoints, 2);
    const double step = kTwoPi / (n - 1);
    platform::IntPoint previous;
    view.ProjectXYZToPoint(ptCentre.x + r, ptCentre.y, ptCentre.z, previous);
    for (int i = 1; i < n; ++i) {
        platform::IntPoint next;
        view.ProjectXYZToPoint(ptCentre.x + r * std::cos(i * step), ptCentre.y + r * std::sin(i * step),
                               ptCentre.z, next);
        if (ReachesPiece(screenX, screenY, previous, next))
            return 1;
        previous = next;
    }
    return 0;
}

// Projects points of the ring and takes their bounds on the screen, so the result follows the
// view's projection and not just the plan. The rectangle starts at the projected centre and grows
// from there.
void GRD_GE12::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    const double r = PlanRadius();
    platform::IntPoint p;
    view.ProjectToPoint(ptCentre, p);
    rect = {p.x, p.y, p.x, p.y};
    for (int i = 0; i <= 15; ++i) {
        view.ProjectXYZToPoint(ptCentre.x + r * std::cos(i * kTwoPi / 15),
                               ptCentre.y + r * std::sin(i * kTwoPi / 15), ptCentre.z, p);
        rect = {std::min(rect.left, p.x), std::min(rect.top, p.y), std::max(rect.right, p.x),
                std::max(rect.bottom, p.y)};
    }
    // The margin is added on all four sides after the bounds are complete; even without enlarging,
    // one pixel keeps the rectangle from being empty.
    const int margin = enlarge ? 11 : 1;
    rect = {rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin};
}

void GRD_GE12::GetExtent(Point3D& minimum, Point3D& maximum) const {
    // The extra 0.1 m here and in z gives the flat ring a box with some height.
    const double reach = ptCentre.Distance(ptRim) + 0.1;
    minimum = {ptCentre.x - reach, ptCentre.y - reach, ptCentre.z - 0.1};
    maximum = {ptCentre.x + reach, ptCentre.y + reach, ptCentre.z + 0.1};
}

void GRD_GE12::UpdateConductorRadius() {
    dCondRadius = ConductorRadiusFromLibrary();
}

double GRD_GE12::DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) {
    // A ring has no ends to snap to. Neither nearest nor ptLastNearest is changed in this case.
    if (endsOnly)
        return kInfinity;
    const double r = PlanRadius();
    const double d = point.DistanceXY(ptCentre);
    nearest = ptCentre;
    // Scales the plan offset from the centre to the ring's radius. For a point exactly over the
    // centre there is no direction to scale, so nearest stays at the centre and the division by
    // zero is avoided.
    if (d > 0.0) {
        nearest.x = ptCentre.x + r / d * (point.x - ptCentre.x);
        nearest.y = ptCentre.y + r / d * (point.y - ptCentre.y);
    }
    // Kept for IntersectElement, which builds its tangent at this point.
    ptLastNearest = nearest;
    // Combines the gap to the ring in plan with the height difference: with r = 10, a point 13 m
    // from the centre in plan and 4 m above the ring is hypot(-3, 4) = 5 m away.
    return std::hypot(r - d, point.z - ptCentre.z);
}

// Puts the point a + t * (b - a) into the circle's equation and solves the quadratic for t, in
// plan only. For a ring of radius 5 around the origin and a line from (-10, 0) to (10, 0), t1 =
// 0.75 and t2 = 0.25, the points x = 5 and x = -5. The values are not limited to 0..1, so callers
// must test whether a point lies between the ends.
bool GRD_GE12::LineCircleParameters(const Point3D& a, const Point3D& b, double& t1, double& t2) const {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double ex = a.x - ptCentre.x;
    const double ey = a.y - ptCentre.y;
    const double r = PlanRadius();
    const double qa = dx * dx + dy * dy;
    const double qb = 2.0 * (dx * ex + dy * ey);
    const double qc = ex * ex + ey * ey - r * r;
    const double discriminant = qb * qb - 4.0 * qa * qc;
    // A negative discriminant means the line misses the ring; qa is zero when both ends coincide
    // in plan, and the formula would then divide by zero.
    if (discriminant < 0.0 || qa == 0.0)
        return false;
    t1 = (-qb + std::sqrt(discriminant)) / (2.0 * qa);
    t2 = (-qb - std::sqrt(discriminant)) / (2.0 * qa);
    return true;
}

// Uses the whole line through a and b, so a meeting point may lie beyond either end. The value
// returned is the distance from a to the nearer meeting point, including any height difference.
double GRD_GE12::DistanceToSegment(const Point3D& a, const Point3D& b, Point3D& nearest) {
    double t1 = 0.0;
    double t2 = 0.0;
    if (!LineCircleParameters(a, b, t1, t2))
        return kInfinity;
    // The meeting points lie on the ring, so at the ring's depth.
    const auto at = [&](double t) {
        return Point3D(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), ptCentre.z);
    };
    const Point3D p1 = at(t1);
    const Point3D p2 = at(t2);
    nearest = a.Distance(p1) < a.Distance(p2) ? p1 : p2;
    return a.Distance(nearest);
}

double GRD_GE12::IntersectSegment(const Point3D& a, const Point3D& b, Point3D& point) {
    double u1 = 0.0;
    double u2 = 0.0;
    if (!LineCircleParameters(a, b, u1, u2))
        return kInfinity;
    // u1 is the root farther along from a, so when both crossings lie inside the segment, the one
    // nearer b is returned.
    const double u = u1 > 0.0 && u1 < 1.0 ? u1 : u2;
    // The ends themselves do not count as crossings. Written as a negation, the test also rejects
    // NaN.
    if (!(u > 0.0 && u < 1.0))
        return kInfinity;
    point.x = a.x + u * (b.x - a.x);
    point.y = a.y + u * (b.y - a.y);
    // Zero means the segment crosses the ring in plan. Only x and y of the point are set; its z
    // stays as the caller left it.
    return 0.0;
}

// Stands in for the ring with a short tangent at ptLastNearest, reaching one foot to each side,
// and lets the other element intersect that. A prior DistanceToPoint call near the crossing is
// needed, since the tangent follows the ring only close to that point.
double GRD_GE12::IntersectElement(Electrode& other, Point3D& point) {
    Point3D u = ptLastNearest - ptCentre;
    u.Normalize();
    u *= kMetresPerFoot;
    const Point3D a = ptLastNearest + Point3D(u.y, -u.x, 0.0);
    const Point3D b = ptLastNearest + Point3D(-u.y, u.x, 0.0);
    return other.IntersectSegment(a, b, point);
}

int GRD_GE12::GetVertices(std::vector<Point3D>& points, int) {
    const double r = ptCentre.Distance(ptRim);
    // The 24 points span 23 equal steps, so the last repeats the first and the outline is closed.
    points.resize(24);
    for (int i = 0; i < 24; ++i)
        points[static_cast<std::size_t>(i)] = {ptCentre.x + r * std::cos(i * kTwoPi / 23),
                                               ptCentre.y + r * std::sin(i * kTwoPi / 23), ptCentre.z};
    return 1;
}

// Appends to points without clearing it and returns only the number added. With crossings set it
// takes the meeting points between a and b, otherwise those on the line's extension.
int GRD_GE12::IntersectLine(const Point3D& a, const Point3D& b, std::vector<Point3D>& points,
                            bool crossings) {
    const double z = ptCentre.z;
    // Both ends must lie at the ring's depth within the tolerance, and the line must have a usable
    // length.
    if (std::fabs(a.z - z) > g_GeomTolerance || std::fabs(b.z - z) > g_GeomTolerance ||
        a.Distance(b) < g_GeomTolerance)
        return 0;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double ex = a.x - ptCentre.x;
    const double ey = a.y - ptCentre.y;
    const double d2 = dx * dx + dy * dy;
    const double r = PlanRadius();
    // This is half the usual linear coefficient, so the factors 2 and 4 drop out of the quadratic.
    // For a ring of radius 5 and a line from x = -10 to 10 through its centre, d2 = 400, half =
    // -200 and the discriminant is 10000, giving t = 0.75 and 0.25.
    const double half = dx * ex + dy * ey;
    const double discriminant = half * half - d2 * (ex * ex + ey * ey - r * r);
    if (discriminant < 0.0 || d2 == 0.0)
        return 0;
    // Scaled by the length because it is compared with a product of two distances; near an end one
    // of them is almost the full length.
    const double tolerance = g_GeomTolerance * a.Distance(b);
    int added = 0;
    for (double root : {std::sqrt(discriminant), -std::sqrt(discriminant)}) {
        const double t = (root - half) / d2;
        const Point3D p(a.x + t * dx, a.y + t * dy, 0.5 * (a.z + b.z));
        // Negative between the ends, where the two vectors point in opposite directions, and
        // positive beyond them. A point within the tolerance of an end passes in both modes.
        const double along = (a - p).Dot(b - p);
        if (crossings ? along < tolerance : along > -tolerance) {
            points.push_back(p);
            ++added;
        }
    }
    return added;
}

int GRD_GE12::IntersectLineX(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) {
    return IntersectLine(a, b, points, true);
}

int GRD_GE12::IntersectLineY(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) {
    return IntersectLine(a, b, points, false);
}

void GRD_GE12::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    const platform::Pen pen = LayerPen(view);
    const platform::Pen previous = dc.SelectPen(pen);
    const double r = PlanRadius();
    // Larger rings on the screen get more points, from 12 to 64: a radius of 40 pixels gives 30.
    // The upper limit is applied before truncation, so a huge zoom cannot overflow the integer.
    nDrawPoints = std::max(12, render::Trunc(std::min(64.0, 0.75 * r * view.dScale)));
    const double step = kTwoPi / (nDrawPoints - 1);
    double x0 = 0, y0 = 0;
    view.ProjectXYZ(ptCentre.x + r, ptCentre.y, ptCentre.z, x0, y0);
    for (int i = 1; i < nDrawPoints; ++i) {
        double x = 0, y = 0;
        view.ProjectXYZ(ptCentre.x + r * std::cos(i * step), ptCentre.y + r * std::sin(i * step), ptCentre.z,
                        x, y);
        DrawClippedLine(dc, view, x0, y0, x, y);
        x0 = x;
        y0 = y;
    }
    DrawGrips(dc, view);
    // The ring's pen is a local object, so the previous one is selected again before it goes out
    // of scope.
    dc.SelectPen(previous);
}

void GRD_GE12::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer)
        return;
    const double r = PlanRadius();
    // From 9 to 40 points by radius in metres: 2 m gives 20 points and so 19 cylinders.
    const int n = std::min(40, static_cast<int>(std::max(9.0, 10.0 * r)));
    const double step = kTwoPi / (n - 1);
    // A conductor thinner than the context's minimum is drawn at that minimum; dCondRadius itself
    // is not changed.
    const double radius = std::max(dCondRadius, context.dMinRadius);
    Point3D previous(ptCentre.x + r, ptCentre.y, ptCentre.z);
    for (int i = 1; i < n; ++i) {
        const Point3D next(ptCentre.x + r * std::cos(i * step), ptCentre.y + r * std::sin(i * step),
                           ptCentre.z);
        context.pRenderer->DrawCylinder(previous, next, radius);
        previous = next;
    }
}

int GRD_GE12::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    // The radius is stored in feet, so the length is in feet as well: 40 ft gives about 251.3 ft.
    items.assign(1, ConductorLengthItem(vParameters[0] * kTwoPi));
    return 1;
}

int GRD_GE12::GetConductorList(std::vector<ConductorListItem>& items) {
    GeometryToParameters();
    const auto& p = vParameters;
    ConductorListItem item;
    item.sKind = "Circular Electrode";
    item.sCondType = sCondName;
    item.sCondSize = sCondSize;
    // These entries are in feet as stored: depth, then the circumference, the radius and the
    // centre.
    item.dDepth = p[3];
    item.dLength = p[0] * kTwoPi;
    item.dValue3 = p[0];
    item.vX = {p[1]};
    item.vY = {p[2]};
    items.assign(1, std::move(item));
    return 1;
}

void GRD_GE12::GetDescription(std::string& text) {
    text = DescribeWithLength(kTwoPi * ptCentre.Distance(ptRim));
}

double GRD_GE12::GetConductorDiameter() const {
    return 2.0 * dCondRadius;
}

int GRD_GE12::Explode(std::vector<std::unique_ptr<Electrode>>* pieces) {
    // Without a list to fill, the call only answers that a ring can be exploded.
    if (!pieces)
        return 1;
    GeometryToParameters();
    const auto& p = vParameters;
    const double r = p[Param::kRadius];
    // ChordCount expects metres while the pieces are made in feet, so only this argument is
    // converted. The default 40 ft is 12.192 m, whose root of 3.63 gives 24 chords.
    const int m = ChordCount(r * kMetresPerFoot);
    const double step = kTwoPi / m;
    std::vector<std::unique_ptr<Electrode>> made;
    for (int i = 0; i < m; ++i) {
        auto chord = MakeConductorPiece(
            GRD_GE02::kType,
            GRD_GE02::ParametersBetween(p[Param::kCentreX] + r * std::cos(i * step),
                                        p[Param::kCentreY] + r * std::sin(i * step),
                                        p[Param::kCentreX] + r * std::cos((i + 1) * step),
                                        p[Param::kCentreY] + r * std::sin((i + 1) * step), p[Param::kDepth]));
        // The pieces are gathered in a local list, so a failure here frees those already made and
        // leaves the caller's list untouched.
        if (!chord)
            return 0;
        made.push_back(std::move(chord));
    }
    return HandOverPieces(made, *pieces);
}

int GRD_GE12::Check(int& remove) {
    // The test below compares feet with feet: a diameter of 0.5 inches gives a limit of 3 * 0.5 /
    // 12 = 0.125 ft. It reads the radius from the parameters, which must be current.
    GeometryToParameters();
    // A ring of a radius below three conductor diameters is left out of the analysis.
    return CheckRemovalForDiameter(
        remove, [&](double inches) { return kMinimumDiameters * inches / 12.0 > vParameters[0]; });
}

int GRD_GE12::Segment(SegmentTable& segments, int group, int elementIndex) {
    const auto conductor = ConductorForSegments();
    if (!conductor)
        return 0;
    GeometryToParameters();
    const auto& p = vParameters;
    const double r = p[0] * kMetresPerFoot;
    // The same limit as in Check, here in metres. Such a ring adds no segments but still returns
    // 1, unlike a missing conductor, which returns 0.
    if (kMinimumDiameters * conductor->diameter > r)
        return 1;
    const double cx = p[1] * kMetresPerFoot;
    const double cy = p[2] * kMetresPerFoot;
    const double z = -p[3] * kMetresPerFoot;
    const int m = ChordCount(r);
    const double step = kTwoPi / m;
    // Each chord joins two points on the ring, and the last one ends at the full turn, closing it
    // at the starting point.
    for (int i = 0; i < m; ++i) {
        const Point3D a(cx + r * std::cos(i * step), cy + r * std::sin(i * step), z);
        const Point3D b(cx + r * std::cos(i * step + step), cy + r * std::sin(i * step + step), z);
        AddSegment(segments, group, a, b, *conductor, elementIndex);
    }
    return 1;
}

int GRD_GE12::Properties() {
    using namespace elementform;
    PropertiesForm form;
    form.file = "GRD_GE12.DFE";
    form.fields = kFields;
    form.common = CommonItems{kNameBox, kGroupBox, kTypeButton, kSizeButton, kLayerButton};
    // The boxes are bound to parameters, so these must match the geometry before the form shows
    // them.
    form.begin = [this] { GeometryToParameters(); };
    form.show = [](CxDialog& f) { SetTextBox(f, 0, LengthUnitWord()); };
    form.apply = TakeConductorGeometry(*this);
    form.check = CheckBurialDepth(*this, Param::kDepth);
    return RunPropertiesForm(*this, form);
}

std::span<const elementform::ParameterField> GRD_GE12::FormFields() {
    return kFields;
}
