#include "elements/polylineconductor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "elements/dxfsettings.h"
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
constexpr int kPickPixels = 8;
constexpr int kEndSphereSlices = 6;
/// Key flags of a drag that slides the neighbours: Shift and Control.
constexpr int kSlideKeys = 4 | 8;
/// Ends closer than this (metres) make a closed polyline.
constexpr double kClosedTolerance = 0.1;
/// Pieces shorter than this many conductor diameters are merged into their neighbours for the
/// analysis.
constexpr double kMinimumDiameters = 3.0;

double SegmentLength(const Point3D& a, const Point3D& b, bool planar) {
    return planar ? a.DistanceXY(b) : a.Distance(b);
}

}  // namespace

PolylineConductor::PolylineConductor(ElementHost* host, bool movesDepth)
    : Electrode(host), m_movesDepth(movesDepth) {}

void PolylineConductor::SetVertices(std::vector<Point3D> vertices) {
    vVertices = std::move(vertices);
}

void PolylineConductor::InsertVertexAt(std::size_t position, const Point3D& point) {
    vVertices.insert(vVertices.begin() + static_cast<std::ptrdiff_t>(position), point);
}

void PolylineConductor::RemoveVertexAt(std::size_t position) {
    vVertices.erase(vVertices.begin() + static_cast<std::ptrdiff_t>(position));
}

