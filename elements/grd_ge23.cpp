/*
 * Represents a straight three-phase bus by its centre line, from end A to end B, and one
 * horizontal offset to the outer phases. Phases() derives the three lines from these, and drawing,
 * picking, distance searches, DXF output and exploding all work on its result. The offset is
 * stored, so it has to be refreshed by UpdatePhaseOffset whenever an end or the spacing changes.
 * Geometry is in metres and the parameter list in feet, with two conversion methods between them.
 */
#include "elements/grd_ge23.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/textfile.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementtransforms.h"
#include "elements/feetparameters.h"
#include "elements/materialitem.h"
#include "elements/picktolerance.h"
#include "elements/pointsets.h"
#include "geometry/segmentgeometry.h"
#include "render/gldrawcontext.h"
#include "render/glrenderer.h"
#include "render/markers.h"
#include "render/viewtransform.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
/// The extent reaches this far (metres) beyond the ends.
constexpr double kExtentMargin = 0.1;
/// A bus shorter in plan than this many conductor diameters is deleted by the check.
constexpr double kMinimumDiameters = 3.0;
// Phase indices of Phases().
constexpr std::size_t kRight = 0;
constexpr std::size_t kCentre = 1;
constexpr std::size_t kLeft = 2;

/// The phases in the order of the distance searches, the hit test, the 3-D drawing and the DXF
/// lines: centre, left, right.
SegmentList InSearchOrder(const std::array<std::pair<Point3D, Point3D>, 3>& phases) {
    // The order matters where two phases are equally near, since a search that accepts only a
    // smaller distance keeps the first one found.
    return {phases[kCentre], phases[kLeft], phases[kRight]};
}

}  // namespace

GRD_GE23::GRD_GE23(ElementHost* host) : ElementClass(host, false, 1, 6) {
    SetDefaults();
}

void GRD_GE23::UpdatePhaseOffset() {
    const double dx = ptEndB.x - ptEndA.x;
    const double dy = ptEndB.y - ptEndA.y;
    const double length = std::hypot(dx, dy);
    // Turns the plan direction a quarter turn clockwise and scales it to the spacing. For A (0,
    // 0), B (3, 4) and spacing 10 the length is 5 and the offset (4, -3) * 2 = (8, -6), which is
    // 10 long. With coinciding ends the division is skipped and the former direction is only
    // rescaled; a zero offset stays zero.
    if (length > 0.0)
        m_phaseOffset = Point3D(dy, -dx, 0) * (dPhaseSpacing / length);
    else if (m_phaseOffset.Length() > 0.0)
        m_phaseOffset *= dPhaseSpacing / m_phaseOffset.Length();
}

std::array<std::pair<Point3D, Point3D>, 3> GRD_GE23::Phases() const {
    const Point3D& o = m_phaseOffset;
    return {{{ptEndA + o, ptEndB + o}, {ptEndA, ptEndB}, {ptEndA - o, ptEndB - o}}};
}

void GRD_GE23::ParametersToGeometry() {
    auto& p = vParameters;
    // A short list is padded with zeros so that every index below exists; a longer one is not cut.
    if (p.size() < Param::kCount)
        p.resize(Param::kCount, 0.0);
    ptEndA = PlanPointFromFeet(p, Param::kAX, p[Param::kHeight]);
    ptEndB = PlanPointFromFeet(p, Param::kBX, p[Param::kHeight]);
    dPhaseSpacing = p[Param::kSpacing] * kMetresPerFoot;
    // Has to follow both ends and the spacing, since it computes from all three.
    UpdatePhaseOffset();
}

void GRD_GE23::GeometryToParameters() {
    auto& p = vParameters;
    if (p.size() < Param::kCount)
        p.resize(Param::kCount, 0.0);
    PlanPointToFeet(ptEndA, p, Param::kAX);
    PlanPointToFeet(ptEndB, p, Param::kBX);
    // One height serves both ends and is taken from A, so a different z at B is not kept.
    p[Param::kHeight] = ptEndA.z * kFeetPerMetre;
    p[Param::kSpacing] = dPhaseSpacing * kFeetPerMetre;
    nParameters = static_cast<int>(p.size());
}

