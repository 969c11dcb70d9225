/*
 * Implements a conductor laid along the base class's open polyline: trimming, end extension,
 * detail reduction, drawing, listings, substitution and the segments for the solver. Interactive
 * work reads and changes vVertices directly. The listings, the check, the segmentation and the
 * shared substitution path first call GeometryToParameters and then read the parameters, which are
 * in feet, so edits made to the vertices have to pass through that call. TrimAtPick depends on a
 * segment and fraction stored by an earlier pick.
 */
#include "elements/polylineconductor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementfactory.h"
#include "elements/elementhost.h"
#include "elements/elementtransforms.h"
#include "elements/materialitem.h"
#include "elements/pointsets.h"
#include "geometry/segmentgeometry.h"
#include "render/elementsymbols.h"
#include "render/gldrawcontext.h"
#include "render/glrenderer.h"
#include "render/markers.h"
#include "render/viewtransform.h"
#include "solver/elementtype.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kEndSphereSlices = 6;
/// Pieces shorter than this many conductor diameters are merged into their neighbours for the
/// analysis.
constexpr double kMinimumDiameters = 3.0;

double SegmentLength(const Point3D& a, const Point3D& b, bool planar) {
    return planar ? a.DistanceXY(b) : a.Distance(b);
}

}  // namespace

PolylineConductor::PolylineConductor(ElementHost* host, bool movesDepth, VertexLayout vertices)
    : PolylineElement(host, Options{movesDepth, kPickTolerancePixels, 0, vertices}) {}

void PolylineConductor::UpdateConductorRadius() {
    dRadius = ConductorRadiusFromLibrary();
}

// The code from FindConductorConnection tells which cuts were found: 1 gives only `before`, 2 only
// `after`, 3 both, and other values leave the line as it is. With four vertices, a pick on segment
// 1 and code 3, this element keeps v0, v1 and `before`, and the remainder gets `after`, v2 and v3.
std::unique_ptr<Electrode> PolylineConductor::TrimAtPick(int& counter) {
    const int n = static_cast<int>(vVertices.size());
    const int s = iPickSegment;
    if (s < 0 || s > n - 2)
        return nullptr;
    Point3D before;
    Point3D after;
    const auto at = static_cast<std::size_t>(s);
    const int code = pDocument ? pDocument->FindConductorConnection(dPickFraction, vVertices[at],
                                                                    vVertices[at + 1], before, after)
                               : 0;
    std::unique_ptr<Electrode> remainder;
    if (code >= 1 && code <= 3) {
        // The part beyond the cut: from B (or from the next vertex when only A was found).
        std::vector<Point3D> beyond;
        if (code != 1)
            beyond.push_back(after);
        // With code 1 on the last segment nothing lies past the cut, so `beyond` stays empty and
        // no remainder is made.
        if (code != 1 || s < n - 2)
            beyond.insert(beyond.end(), vVertices.begin() + s + 1, vVertices.end());
        std::vector<Point3D> kept(vVertices.begin(), vVertices.begin() + s + 1);
        if (code != 2)
            kept.push_back(before);
        if (!beyond.empty()) {
            remainder = Clone();
            // The cast relies on Clone returning an object derived from PolylineConductor.
            auto* piece = static_cast<PolylineConductor*>(remainder.get());
            piece->SetVertices(std::move(beyond));
            piece->iDragMode = 0;
            piece->GeometryToParameters();
        }
        SetVertices(std::move(kept));
        iDragMode = 0;
        ++counter;
    }
    // The pick is dropped even when no cut was found; after a cut its segment index would refer to
    // the old vertex list.
    iPickSegment = -1;
    dPickFraction = -1.0;
    return remainder;
}

// The first argument selects the ends: 1 the first, 2 the last, 3 both. A single segment holds
// both ends and goes in one call. A longer line passes its first and last segments separately, and
// the bitwise or keeps a nonzero answer from either.
int PolylineConductor::ExtendEndsToCrossings() {
    const std::size_t n = vVertices.size();
    if (n < 2 || !pDocument)
        return 0;
    if (n == 2)
        return pDocument->RegisterConductorEndPoints(3, vVertices[0], vVertices[1]);
    const int first = pDocument->RegisterConductorEndPoints(1, vVertices[0], vVertices[1]);
    const int last = pDocument->RegisterConductorEndPoints(2, vVertices[n - 2], vVertices[n - 1]);
    return first | last;
}

