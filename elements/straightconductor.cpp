/*
 * Gives a conductor held as two 3-D end points in metres its snapping, drawing, export,
 * substitution and segmentation. The end points are the working state and the parameters, in feet,
 * the stored form; the LevelEnds pair converts between them for a conductor at one depth.
 * Alignment and joining move the end points without writing the parameters, while the segmentation
 * first passes the ends through them. The radius is separate state that has to be refreshed from
 * the library.
 */
#include "elements/straightconductor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/mathlib.h"
#include "common/textfile.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementfactory.h"
#include "elements/elementtransforms.h"
#include "elements/feetparameters.h"
#include "elements/materialitem.h"
#include "elements/pointsets.h"
#include "geometry/segmentgeometry.h"
#include "render/gldrawcontext.h"
#include "render/glrenderer.h"
#include "render/markers.h"
#include "render/viewtransform.h"
#include "solver/elementtype.h"

namespace {

// Answer of the distance and intersection queries when this conductor is to take no part: it loses
// against every finite distance.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
/// Slices of the spheres at the ends in 3-D.
constexpr int kEndSphereSlices = 6;
/// Metres within which a conductor counts as parallel to an axis for joining its ends.
constexpr double kAxisTolerance = 0.001;

}  // namespace

// The class name is kept as a pointer, not copied, so the text must outlive the conductor, as a
// string literal does.
StraightConductor::StraightConductor(ElementHost* host, const char* className, bool withDepth, int rectMargin,
                                     int enlargedRectMargin)
    : EndPairElement(host, withDepth, rectMargin, enlargedRectMargin), m_className(className) {}

// Parameters 0 and 1 place the first end, 2 and 3 the second, and 4 is the depth, positive
// downwards: a depth of 1.5 feet puts both ends at z = -1.5 feet. At least five parameters must
// exist.
void StraightConductor::LevelEndsFromParameters() {
    const auto& p = vParameters;
    ptEnd1 = PlanPointFromFeet(p, 0, -p[4]);
    ptEnd2 = PlanPointFromFeet(p, 2, -p[4]);
}

void StraightConductor::LevelEndsToParameters() {
    auto& p = vParameters;
    PlanPointToFeet(ptEnd1, p, 0);
    PlanPointToFeet(ptEnd2, p, 2);
    // One depth is stored for both ends, taken from the first; a different z of the second end
    // does not survive the round trip.
    p[4] = -ptEnd1.z * kFeetPerMetre;
}

double StraightConductor::PlanLength() const {
    return ptEnd1.DistanceXY(ptEnd2);
}

double StraightConductor::Length() const {
    return ptEnd1.Distance(ptEnd2);
}

// Draw3D and GetConductorDiameter read the stored radius, so this has to run after a change of
// conductor type or size.
void StraightConductor::UpdateConductorRadius() {
    dRadius = ConductorRadiusFromLibrary();
}

// While SeeksSnap() holds, infinity keeps the conductor out of a search for the smallest distance,
// and `nearest` is left untouched.
double StraightConductor::DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) {
    if (SeeksSnap())
        return kInfinity;
    if (endsOnly) {
        const double d1 = point.Distance(ptEnd1);
        const double d2 = point.Distance(ptEnd2);
        // At equal distances the second end is taken.
        nearest = d1 < d2 ? ptEnd1 : ptEnd2;
        return std::min(d1, d2);
    }
    return PointSegmentNearest(point, ptEnd1, ptEnd2, nearest);
}

double StraightConductor::DistanceToSegment(const Point3D& a, const Point3D& b, Point3D& nearest) {
    if (SeeksSnap())
        return kInfinity;
    return NearestPieceToSegment({{ptEnd1, ptEnd2}}, a, b, nearest);
}

double StraightConductor::IntersectSegment(const Point3D& a, const Point3D& b, Point3D& point) {
    if (SeeksSnap())
        return kInfinity;
    return SegmentCrossingMidpoint(ptEnd1, ptEnd2, a, b, point);
}