void PolylineConductor::DropShortSegments(std::vector<Point3D>& vertices, double minimum, bool planar) {
    for (;;) {
        if (vertices.size() < 2)
            return;
        std::size_t i = 0;
        while (i + 1 < vertices.size() && SegmentLength(vertices[i], vertices[i + 1], planar) >= minimum)
            ++i;
        if (i + 1 >= vertices.size())
            return;
        vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void PolylineConductor::PlaceAt(double x, double y, double z, int viewMode) {
    iDragMode = 1;
    if (vVertices.empty())
        SetVertices({Point3D()});
    Point3D& first = vVertices[0];
    PlaceInView(first, x, y, z, viewMode);
}

void PolylineConductor::InsertVertex() {
    const int n = static_cast<int>(vVertices.size());
    const int k = iDragMode;
    if (k <= 0 || k > n) {
        KyrMessageBox(
            "Please select an existing vertex near the desired new vertex location, and try again...");
        return;
    }
    if (n < 2)
        return;
    // After the current vertex, or before the last one when the last is current.
    const auto at = static_cast<std::size_t>(k < n ? k : n - 1);
    InsertVertexAt(at, (vVertices[at - 1] + vVertices[at]) * 0.5);
}

int PolylineConductor::RemoveVertex(int doIt) {
    const int n = static_cast<int>(vVertices.size());
    const int i = iDragMode - 1;
    if (i < 0 || i >= n)
        return 0;
    if (n <= 2)
        return -1;
    if (!doIt)
        return 1;
    RemoveVertexAt(static_cast<std::size_t>(i));
    if (static_cast<int>(vVertices.size()) < iDragMode)
        --iDragMode;
    iPickSegment = -1;
    return 1;
}

void PolylineConductor::BeginDrag(ElementEditState& edit, double x, double y, double z) {
    const Point3D grab(x, y, z);
    for (std::size_t i = 0; i < vVertices.size(); ++i)
        edit.GrabOffset(i) = vVertices[i] - grab;
}

int PolylineConductor::DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y,
                              double z, int keyFlags) {
    const std::size_t n = vVertices.size();
    if (edit.iDragMode <= 0 || edit.iDragMode > static_cast<int>(n)) {
        const Point3D point(x, y, z);
        for (std::size_t i = 0; i < n; ++i) {
            vVertices[i] = point + edit.GrabOffset(i);
            edit.SetMoved(i, 1);
        }
        return 0;
    }
    const auto c = static_cast<std::size_t>(edit.iDragMode - 1);
    const Point3D old = vVertices[c];
    const bool closed = n > 2 && vVertices[0].Distance(vVertices[n - 1]) < kClosedTolerance;
    Point3D& vertex = vVertices[c];
    const Point3D offset = edit.GrabOffset(c);
    vertex.x = x + offset.x;
    vertex.y = y + offset.y;
    if (m_movesDepth)
        vertex.z = z + offset.z;
    int snapped = 0;
    iDraggedVertex = static_cast<int>(c);
    if (c > 0) {
        snapped = SnapDragPoint(state, vertex, vVertices[c - 1]);
        edit.SetMoved(c, !snapped);
    }
    if (c + 1 < n) {
        snapped = SnapDragPoint(state, vertex, vVertices[c + 1]);
        edit.SetMoved(c, !snapped);
    }
    iDraggedVertex = -1;
    if ((keyFlags & kSlideKeys) == kSlideKeys)
        SlideNeighbours(c, old, closed);
    return snapped;
}

void PolylineConductor::SlideNeighbours(std::size_t c, const Point3D& old, bool closed) {
    std::vector<Point3D>& v = vVertices;
    const std::size_t n = v.size();
    // P slides along the line through P and the guide G onto the line through the dragged
    // vertex parallel to the segment's old direction.
    const auto slide = [&](std::size_t p, const Point3D& guide) {
        const Point3D& moved = v[c];
        IntersectLines2D(moved.x, old.x, v[p].x, guide.x, moved.y, old.y, v[p].y, guide.y);
    };
    if (closed) {
        const std::size_t m = n - 1;
        std::size_t r = c % m;
        // The closing vertex stands for the first one.
        if (c == m) {
            v[0].x = v[c].x;
            v[0].y = v[c].y;
            r = 0;
        }
        const std::size_t dragged = r;
        const auto slideAround = [&](std::size_t p, std::size_t g) {
            const Point3D& moved = v[dragged];
            IntersectLines2D(moved.x, old.x, v[p].x, v[g].x, moved.y, old.y, v[p].y, v[g].y);
        };
        if (m >= 3) {
            slideAround((r + m - 1) % m, (r + m - 2) % m);
            slideAround((r + 1) % m, (r + 2) % m);
        }
        v[n - 1].x = v[0].x;
        v[n - 1].y = v[0].y;
        return;
    }
    if (c >= 1) {
        const std::size_t p = c - 1;
        if (c >= 2)
            slide(p, v[c - 2]);
        else if (c + 1 < n)
            slide(p, v[p] + (v[c + 1] - old));
    }
    if (c + 1 < n) {
        const std::size_t p = c + 1;
        if (c + 2 < n)
            slide(p, v[c + 2]);
        else if (c >= 1)
            slide(p, v[p] + (v[c - 1] - old));
    }
}

void PolylineConductor::EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) {
    if (!g_Snapping)
        return;
    for (std::size_t i = 0; i < vVertices.size(); ++i)
        if (edit.Moved(i) == 1)
            SnapToGrid(vVertices[i], stepX, stepY, stepZ);
}

int PolylineConductor::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    edit.iDragMode = 0;
    std::vector<platform::IntPoint> pixels(vVertices.size());
    for (std::size_t i = 0; i < vVertices.size(); ++i)
        view.ProjectToPoint(vVertices[i], pixels[i]);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (std::abs(pixels[i].x - screenX) < kPickPixels && std::abs(pixels[i].y - screenY) < kPickPixels) {
            edit.iDragMode = static_cast<int>(i) + 1;
            edit.iPickSegment = i == 0 ? 0 : static_cast<int>(i) - 1;
            edit.dPickFraction = i == 0 ? 0.0 : 1.0;
            return 1;
        }
    }
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const platform::IntPoint& a = pixels[i - 1];
        const platform::IntPoint& b = pixels[i];
        if (PointSegmentDistanceIntParam(screenX, screenY, a.x, a.y, b.x, b.y, edit.dPickFraction) <
            kPickPixels) {
            edit.iPickSegment = static_cast<int>(i) - 1;
            return 1;
        }
    }
    return 0;
}