int PolylineConductor::IntersectLineX(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) {
    return AppendIntersections(PiecesAlong(vVertices), a, b, points, false);
}

int PolylineConductor::IntersectLineY(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) {
    return AppendIntersections(PiecesAlong(vVertices), a, b, points, true);
}

void PolylineConductor::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    DrawWithVertexMarkers(dc, view, [&](const std::vector<double>& sx, const std::vector<double>& sy) {
        // Half the conductor's width in pixels: thick conductors show their outline.
        const double halfWidth = dRadius * view.dScale;
        for (std::size_t i = 1; i < sx.size(); ++i) {
            // The outline needs a half width of 3 pixels: a radius of 0.01 at 400 pixels per metre
            // gives 4. A thinner piece is a plain line, unless its ends lie within 2 pixels in
            // both directions, as for a vertical piece seen in plan; a small circle at the middle
            // then keeps it visible.
            if (halfWidth >= 3.0)
                DrawThickSegment(dc, sx[i - 1], sy[i - 1], sx[i], sy[i], halfWidth, view);
            else if (std::fabs(sx[i] - sx[i - 1]) > 2 || std::fabs(sy[i] - sy[i - 1]) > 2)
                DrawClippedLine(dc, view, sx[i - 1], sy[i - 1], sx[i], sy[i]);
            else
                DrawCircleMarker(dc, view, 0.5 * (sx[i - 1] + sx[i]), 0.5 * (sy[i - 1] + sy[i]), 2);
        }
    });
}

void PolylineConductor::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer || vVertices.empty())
        return;
    const double r = std::max(dRadius, context.dMinRadius);
    // The loop draws only the sphere at the far end of a piece, so the first vertex gets its own
    // here. The spheres also fill the gaps between cylinders at bends.
    context.pRenderer->DrawSphere(vVertices[0], r, kEndSphereSlices);
    for (std::size_t i = 1; i < vVertices.size(); ++i) {
        context.pRenderer->DrawCylinder(vVertices[i - 1], vVertices[i], r);
        context.pRenderer->DrawSphere(vVertices[i], r, kEndSphereSlices);
    }
}

// Puts the whole line at one level, with z the negative of the depth, whereas the base class
// shifts the vertices and keeps their height differences.
void PolylineConductor::SetDepth(double depth) {
    for (Point3D& vertex : vVertices)
        vertex.z = -depth;
}

double PolylineConductor::GetDepth() const {
    return vVertices.empty() ? kInfinity : -vVertices[0].z;
}

int PolylineConductor::ReduceDetail(double tolerance) {
    if (tolerance <= 0.0)
        return 1;
    // Starts at the second segment and needs a vertex after it, so the first and last vertices
    // never move and a line of up to three vertices keeps its shape.
    std::size_t i = 2;
    while (i + 1 < vVertices.size()) {
        const Point3D a = vVertices[i - 1];
        const Point3D b = vVertices[i];
        if (a.Distance(b) > tolerance) {
            ++i;
            continue;
        }
        // The merged vertex goes where the neighbouring segments' lines meet when that is close.
        Point3D merged = (a + b) * 0.5;
        Point3D c1;
        Point3D c2;
        // When the distance is not finite, or the meeting point lies two tolerances or more from
        // the midpoint, the midpoint stands; nearly parallel neighbours therefore cannot throw the
        // vertex far away.
        if (std::isfinite(LineLineDistance(vVertices[i - 2], a, b, vVertices[i + 1], c1, c2)) &&
            merged.Distance((c1 + c2) * 0.5) < 2 * tolerance)
            merged = (c1 + c2) * 0.5;
        // Here i does not advance, so the merged vertex is tested next against its new successor.
        // With four vertices, one merge leaves three and ends the loop.
        RemoveVertexAt(i);
        vVertices[i - 1] = merged;
    }
    GeometryToParameters();
    return 1;
}

double PolylineConductor::SegmentDiameter(double conductorDiameter) const {
    return conductorDiameter;
}

int PolylineConductor::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    const std::vector<Point3D> vertices = ParameterTriples();
    double length = 0.0;
    for (std::size_t i = 1; i < vertices.size(); ++i)
        length += SegmentLength(vertices[i - 1], vertices[i], !m_options.movesDepth);
    items.assign(1, ConductorLengthItem(length));
    return 1;
}