// The other element does the work, given this conductor's ends as the segment, so neither needs to
// know the other's shape. The conductor never meets itself.
double StraightConductor::IntersectElement(Electrode& other, Point3D& point) {
    if (&other == this)
        return kInfinity;
    return other.IntersectSegment(ptEnd1, ptEnd2, point);
}

void StraightConductor::DrawBetweenEnds(
    platform::Dc& dc, const ViewTransform& view,
    const std::function<void(double x1, double y1, double x2, double y2)>& draw) {
    const platform::Pen pen = LayerPen(view);
    const platform::Pen previous = dc.SelectPen(pen);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    view.Project(ptEnd1, x1, y1);
    view.Project(ptEnd2, x2, y2);
    draw(x1, y1, x2, y2);
    // The previous pen goes back before `pen` is destroyed at the end of the scope, so the device
    // context is not left with a dead pen.
    dc.SelectPen(previous);
}

void StraightConductor::DrawConductorLine(platform::Dc& dc, const ViewTransform& view, double pickFraction) {
    DrawBetweenEnds(dc, view, [&](double x1, double y1, double x2, double y2) {
        // A conductor seen along its own direction projects to one point, where a line would have
        // no length. The circle's radius follows the symbol scale but stays at 2 or more: scale 1
        // gives 4, scale 0.25 gives 2.
        if (x1 != x2 || y1 != y2)
            DrawClippedLine(dc, view, x1, y1, x2, y2);
        else
            DrawCircleMarker(dc, view, x1, y1, std::max(2.0, 4.0 * g_SymbolScale));
        if (!iSelected)
            return;
        DrawSquareMarker(dc, view, x1, y1, 3);
        DrawSquareMarker(dc, view, x2, y2, 3);
        // A negative fraction means no pick marks. The point is interpolated in space and then
        // projected: 0.25 takes three quarters of the first end and one quarter of the second.
        if (pickFraction >= 0.0) {
            double px = 0, py = 0;
            view.Project(ptEnd1 * (1.0 - pickFraction) + ptEnd2 * pickFraction, px, py);
            DrawCrossMarker(dc, view, px, py, 5);
            DrawXMarker(dc, view, px, py, 5);
        }
    });
}

void StraightConductor::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer)
        return;
    // The context's minimum radius keeps a thin conductor, or one whose radius is still 0, from
    // vanishing in the view.
    const double r = std::max(dRadius, context.dMinRadius);
    context.pRenderer->DrawCylinder(ptEnd1, ptEnd2, r);
    context.pRenderer->DrawSphere(ptEnd1, r, kEndSphereSlices);
    context.pRenderer->DrawSphere(ptEnd2, r, kEndSphereSlices);
}

int StraightConductor::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    std::string layer;
    // `factor` and `layer` are filled in by this call and are valid only when it succeeds;
    // otherwise nothing is written and 0 tells so.
    if (!BeginDxfEntity(m_className, false, factor, layer))
        return 0;
    file.WriteString(DxfLineEntity(layer, ptEnd1, ptEnd2, factor));
    return 1;
}

void StraightConductor::GetDescription(std::string& text) {
    text = DescribeWithLength(Length());
}

double StraightConductor::GetConductorDiameter() const {
    return 2.0 * dRadius;
}

// Moves the ends only when the direction is clear. With a step of 1 m, ends 3 m apart in x and 25
// m in y both get the rounded mean x; with 15 m in y they stay. A step of 0 changes nothing, since
// no distance is below 0.
void StraightConductor::AlignToAxis() {
    const double step = g_SnapSizeXY;
    const double dx = std::fabs(ptEnd2.x - ptEnd1.x);
    const double dy = std::fabs(ptEnd2.y - ptEnd1.y);
    if (dx < 5 * step && dy > 20 * step) {
        double x = 0.5 * (ptEnd1.x + ptEnd2.x);
        RoundToStep(x, step);
        ptEnd1.x = ptEnd2.x = x;
    } else if (dy < 5 * step && dx > 20 * step) {
        double y = 0.5 * (ptEnd1.y + ptEnd2.y);
        RoundToStep(y, step);
        ptEnd1.y = ptEnd2.y = y;
    }
}

