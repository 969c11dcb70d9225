/*
 * Implements the geometry, solver binding, drawing, selection and report text of one conductor
 * segment. The end points and the diameter are the source data; UpdateGeometry derives centre,
 * radius, direction, length and resistance from them and must run again after an end moves,
 * because the report reads the derived values. Distances, extent and drawing work from the end
 * points directly. Selecting a segment also marks its contributing segments, which it reaches by
 * index through the attached solver.
 */
#include "solver/ccondseg.h"

#include <algorithm>
#include <cmath>

#include "common/angleunits.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "geometry/segmentgeometry.h"
#include "platform/api/dc.h"
#include "render/dcobjects.h"
#include "render/viewtransform.h"
#include "solver/m139slvr.h"

namespace {

/// Degrees per radian, as the segment report converts current angles.
/// A projected segment shorter than this (pixels) is drawn as a small circle.
constexpr double kMinDrawnLength = 15.0;
/// Largest pixel distance of a click that still hits a segment.
constexpr int kHitDistance = 9;

/// Rounds a screen coordinate by adding 0.5 and truncating, as the segment drawing does.
int RoundPixel(double v) {
    // Truncation goes toward zero, so negative coordinates round differently: 2.6 gives 3, but
    // -2.6 gives -2.
    return static_cast<int>(v + 0.5);
}

}  // namespace

CCondSeg::CCondSeg(SolverModel* model, M139Slvr* solver) : pModel(model) {
    AttachSolver(solver);
}

// Keeps the address of the solver's soil, not a copy, so the solver must outlive any use of it
// here. A null solver clears both pointers.
void CCondSeg::AttachSolver(M139Slvr* solver) {
    pSolver = solver;
    pSoil = solver != nullptr ? &solver->Soil() : nullptr;
}

// The caller keeps ownership of `soil` and must keep it alive. With pSolver null, selecting or
// deselecting the copy no longer reaches contributing segments.
void CCondSeg::DetachToSoil(const SoilModel* soil) {
    pSolver = nullptr;
    pSoil = soil;
    pOwner = nullptr;
    pModel = nullptr;
}

void CCondSeg::UpdateGeometry(int withResistance) {
    ptCentre.SetMidpoint(ptEnd1, ptEnd2);
    dRadius = dDiameter * 0.5;
    Point3D direction = ptEnd2 - ptEnd1;
    // Normalize scales the local vector and returns its former length. When the ends coincide the
    // length is 0 and ptDirection keeps its previous value.
    dLength = direction.Normalize();
    if (dLength > 0.0)
        ptDirection = direction;
    // 5 m at 0.002 ohm per metre gives 0.01 ohm and 100 siemens. Without the flag both values stay
    // as they were, even if the length changed.
    if (withResistance) {
        dResistance = dLength * dResistancePerLength;
        dConductance = dResistance > 0.0 ? 1.0 / dResistance : 0.0;
    }
}

// dLength and ptCentre must be current on entry, as they are the input here. Centre z = -2 and
// length 3 put the ends at z = -3.5 and z = -0.5.
void CCondSeg::SetVerticalFromCentre() {
    const Point3D centre = ptCentre;
    const double halfLength = dLength / 2.0;
    ptEnd1.Set(centre.x, centre.y, centre.z - halfLength);
    ptEnd2.Set(centre.x, centre.y, centre.z + halfLength);
    UpdateGeometry(1);
}

// Bounds the axis only; the radius is not added.
void CCondSeg::GetExtent(double& minX, double& minY, double& minZ, double& maxX, double& maxY,
                         double& maxZ) const {
    minX = std::min(ptEnd1.x, ptEnd2.x);
    minY = std::min(ptEnd1.y, ptEnd2.y);
    minZ = std::min(ptEnd1.z, ptEnd2.z);
    maxX = std::max(ptEnd1.x, ptEnd2.x);
    maxY = std::max(ptEnd1.y, ptEnd2.y);
    maxZ = std::max(ptEnd1.z, ptEnd2.z);
}