void PolylineConductor::AcceptPick(const ElementEditState& edit) {
    Electrode::AcceptPick(edit);
    iPickSegment = edit.iPickSegment;
    dPickFraction = edit.dPickFraction;
}

void PolylineConductor::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    if (vVertices.empty())
        return;
    const int margin = enlarge ? static_cast<int>(std::max(6.0, dRadius * view.dScale + 1.0)) + 1 : 1;
    rect = ProjectedBounds(vVertices, view, margin);
}

void PolylineConductor::GetExtent(Point3D& minimum, Point3D& maximum) const {
    PointsExtent(vVertices, minimum, maximum);
}

void PolylineConductor::UpdateConductorRadius() {
    dRadius = ConductorRadiusFromLibrary();
}

double PolylineConductor::DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) {
    double best = kInfinity;
    const int n = static_cast<int>(vVertices.size());
    if (endsOnly) {
        for (int i = 0; i < n; ++i) {
            if (i == iDraggedVertex)
                continue;
            const double d = vVertices[static_cast<std::size_t>(i)].Distance(point);
            if (d < best) {
                best = d;
                nearest = vVertices[static_cast<std::size_t>(i)];
            }
        }
        iNearestSegment = -1;
        return best;
    }
    for (int i = 1; i < n; ++i) {
        if (i == iDraggedVertex || i == iDraggedVertex + 1)
            continue;
        Point3D onSegment;
        const double d = PointSegmentNearest(point, vVertices[static_cast<std::size_t>(i - 1)],
                                             vVertices[static_cast<std::size_t>(i)], onSegment);
        if (d < best) {
            best = d;
            nearest = onSegment;
            iNearestSegment = i;
        }
    }
    return best;
}

double PolylineConductor::DistanceToSegment(const Point3D& a, const Point3D& b, Point3D& nearest) {
    double best = kInfinity;
    for (std::size_t i = 1; i < vVertices.size(); ++i) {
        const Point3D& from = vVertices[i - 1];
        const Point3D& to = vVertices[i];
        Point3D onQuery;
        Point3D onLine;
        if (!std::isfinite(LineLineDistance(a, b, from, to, onQuery, onLine)))
            continue;
        Point3D onSegment;
        const double along = PointSegmentNearest(onQuery, from, to, onSegment);
        const double value = std::max(along, a.Distance(onSegment));
        if (value < best) {
            best = value;
            nearest = onQuery;
        }
    }
    return best;
}

double PolylineConductor::IntersectSegment(const Point3D& a, const Point3D& b, Point3D& point) {
    const int k = iNearestSegment;
    if (k <= 0 || k >= static_cast<int>(vVertices.size()))
        return kInfinity;
    int parallel = 0;
    Point3D middle;
    const double distance =
        SegmentSegmentMidpoint(vVertices[static_cast<std::size_t>(k - 1)],
                               vVertices[static_cast<std::size_t>(k)], a, b, middle, parallel);
    if (parallel)
        return kInfinity;
    point = middle;
    return distance;
}

double PolylineConductor::IntersectElement(Electrode& other, Point3D& point) {
    const int k = iNearestSegment;
    if (k <= 0 || k >= static_cast<int>(vVertices.size()))
        return kInfinity;
    return other.IntersectSegment(vVertices[static_cast<std::size_t>(k - 1)],
                                  vVertices[static_cast<std::size_t>(k)], point);
}