// Works in coordinates along and across the conductor, so one body serves both axes. A conductor
// parallel to neither axis is left alone; one shorter than the tolerance in both directions counts
// as lying along x.
void StraightConductor::JoinEndsToCrossConductors(const std::vector<Electrode*>& candidates) {
    const bool alongX = std::fabs(ptEnd2.y - ptEnd1.y) < kAxisTolerance;
    if (!alongX && std::fabs(ptEnd2.x - ptEnd1.x) >= kAxisTolerance)
        return;
    // Along x the ends move in x onto conductors along y, and the other way round.
    const auto along = [alongX](const Point3D& p) { return alongX ? p.x : p.y; };
    const auto across = [alongX](const Point3D& p) { return alongX ? p.y : p.x; };
    const StraightConductor* nearestFirst = nullptr;
    const StraightConductor* nearestSecond = nullptr;
    double firstDistance = kInfinity;
    double secondDistance = kInfinity;
    for (Electrode* element : candidates) {
        auto* other = dynamic_cast<StraightConductor*>(element);
        if (!other || other == this || other->iType != ElementType::kHorizontalConductor)
            continue;
        // Keeps conductors perpendicular to this one: both their ends must share the coordinate
        // along it.
        if (std::fabs(along(other->ptEnd2) - along(other->ptEnd1)) > kAxisTolerance)
            continue;
        const double low = std::min(across(other->ptEnd1), across(other->ptEnd2));
        const double high = std::max(across(other->ptEnd1), across(other->ptEnd2));
        // The crossing conductor has to span this one's line, ends included. The first end stands
        // for both, as they agree across within the tolerance.
        if (across(ptEnd1) < low || across(ptEnd1) > high)
            continue;
        // Each end looks for its own nearest conductor, and of equally near ones the first in the
        // list wins.
        const double d1 = std::fabs(along(other->ptEnd1) - along(ptEnd1));
        if (d1 < firstDistance) {
            firstDistance = d1;
            nearestFirst = other;
        }
        const double d2 = std::fabs(along(other->ptEnd2) - along(ptEnd2));
        if (d2 < secondDistance) {
            secondDistance = d2;
            nearestSecond = other;
        }
    }
    // Distances must be below the reach: with a grid step of 0.5 m an end 1.9 m away moves, one
    // exactly 2 m away does not.
    const double reach = 4.0 * g_SnapSizeXY;
    // References into this conductor's own ends, written only after the search, so that both
    // distances are measured from the original position.
    double& firstCoordinate = alongX ? ptEnd1.x : ptEnd1.y;
    double& secondCoordinate = alongX ? ptEnd2.x : ptEnd2.y;
    if (nearestFirst && firstDistance < reach)
        firstCoordinate = along(nearestFirst->ptEnd1);
    if (nearestSecond && secondDistance < reach)
        secondCoordinate = along(nearestSecond->ptEnd2);
}

// The parameter order is what the new element reads: the diameter in inches (0.0254 m becomes 1),
// the 2, then the six end coordinates in feet. EndsInFeet is virtual, so a derived class can
// change the ends for all four substitutions.
std::unique_ptr<Electrode> StraightConductor::SubstituteChemicalRod(double diameter) {
    std::vector<double> parameters = {diameter / kMetresPerInch, 2};
    const std::vector<double> ends = EndsInFeet();
    parameters.insert(parameters.end(), ends.begin(), ends.end());
    return Substitute(ElementType::kPolygonalChemicalRod, std::move(parameters));
}