// With z upwards, ends at -0.5 and -0.8 give a depth of 0.8. A segment wholly above ground gives a
// negative depth.
double CCondSeg::GetDepth() const {
    return -std::min(ptEnd1.z, ptEnd2.z);
}

double CCondSeg::DistanceToPoint(const Point3D& point, Point3D& nearest) const {
    return PointSegmentNearest(point, ptEnd1, ptEnd2, nearest);
}

double CCondSeg::DistanceToLine(const Point3D& point) const {
    return PointSegmentDistance(point, ptEnd1, ptEnd2);
}

// Not symmetric: only end 1 of the other segment is measured, so swapping the two segments can
// change the result.
double CCondSeg::PlanDistanceTo(const CCondSeg& other) const {
    return PointSegmentDistance2D(other.ptEnd1.x, other.ptEnd1.y, ptEnd1.x, ptEnd1.y, ptEnd2.x, ptEnd2.y);
}

int CCondSeg::NearestNode(const Point3D& point, double& distance) const {
    const double d1 = point.Distance(ptEnd1);
    const double d2 = point.Distance(ptEnd2);
    if (d1 < d2) {
        distance = d1;
        return iNode1;
    }
    distance = d2;
    return iNode2;
}

int CCondSeg::NearerEnd(const Point3D& point) const {
    return point.Distance(ptEnd1) < point.Distance(ptEnd2) ? 1 : 2;
}

void CCondSeg::Draw2D(platform::Dc& dc, const ViewTransform& view) const {
    using platform::Rgb;
    platform::Color colour;
    if (iSelected == 0)
        colour = iKind == kConductorSegment      ? Rgb(0, 0, 192)
                 : iKind == kContributingSegment ? Rgb(0, 192, 0)
                                                 : Rgb(192, 0, 0);
    else
        colour = iKind == kConductorSegment      ? Rgb(128, 128, 255)
                 : iKind == kContributingSegment ? Rgb(128, 255, 128)
                                                 : Rgb(255, 128, 128);
    const platform::Brush brush =
        iSelected == 0 ? render::HollowBrush() : render::SolidBrush(Rgb(128, 128, 128));
    render::ScopedPen pen(dc, render::SolidPen(colour));
    render::ScopedBrush scopedBrush(dc, brush);
    // The previous text colour is put back on both ways out, the early return for short segments
    // included.
    const platform::Color oldText = dc.SetTextColor(colour);

    platform::IntPoint p1, p2;
    view.ProjectToPoint(ptEnd1, p1);
    view.ProjectToPoint(ptEnd2, p2);
    const double ax = p2.x - p1.x;
    const double ay = p2.y - p1.y;
    const double g = std::sqrt(ax * ax + ay * ay);
    // Besides keeping tiny segments visible, this return keeps g away from 0 for the divisions
    // below. Node numbers are not drawn in this case.
    if (g < kMinDrawnLength) {
        const int cx = RoundPixel((p1.x + p2.x) / 2.0);
        const int cy = RoundPixel((p1.y + p2.y) / 2.0);
        dc.Ellipse({cx - 4, cy - 4, cx + 5, cy + 5});
        dc.SetTextColor(oldText);
        return;
    }

    // An elongated hexagon: 8 pixels in from each end, 4 pixels to either side.
    const double m = 4.0 / g;
    // For ends (0,100) and (40,100), g is 40 and m is 0.1, so the step along is (8,0) and the step
    // sideways (0,4). The corners between the ends are (8,104), (32,104), (32,96) and (8,96).
    const double alongX = 2.0 * m * ax, alongY = 2.0 * m * ay;
    const double sideX = -m * ay, sideY = m * ax;
    const platform::IntPoint outline[6] = {
        p1,
        {RoundPixel(p1.x + alongX + sideX), RoundPixel(p1.y + alongY + sideY)},
        {RoundPixel(p2.x - alongX + sideX), RoundPixel(p2.y - alongY + sideY)},
        p2,
        {RoundPixel(p2.x - alongX - sideX), RoundPixel(p2.y - alongY - sideY)},
        {RoundPixel(p1.x + alongX - sideX), RoundPixel(p1.y + alongY - sideY)},
    };
    dc.Polygon(outline);

    // Labels sit 16 pixels in from each end and 16 to the side, on opposite sides so that they
    // stay apart on short segments. For the same ends, node 1 is centred at (16,84) and node 2 at
    // (24,116).
    const int dx = static_cast<int>(ax * 16.0 / g);
    const int dy = static_cast<int>(ay * 16.0 / g);
    auto label = [&dc](int node, int x, int y) {
        // A negative number means the end has no node yet, so nothing is written.
        if (node < 0)
            return;
        const std::string text = common::CFormat("%d", node);
        const platform::IntSize extent = dc.GetTextExtent(text);
        dc.TextOut(x - extent.cx / 2, y - extent.cy / 2, text);
    };
    label(iNode1, p1.x + dx + dy, p1.y + dy - dx);
    label(iNode2, p2.x - dx - dy, p2.y + dx - dy);
    dc.SetTextColor(oldText);
}