int PolylineConductor::GetVertices(std::vector<Point3D>& points, int) {
    if (&points != &vVertices)
        points = vVertices;
    return 1;
}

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
        if (code != 1 || s < n - 2)
            beyond.insert(beyond.end(), vVertices.begin() + s + 1, vVertices.end());
        std::vector<Point3D> kept(vVertices.begin(), vVertices.begin() + s + 1);
        if (code != 2)
            kept.push_back(before);
        if (!beyond.empty()) {
            remainder = Clone();
            auto* piece = static_cast<PolylineConductor*>(remainder.get());
            piece->SetVertices(std::move(beyond));
            piece->iDragMode = 0;
            piece->GeometryToParameters();
        }
        SetVertices(std::move(kept));
        iDragMode = 0;
        ++counter;
    }
    iPickSegment = -1;
    dPickFraction = -1.0;
    return remainder;
}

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
    platform::Pen pen;
    GetLayerPen(view, pen.style, pen.width, pen.color);
    const platform::Pen previous = dc.SelectPen(pen);
    const std::size_t n = vVertices.size();
    std::vector<double> sx(n);
    std::vector<double> sy(n);
    for (std::size_t i = 0; i < n; ++i)
        view.Project(vVertices[i], sx[i], sy[i]);
    // Half the conductor's width in pixels: thick conductors show their outline.
    const double halfWidth = dRadius * view.dScale;
    for (std::size_t i = 1; i < n; ++i) {
        if (halfWidth >= 3.0)
            DrawThickSegment(dc, sx[i - 1], sy[i - 1], sx[i], sy[i], halfWidth, view);
        else if (std::fabs(sx[i] - sx[i - 1]) > 2 || std::fabs(sy[i] - sy[i - 1]) > 2)
            DrawClippedLine(dc, view, sx[i - 1], sy[i - 1], sx[i], sy[i]);
        else
            DrawCircleMarker(dc, view, 0.5 * (sx[i - 1] + sx[i]), 0.5 * (sy[i - 1] + sy[i]), 2);
    }
    if (iSelected) {
        for (std::size_t i = 0; i < n; ++i)
            DrawSquareMarker(dc, view, sx[i], sy[i], 3);
        const int k = iDragMode;
        if (k > 0 && k <= static_cast<int>(n)) {
            const auto current = static_cast<std::size_t>(k - 1);
            DrawSquareMarker(dc, view, sx[current], sy[current], 5);
            if (n > 1) {
                // Where Add Vertex would insert.
                const std::size_t other = k < static_cast<int>(n) ? current + 1 : current - 1;
                DrawCrossMarker(dc, view, 0.5 * (sx[current] + sx[other]), 0.5 * (sy[current] + sy[other]),
                                4);
            }
        }
        const int s = iPickSegment;
        if (s >= 0 && s < static_cast<int>(n) - 1 && dPickFraction >= 0.0) {
            const auto at = static_cast<std::size_t>(s);
            const Point3D pick = vVertices[at] * (1.0 - dPickFraction) + vVertices[at + 1] * dPickFraction;
            double px = 0, py = 0;
            view.Project(pick, px, py);
            DrawCrossMarker(dc, view, px, py, 5);
            DrawXMarker(dc, view, px, py, 5);
        }
    }
    dc.SelectPen(previous);
}

void PolylineConductor::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer || vVertices.empty())
        return;
    const double r = std::max(dRadius, context.dMinRadius);
    context.pRenderer->DrawSphere(vVertices[0], r, kEndSphereSlices);
    for (std::size_t i = 1; i < vVertices.size(); ++i) {
        context.pRenderer->DrawCylinder(vVertices[i - 1], vVertices[i], r);
        context.pRenderer->DrawSphere(vVertices[i], r, kEndSphereSlices);
    }
}

int PolylineConductor::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    if (!GetDxfScaleFactor(factor))
        return 0;
    std::string layer;
    if (!WriteDxfLayer(layer))
        return 0;
    const std::string text = DxfPolyline(layer, vVertices, factor);
    file.WriteString(text);
    return 1;
}

void PolylineConductor::GetDescription(std::string& text) {
    const double factor = g_EnglishUnits ? kFeetPerMetre : 1.0;
    const char* unit = g_EnglishUnits ? "feet" : "meters";
    const double length = PolylineLength(vVertices, 0) * factor;
    const int k = iDragMode;
    if (k > 0 && k <= static_cast<int>(vVertices.size())) {
        const Point3D& v = vVertices[static_cast<std::size_t>(k - 1)];
        text = common::CFormat("%s, x=%.3f, y=%.3f, z=%.3f, L=%.3f  %s", sName.c_str(), v.x * factor,
                               v.y * factor, v.z * factor, length, unit);
        return;
    }
    text = common::CFormat("%s, (%s-%s), Grp:%s, L=%.3f %s", sName.c_str(), sCondName.c_str(),
                           sCondSize.c_str(), sGroup.c_str(), length, unit);
}