std::unique_ptr<Electrode> StraightConductor::SubstituteShieldConductor() {
    std::vector<double> parameters = {2};
    const std::vector<double> ends = EndsInFeet();
    parameters.insert(parameters.end(), ends.begin(), ends.end());
    return Substitute(ElementType::kShieldConductor, std::move(parameters));
}

std::unique_ptr<Electrode> StraightConductor::SubstituteOverheadConductor() {
    std::vector<double> parameters = {2};
    const std::vector<double> ends = EndsInFeet();
    parameters.insert(parameters.end(), ends.begin(), ends.end());
    // The two zeros follow the coordinates; placed before them they would shift every end value.
    parameters.insert(parameters.end(), {0, 0});
    return Substitute(ElementType::kOverheadConductor, std::move(parameters));
}

std::unique_ptr<Electrode> StraightConductor::SubstitutePolygonalLine() {
    std::vector<double> parameters = {1, 1, 1, -1, -1, -2, 2};
    const std::vector<double> ends = EndsInFeet();
    parameters.insert(parameters.end(), ends.begin(), ends.end());
    return Substitute(ElementType::kPolygonalLine, std::move(parameters));
}

int StraightConductor::CheckConductorLength(int& remove, double length, double diameters, bool lengthTest) {
    // The length rule is handed over as a function because the diameter, in inches, is known only
    // after the look-up. Without `lengthTest` it answers false, so the length never asks for
    // removal.
    return CheckRemovalForDiameter(remove, [&](double inches) {
        return lengthTest && IsShorterThanDiameters(length, inches, diameters);
    });
}

int StraightConductor::SegmentBetweenEnds(SegmentTable& segments, int group, int elementIndex,
                                          double diameters, bool lengthTest,
                                          const std::function<double(double)>& segmentDiameter) {
    // The look-up comes first, so a conductor missing from the library returns 0 with its geometry
    // untouched.
    const auto conductor = ConductorForSegments();
    if (!conductor)
        return 0;
    // Through the parameters, so that the ends lie as the stored record places them.
    GeometryToParameters();
    ParametersToGeometry();
    // Measured after the round trip and with the library diameter, not the one `segmentDiameter`
    // makes. With `diameters` 10 and a 0.01 m conductor, anything under 0.1 m is left out; that is
    // no failure, hence 1.
    if (lengthTest && Length() < diameters * conductor->diameter)
        return 1;
    // A copy, so that the changed diameter applies to this segment and not to the conductor looked
    // up.
    SegmentConductor segmentConductor = *conductor;
    if (segmentDiameter)
        segmentConductor.diameter = segmentDiameter(conductor->diameter);
    return AddSegment(segments, group, ptEnd1, ptEnd2, segmentConductor, elementIndex);
}

std::vector<double> StraightConductor::EndsInFeet() {
    return {ptEnd1.x * kFeetPerMetre, ptEnd1.y * kFeetPerMetre, ptEnd1.z * kFeetPerMetre,
            ptEnd2.x * kFeetPerMetre, ptEnd2.y * kFeetPerMetre, ptEnd2.z * kFeetPerMetre};
}

void StraightConductor::FillConductorList(std::vector<ConductorListItem>& items, const char* kind,
                                          double depthFeet, double lengthFeet) {
    ConductorListItem item;
    item.sKind = kind;
    item.sCondType = sCondName;
    item.sCondSize = sCondSize;
    item.dDepth = depthFeet;
    item.dLength = lengthFeet;
    // Index 0 is the first end and 1 the second in both lists; z is not listed, as the caller
    // supplies the depth.
    item.vX = {ptEnd1.x * kFeetPerMetre, ptEnd2.x * kFeetPerMetre};
    item.vY = {ptEnd1.y * kFeetPerMetre, ptEnd2.y * kFeetPerMetre};
    // Replaces whatever the list held: afterwards it contains exactly this one record.
    items.assign(1, std::move(item));
}