void GRD_GE23::SetDefaults() {
    ApplyDirectiveDefaults(kType, 2, 2, true);
    bGroundingModel = 0;
    iLsaType = 1;
    SetParameters({0, 0, 40, 40, 30, 10, 'A', 'B', 'C'});
    ParametersToGeometry();
}

void GRD_GE23::PointsDragged(const ElementEditState& edit) {
    if (edit.iDragMode != 0)
        UpdatePhaseOffset();
}

int GRD_GE23::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    // The ends are tried before the phases because the centre phase runs through both of them and
    // would otherwise claim every pick there. A hit on a phase leaves the drag mode at 0.
    edit.iDragMode = PickHandle(screenX, screenY, view);
    if (edit.iDragMode != 0)
        return 1;
    const auto project = [&view](const Point3D& p) {
        platform::IntPoint pixel;
        view.ProjectToPoint(p, pixel);
        return pixel;
    };
    for (const auto& [a, b] : InSearchOrder(Phases()))
        if (ReachesPiece(screenX, screenY, project(a), project(b)))
            return 1;
    return 0;
}

void GRD_GE23::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    const auto phases = Phases();
    // The centre phase lies midway between the outer two, so their four ends bound the whole bus.
    const std::vector<Point3D> corners = {phases[kRight].first, phases[kRight].second, phases[kLeft].first,
                                          phases[kLeft].second};
    rect = ProjectedBounds(corners, view, enlarge ? 6 : 1);
}

void GRD_GE23::GetExtent(Point3D& minimum, Point3D& maximum) const {
    PointsExtent(std::array{ptEndA, ptEndB}, kExtentMargin, minimum, maximum);
}

void GRD_GE23::UpdateConductorRadius() {
    dRadius = ConductorRadiusFromLibrary();
}

double GRD_GE23::DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) {
    // Infinity keeps the bus from winning a nearest-element search in this state; nearest is left
    // unwritten.
    if (SeeksSnap())
        return kInfinity;
    const SegmentList phases = InSearchOrder(Phases());
    if (!endsOnly)
        return NearestOnPieces(phases, point, nearest);
    // Compares all six phase ends. The strict comparison lets the centre phase win a tie, because
    // its ends come first.
    double best = kInfinity;
    for (const auto& [a, b] : phases)
        for (const Point3D& end : {a, b})
            if (point.Distance(end) < best) {
                best = point.Distance(end);
                nearest = end;
            }
    return best;
}

double GRD_GE23::DistanceToSegment(const Point3D& a, const Point3D& b, Point3D& nearest) {
    if (SeeksSnap())
        return kInfinity;
    return NearestPieceToSegment(InSearchOrder(Phases()), a, b, nearest);
}

double GRD_GE23::IntersectSegment(const Point3D& a, const Point3D& b, Point3D& point) {
    if (SeeksSnap())
        return kInfinity;
    // Only the centre line takes part in crossings, unlike the distance searches, which look at
    // all three phases.
    return SegmentCrossingMidpoint(ptEndA, ptEndB, a, b, point);
}

double GRD_GE23::IntersectElement(Electrode& other, Point3D& point) {
    if (&other == this)
        return kInfinity;
    // The other element does the computing, since it knows its own shape; this one only supplies
    // its centre line.
    return other.IntersectSegment(ptEndA, ptEndB, point);
}