void PolylineConductor::SetDepth(double depth) {
    for (Point3D& vertex : vVertices)
        vertex.z = -depth;
}

double PolylineConductor::GetDepth() const {
    return vVertices.empty() ? kInfinity : -vVertices[0].z;
}

double PolylineConductor::GetConductorDiameter() const {
    return 2.0 * dRadius;
}

int PolylineConductor::ReduceDetail(double tolerance) {
    if (tolerance <= 0.0)
        return 1;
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
        if (std::isfinite(LineLineDistance(vVertices[i - 2], a, b, vVertices[i + 1], c1, c2)) &&
            merged.Distance((c1 + c2) * 0.5) < 2 * tolerance)
            merged = (c1 + c2) * 0.5;
        RemoveVertexAt(i);
        vVertices[i - 1] = merged;
    }
    GeometryToParameters();
    return 1;
}

void PolylineConductor::Scale(double cx, double cy, double, double fx, double fy, double fz) {
    ScalePoints(vVertices, cx, cy, fx, fy, fz);
}

void PolylineConductor::Rotate(double cx, double cy, double, double angle) {
    RotatePointsXY(vVertices, cx, cy, angle);
}

void PolylineConductor::Transform(double x, double y, double, int mode) {
    MirrorPoints(vVertices, x, y, mode);
}

std::vector<Point3D> PolylineConductor::ParameterVertices() const {
    std::vector<Point3D> vertices = ParameterTriples();
    for (Point3D& vertex : vertices)
        vertex *= kMetresPerFoot;
    return vertices;
}

double PolylineConductor::SegmentDiameter(double conductorDiameter) const {
    return conductorDiameter;
}

int PolylineConductor::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    const std::vector<Point3D> vertices = ParameterTriples();
    double length = 0.0;
    for (std::size_t i = 1; i < vertices.size(); ++i)
        length += SegmentLength(vertices[i - 1], vertices[i], !m_movesDepth);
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
    std::vector<double> values = std::move(head);
    for (const Point3D& vertex : ParameterTriples())
        values.insert(values.end(), {vertex.x, vertex.y, vertex.z});
    values.insert(values.end(), tail.begin(), tail.end());
    target->vParameters = std::move(values);
    target->nParameters = static_cast<int>(target->vParameters.size());
    target->ParametersToGeometry();
    return target;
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
    return SubstituteAlong(ElementType::kPolygonalLine, {1, 1, 1, -1, -1, -2, n}, {});
}

int PolylineConductor::Check(int& remove) {
    remove = 0;
    double inches = 0.0;
    if (!CheckConductorDiameter(inches))
        return 0;
    GeometryToParameters();
    std::vector<Point3D> vertices = ParameterVertices();
    DropShortSegments(vertices, kMinimumDiameters * inches * kMetresPerInch, !m_movesDepth);
    if (vertices.size() >= 2)
        return 1;
    ReportCheckFault(common::CFormat(
        "\r\nPolyline conductor with no piece as long as three conductor diameters: %s\r\n", sName.c_str()));
    return 0;
}

int PolylineConductor::Segment(SegmentTable& segments, int group, int elementIndex) {
    const auto conductor = ConductorForSegments();
    if (!conductor)
        return 0;
    GeometryToParameters();
    std::vector<Point3D> vertices = ParameterVertices();
    DropShortSegments(vertices, kMinimumDiameters * conductor->diameter, !m_movesDepth);
    SegmentConductor segmentConductor = *conductor;
    segmentConductor.diameter = SegmentDiameter(conductor->diameter);
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
        AddSegment(segments, group, vertices[i], vertices[i + 1], segmentConductor, elementIndex);
    return 1;
}