// A miss leaves an earlier selection as it is; clearing it is left to Deselect.
int CCondSeg::SelectIfHit(platform::IntPoint point, const ViewTransform& view) {
    platform::IntPoint p1, p2;
    view.ProjectToPoint(ptEnd1, p1);
    view.ProjectToPoint(ptEnd2, p2);
    if (PointSegmentDistanceInt(point.x, point.y, p1.x, p1.y, p2.x, p2.y) > kHitDistance)
        return 0;
    iSelected = 1;
    // The indices refer to the solver's table, so without a solver, or where the table yields
    // null, the entry is skipped and the hit still counts.
    for (int index : vEquivalenced)
        if (CCondSeg* contributing = pSolver ? pSolver->vContribSegs.At(index) : nullptr)
            contributing->iSelected = 1;
    return 1;
}

// Walks the same index list as SelectIfHit, so the two loops must be changed together.
void CCondSeg::Deselect() {
    iSelected = 0;
    for (int index : vEquivalenced)
        if (CCondSeg* contributing = pSolver ? pSolver->vContribSegs.At(index) : nullptr)
            contributing->iSelected = 0;
}

std::string CCondSeg::FormatReportText() const {
    using common::CFormat;
    std::string text;
    if (!vEquivalenced.empty())
        text += CFormat("%d equivalenced segments\r\n", static_cast<int>(vEquivalenced.size()));
    if (nContributors != 0)
        text += CFormat("%d contributing segments\r\n", nContributors);
    text += CFormat("Length = %.2f m\r\n", dLength);
    // Fields hold metres and ohms; the report scales by 1000, so a diameter of 0.01 prints as
    // 10.00 mm.
    text += CFormat("Diameter = %.2f mm\r\n", dDiameter * 1000.0);
    text += CFormat("dResistance = %.4f milliOhms\r\n", dResistance * 1000.0);
    text += "Conductor Type: " + sCondType + "\r\n";
    text += "Conductor Size: " + sCondSize + "\r\n";
    // Only the first node is tested, so both numbers are printed as soon as iNode1 is assigned.
    if (iNode1 >= 0)
        text += CFormat("Connected to Nodes: %d and %d\r\n", iNode1, iNode2);
    // A zero current has no meaningful phase, so both of its lines are left out. Earth current is
    // printed per metre, 0.5 A over 10 m as 0.050, whereas the through current below is printed
    // undivided.
    if (std::abs(cEarthCurrent) > 0.0) {
        text += CFormat("Earth Current: %.3f Amperes/meter\r\n", std::abs(cEarthCurrent) / dLength);
        text += CFormat("Phase Angle: %.3f Degrees\r\n", std::arg(cEarthCurrent) * kDegreesPerRadian);
    }
    if (std::abs(cThroughCurrent) > 0.0) {
        text += CFormat("Through Current: %.3f Amperes\r\n", std::abs(cThroughCurrent));
        text += CFormat("Phase Angle: %.3f Degrees\r\n", std::arg(cThroughCurrent) * kDegreesPerRadian);
    }
    return text;
}

void CCondSeg::GetReportText() const {
    KyrMessageBox(FormatReportText());
}