void GRD_GE23::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    const platform::Pen pen = LayerPen(view);
    const platform::Pen previous = dc.SelectPen(pen);
    const auto phases = Phases();
    // The centre phase is drawn last and so lies on top where the lines overlap.
    for (std::size_t i : {kLeft, kRight, kCentre}) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        view.Project(phases[i].first, x1, y1);
        view.Project(phases[i].second, x2, y2);
        // A phase spanning at most two pixels both ways, as when seen end-on, becomes a small
        // circle at its middle. Pixels (100, 100) to (101, 102) give a circle at (100.5, 101).
        if (std::fabs(x2 - x1) > 2 || std::fabs(y2 - y1) > 2)
            DrawClippedLine(dc, view, x1, y1, x2, y2);
        else
            DrawCircleMarker(dc, view, 0.5 * (x1 + x2), 0.5 * (y1 + y2), 2);
    }
    if (iSelected) {
        for (const Point3D& end : {ptEndA, ptEndB}) {
            double x = 0, y = 0;
            view.Project(end, x, y);
            DrawSquareMarker(dc, view, x, y, 3);
        }
    }
    dc.SelectPen(previous);
}

void GRD_GE23::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer)
        return;
    const double r = std::max(dRadius, context.dMinRadius);
    for (const auto& [a, b] : InSearchOrder(Phases()))
        context.pRenderer->DrawCylinder(a, b, r);
}

int GRD_GE23::GetMaterials(std::vector<MaterialItem>& items) {
    // The length below is read from the parameters, which may lag behind a dragged end. Both ends
    // share one height, so the plan distance is the full length: the default bus from (0, 0) to
    // (40, 40) gives about 56.57 feet.
    GeometryToParameters();
    const auto& p = vParameters;
    items.assign(1,
                 AerialLengthItem(std::hypot(p[Param::kBX] - p[Param::kAX], p[Param::kBY] - p[Param::kAY])));
    return 1;
}

int GRD_GE23::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    std::string layer;
    if (!BeginDxfEntity("GRD_GE23", true, factor, layer))
        return 0;
    for (const auto& [a, b] : InSearchOrder(Phases()))
        file.WriteString(DxfLineEntity(layer, a, b, factor));
    return 1;
}

void GRD_GE23::GetDescription(std::string& text) {
    const double factor = g_EnglishUnits ? kFeetPerMetre : 1.0;
    text =
        common::CFormat("%s, %s/%s, Group %s (%.3f %s)", sName.c_str(), sCondName.c_str(), sCondSize.c_str(),
                        sGroup.c_str(), ptEndA.Distance(ptEndB) * factor, g_EnglishUnits ? "feet" : "meters");
}

double GRD_GE23::GetConductorDiameter() const {
    return 2.0 * dRadius;
}

int GRD_GE23::Explode(std::vector<std::unique_ptr<Electrode>>* pieces) {
    // Without a list to fill, the call only answers that the bus can be exploded and changes
    // nothing.
    if (!pieces)
        return 1;
    // The round trip through the parameters puts both ends at the height of A and refreshes the
    // offset before the phases are taken.
    GeometryToParameters();
    ParametersToGeometry();
    const auto phases = Phases();
    return ExplodeIntoPieces(*pieces, ElementType::kOverheadConductor, phases.size(), [&](std::size_t k) {
        const Point3D s = phases[k].first * kFeetPerMetre;
        const Point3D e = phases[k].second * kFeetPerMetre;
        // The layout is the vertex count, two x, y, z triples in feet and two closing zeros.
        return std::vector<double>{2, s.x, s.y, s.z, e.x, e.y, e.z, 0, 0};
    });
}

int GRD_GE23::Check(int& remove) {
    const auto& p = vParameters;
    // The plan length is in feet and the diameter in inches, hence the division by 12: a 1 inch
    // conductor sets the limit at 3 * 1 / 12 = 0.25 feet.
    const double plan = std::hypot(p[Param::kBX] - p[Param::kAX], p[Param::kBY] - p[Param::kAY]);
    return CheckRemovalForDiameter(remove,
                                   [&](double inches) { return plan < kMinimumDiameters * inches / 12.0; });
}