std::unique_ptr<Electrode> PolylineConductor::SubstituteAlong(int type, std::vector<double> head,
                                                              std::vector<double> tail) {
    std::unique_ptr<Electrode> target = CreateElement(type, pDocument);
    if (!target)
        return nullptr;
    GeometryToParameters();
    CopyAttributesTo(*target);
    // The target's parameters become head, then x, y, z per vertex, then tail. An overhead
    // conductor along two vertices gets 2, six coordinates and two zeros, nine values in total.
    // The count in the head comes from vVertices, so it must agree with the triples that
    // GeometryToParameters has just refreshed.
    std::vector<double> values = std::move(head);
    for (const Point3D& vertex : ParameterTriples())
        values.insert(values.end(), {vertex.x, vertex.y, vertex.z});
    values.insert(values.end(), tail.begin(), tail.end());
    target->vParameters = std::move(values);
    target->nParameters = static_cast<int>(target->vParameters.size());
    target->ParametersToGeometry();
    return target;
}

int PolylineConductor::GetConductorList(std::vector<ConductorListItem>& items) {
    GeometryToParameters();
    const std::vector<Point3D> feet = ParameterTriples();
    const bool planar = !m_options.movesDepth;
    items.clear();
    for (std::size_t i = 0; i + 1 < feet.size(); ++i) {
        const Point3D& a = feet[i];
        const Point3D& b = feet[i + 1];
        ConductorListItem item;
        item.sKind = planar ? "Horizontal Conductor" : "Conductor";
        item.sCondType = sCondName;
        item.sCondSize = sCondSize;
        // Depth counts positive downwards: ends at z = -2 and z = -4 give 3.
        item.dDepth = -(a.z + b.z) / 2;
        item.dLength = planar ? std::hypot(b.x - a.x, b.y - a.y) : a.Distance(b);
        item.vX = {a.x, b.x};
        item.vY = {a.y, b.y};
        items.push_back(std::move(item));
    }
    return 1;
}

std::unique_ptr<Electrode> PolylineConductor::SubstituteShieldConductor() {
    const double n = static_cast<double>(vVertices.size());
    return n < 2 ? nullptr : SubstituteAlong(ElementType::kShieldConductor, {n}, {});
}

std::unique_ptr<Electrode> PolylineConductor::SubstituteOverheadConductor() {
    const double n = static_cast<double>(vVertices.size());
    return n < 2 ? nullptr : SubstituteAlong(ElementType::kOverheadConductor, {n}, {0, 0});
}

std::unique_ptr<Electrode> PolylineConductor::SubstitutePolygonalLine() {
    const double n = static_cast<double>(vVertices.size());
    // Seven head values with the vertex count last, so the first x lands at index 7.
    return SubstituteAlong(ElementType::kPolygonalLine, {1, 1, 1, -1, -1, -2, n}, {});
}

int PolylineConductor::Check(int& remove) {
    remove = 0;
    double inches = 0.0;
    if (!CheckConductorDiameter(inches))
        return 0;
    GeometryToParameters();
    std::vector<Point3D> vertices = ParameterVertices();
    // Runs on a local copy in metres. A half-inch conductor gives a limit of 3 * 0.5 * 0.0254 =
    // 0.0381 m.
    DropShortSegments(vertices, kMinimumDiameters * inches * kMetresPerInch, !m_options.movesDepth);
    // Without a piece three diameters long the conductor is left out of the analysis.
    remove = vertices.size() < 2 ? 1 : 0;
    return 1;
}

int PolylineConductor::Segment(SegmentTable& segments, int group, int elementIndex) {
    const auto conductor = ConductorForSegments();
    if (!conductor)
        return 0;
    GeometryToParameters();
    std::vector<Point3D> vertices = ParameterVertices();
    // The limit uses the conductor's own diameter, not SegmentDiameter, so a class that overrides
    // the latter still merges by the rule used in Check.
    DropShortSegments(vertices, kMinimumDiameters * conductor->diameter, !m_options.movesDepth);
    SegmentConductor segmentConductor = *conductor;
    segmentConductor.diameter = SegmentDiameter(conductor->diameter);
    // Room is tested before the first AddSegment, so a refused line leaves no partial set of
    // segments. The number passed is the vertex count, one more than the segments to be added.
    if (!SegmentsFit(segments, static_cast<double>(vertices.size())))
        return 0;
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
        AddSegment(segments, group, vertices[i], vertices[i + 1], segmentConductor, elementIndex);
    return 1;
}
