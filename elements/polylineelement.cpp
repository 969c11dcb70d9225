/*
 * Keeps a polyline as a vertex list and supplies its editing, picking, distance queries, drawing
 * and splitting into pieces. vVertices holds the live geometry in metres, while vParameters holds
 * it in feet at positions given by m_options.vertices. A drag runs through ElementEditState:
 * BeginDrag stores offsets, DragTo applies them and marks moved vertices, and EndDrag puts the
 * marked ones on the grid. iDragMode numbers the current vertex from one, with zero for none,
 * whereas iPickSegment counts segments from zero. DistanceToPoint leaves the nearest segment in
 * iNearestSegment for the intersection methods.
 */
#include "elements/polylineelement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "common/wholenumbers.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementtransforms.h"
#include "elements/pointsets.h"
#include "geometry/segmentgeometry.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
/// Key flags of a drag that slides the neighbours: Shift and Control.
constexpr int kSlideKeys = 4 | 8;
/// Ends closer than this (metres) make a closed polyline.
constexpr double kClosedTolerance = 0.1;

double SegmentLength(const Point3D& a, const Point3D& b, bool planar) {
    return planar ? a.DistanceXY(b) : a.Distance(b);
}

}  // namespace

PolylineElement::PolylineElement(ElementHost* host, Options options) : Electrode(host), m_options(options) {}

// The stored count is limited to the vertex groups that fit in the array after `first`.
// ParameterTriples indexes the array without further tests and relies on this.
std::size_t PolylineElement::HeldVertexCount() const {
    const VertexLayout& layout = m_options.vertices;
    const auto& p = vParameters;
    if (p.size() < layout.first || p.size() <= layout.count)
        return 0;
    return common::ClampedCount(p[layout.count], common::ItemsHeld(p.size(), layout.first, layout.stride));
}

// Makes the same size tests as HeldVertexCount but answers yes or no, so a count that does not fit
// is refused instead of cut down.
int PolylineElement::HasConsistentParameters(int) {
    const VertexLayout& layout = m_options.vertices;
    const auto& p = vParameters;
    if (p.size() < layout.first || p.size() <= layout.count)
        return 0;
    return common::WholeCount(p[layout.count], common::ItemsHeld(p.size(), layout.first, layout.stride)) ? 1
                                                                                                         : 0;
}

std::vector<Point3D> PolylineElement::ParameterTriples() const {
    const VertexLayout& layout = m_options.vertices;
    const auto& p = vParameters;
    const std::size_t n = HeldVertexCount();
    std::vector<Point3D> vertices;
    if (n == 0)
        return vertices;
    // With a stride of three or more each vertex has its own z. Otherwise one shared value serves
    // the whole line, negated when the layout stores a depth: a depth of 1.5 becomes z = -1.5. It
    // is read only after the empty case has returned.
    const double z = layout.stride >= 3 ? 0.0 : (layout.depth ? -p[layout.height] : p[layout.height]);
    vertices.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = layout.first + layout.stride * i;
        vertices.emplace_back(p[at], p[at + 1], layout.stride >= 3 ? p[at + 2] : z);
    }
    return vertices;
}

void PolylineElement::ProjectVertices(const ViewTransform& view, std::vector<double>& sx,
                                      std::vector<double>& sy) const {
    sx.assign(vVertices.size(), 0.0);
    sy.assign(vVertices.size(), 0.0);
    for (std::size_t i = 0; i < vVertices.size(); ++i)
        view.Project(vVertices[i], sx[i], sy[i]);
}

void PolylineElement::DrawPieces(platform::Dc& dc, const ViewTransform& view, const std::vector<double>& sx,
                                 const std::vector<double>& sy) {
    for (std::size_t i = 1; i < sx.size(); ++i)
        DrawClippedLine(dc, view, sx[i - 1], sy[i - 1], sx[i], sy[i]);
}

// Replaces the vertices alone. The current vertex and the pick keep their old numbers, so a caller
// that shortens the list has to reset them, as TrimAtPick does.
void PolylineElement::SetVertices(std::vector<Point3D> vertices) {
    vVertices = std::move(vertices);
}

// The position may equal the size, which appends; a larger one is out of range for the vector.
void PolylineElement::InsertVertexAt(std::size_t position, const Point3D& point) {
    vVertices.insert(vVertices.begin() + static_cast<std::ptrdiff_t>(position), point);
}

void PolylineElement::RemoveVertexAt(std::size_t position) {
    vVertices.erase(vVertices.begin() + static_cast<std::ptrdiff_t>(position));
}

// Erases the start vertex of the first piece below the minimum and searches again from the front,
// because the erasure creates a new piece that may itself be short. With x = 0, 10, 11, 20 and a
// minimum of 3, the vertex at 10 goes and 0, 11, 20 remain. The last vertex is never erased, and a
// line made only of short pieces can shrink to that one vertex.
void PolylineElement::DropShortSegments(std::vector<Point3D>& vertices, double minimum, bool planar) {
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

// Makes the first vertex current, creating it when the list is empty, and moves that vertex alone.
void PolylineElement::PlaceAt(double x, double y, double z, int viewMode) {
    iDragMode = 1;
    if (vVertices.empty())
        SetVertices({Point3D()});
    Point3D& first = vVertices[0];
    PlaceInView(first, x, y, z, viewMode);
}

bool PolylineElement::VertexChosenForInsert() const {
    if (iDragMode > 0 && iDragMode <= static_cast<int>(vVertices.size()))
        return true;
    KyrMessageBox("Please select an existing vertex near the desired new vertex location, and try again...");
    return false;
}

void PolylineElement::InsertVertex() {
    const int n = static_cast<int>(vVertices.size());
    const int k = iDragMode;
    // The choice is tested first, so the message also appears for a line that is too short to take
    // a new vertex.
    if (!VertexChosenForInsert() || n < 2)
        return;
    // After the current vertex, or before the last one when the last is current.
    const auto at = static_cast<std::size_t>(k < n ? k : n - 1);
    // The current number counts from one, so as an index it already points behind the current
    // vertex. With three vertices, number 1 inserts between v0 and v1, and number 3 is lowered to
    // index 2, between v1 and v2. In the second case the new vertex becomes the current one, since
    // iDragMode does not change.
    InsertVertexAt(at, (vVertices[at - 1] + vVertices[at]) * 0.5);
}

// Answers 0 when no vertex is current, -1 when removal would leave fewer than two, and 1 when
// removal is possible. With doIt zero it only asks and changes nothing.
int PolylineElement::RemoveVertex(int doIt) {
    const int n = static_cast<int>(vVertices.size());
    const int i = iDragMode - 1;
    if (i < 0 || i >= n)
        return 0;
    if (n <= 2)
        return -1;
    if (!doIt)
        return 1;
    RemoveVertexAt(static_cast<std::size_t>(i));
    // After the last vertex is removed, the new last one becomes current; otherwise the number
    // passes to the vertex that moved up.
    if (static_cast<int>(vVertices.size()) < iDragMode)
        --iDragMode;
    iPickSegment = -1;
    return 1;
}

void PolylineElement::BeginDrag(ElementEditState& edit, double x, double y, double z) {
    const Point3D grab(x, y, z);
    // Keeping the distance from the grab point stops a vertex from jumping to the cursor when the
    // drag starts.
    for (std::size_t i = 0; i < vVertices.size(); ++i)
        edit.GrabOffset(i) = vVertices[i] - grab;
}

int PolylineElement::DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y,
                            double z, int keyFlags) {
    const std::size_t n = vVertices.size();
    // Without a current vertex the whole line follows the cursor, keeping its shape through the
    // stored offsets, and no snapping to other elements takes place.
    if (edit.iDragMode <= 0 || edit.iDragMode > static_cast<int>(n)) {
        const Point3D point(x, y, z);
        for (std::size_t i = 0; i < n; ++i) {
            vVertices[i] = point + edit.GrabOffset(i);
            edit.SetMoved(i, 1);
        }
        VerticesDragged(edit);
        return 0;
    }
    const auto c = static_cast<std::size_t>(edit.iDragMode - 1);
    const Point3D old = vVertices[c];
    // Has to be decided before the vertex moves, because dragging an end would pull the two ends
    // apart.
    const bool closed = n > 2 && vVertices[0].Distance(vVertices[n - 1]) < kClosedTolerance;
    Point3D& vertex = vVertices[c];
    const Point3D offset = edit.GrabOffset(c);
    vertex.x = x + offset.x;
    vertex.y = y + offset.y;
    if (m_options.movesDepth)
        vertex.z = z + offset.z;
    int snapped = 0;
    // While this is set, DistanceToPoint passes over the dragged vertex and the segments that
    // touch it, so a search made during snapping cannot find the point being dragged.
    iDraggedVertex = static_cast<int>(c);
    if (c > 0) {
        snapped = SnapDragPoint(state, vertex, vVertices[c - 1]);
        // A vertex that snapped is marked as not moved, so EndDrag leaves it where it snapped
        // instead of pulling it to the grid.
        edit.SetMoved(c, !snapped);
    }
    if (c + 1 < n) {
        snapped = SnapDragPoint(state, vertex, vVertices[c + 1]);
        edit.SetMoved(c, !snapped);
    }
    iDraggedVertex = -1;
    // Both keys must be down: flags of 13 masked with 12 give 12 and slide, while 5 gives 4 and
    // does not.
    if ((keyFlags & kSlideKeys) == kSlideKeys)
        SlideNeighbours(c, old, closed);
    VerticesDragged(edit);
    return snapped;
}

// Changes only x and y, so heights stay as they are. For the open line (0,0), (0,10), (10,10),
// (10,0), moving vertex 1 to (2,12) slides vertex 0 to (2,0) and vertex 2 to (10,12), which keeps
// the corners square. `old` must be the position before the drag step, as it gives the segments'
// former directions.
void PolylineElement::SlideNeighbours(std::size_t c, const Point3D& old, bool closed) {
    std::vector<Point3D>& v = vVertices;
    const std::size_t n = v.size();
    // P slides along the line through P and the guide G onto the line through the dragged
    // vertex parallel to the segment's old direction.
    const auto slide = [&](std::size_t p, const Point3D& guide) {
        const Point3D& moved = v[c];
        IntersectLines2D(moved.x, old.x, v[p].x, guide.x, moved.y, old.y, v[p].y, guide.y);
    };
    if (closed) {
        // The first and last vertices share one corner, so there are n - 1 distinct corners and
        // the neighbours wrap around modulo m. In a square stored as five vertices, dragging
        // vertex 4 counts as corner 0, with corners 3 and 1 as its neighbours.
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
        // Below three distinct corners both neighbours would be the same vertex.
        if (m >= 3) {
            // In a triangle the two neighbours guide each other. The first slides along their
            // common line, so the second still finds that line unchanged.
            slideAround((r + m - 1) % m, (r + m - 2) % m);
            slideAround((r + 1) % m, (r + 2) % m);
        }
        // Either the dragged corner or a slid neighbour may be the first vertex, so the closing
        // one is set from it in the end to keep the outline closed in plan.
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

void PolylineElement::EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) {
    if (g_Snapping)
        for (std::size_t i = 0; i < vVertices.size(); ++i)
            if (edit.Moved(i) == 1)
                SnapToGrid(vVertices[i], stepX, stepY, stepZ);
    VerticesDragged(edit);
}

// The result goes into the edit state only; the element takes it over in AcceptPick. A negative
// vertex means a miss, while zero is a hit without a current vertex, which makes DragTo move the
// whole line.
int PolylineElement::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    edit.iDragMode = 0;
    const PointListPick pick =
        PickPointList(ProjectedPixels(vVertices, view), screenX, screenY, false, m_options.pickPixels);
    if (pick.vertex < 0)
        return 0;
    edit.iDragMode = pick.vertex;
    edit.iPickSegment = pick.piece;
    edit.dPickFraction = pick.fraction;
    return 1;
}

void PolylineElement::AcceptPick(const ElementEditState& edit) {
    Electrode::AcceptPick(edit);
    iPickSegment = edit.iPickSegment;
    dPickFraction = edit.dPickFraction;
}

void PolylineElement::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    if (vVertices.empty())
        return;
    int margin = 1;
    // Without a label margin, room is left for the markers and the conductor's thickness: a radius
    // of 10 pixels gives max(6, 11) + 1 = 12, and a thin conductor gives 7.
    if (enlarge)
        margin = m_options.labelMargin > 0 ? m_options.labelMargin
                                           : render::Trunc(std::max(6.0, dRadius * view.dScale + 1.0)) + 1;
    rect = ProjectedBounds(vVertices, view, margin);
}

void PolylineElement::GetExtent(Point3D& minimum, Point3D& maximum) const {
    PointsExtent(vVertices, minimum, maximum);
}

double PolylineElement::DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) {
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
        // No segment is remembered for a search by vertices, so a following IntersectSegment or
        // IntersectElement answers infinity.
        iNearestSegment = -1;
        return best;
    }
    for (int i = 1; i < n; ++i) {
        // Segment i ends at vertex i, so these are the two segments touching the dragged vertex.
        // At rest the field is -1 and the tests look for -1 and 0, which a loop from 1 never
        // reaches.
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

// Ranks the pieces by their distance from `a`; `b` only fixes the direction of the query line. For
// a = (0,0), b = (1,0) and a piece from (5,-1) to (5,1), the lines meet at (5,0), so the value is
// 5. Pieces without a finite line distance are skipped.
double PolylineElement::DistanceToSegment(const Point3D& a, const Point3D& b, Point3D& nearest) {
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
        // The larger value counts, so a piece whose extension alone meets the query line is
        // charged for its gap from the meeting point.
        const double value = std::max(along, a.Distance(onSegment));
        if (value < best) {
            best = value;
            nearest = onQuery;
        }
    }
    return best;
}

// Tests only the segment remembered by the last DistanceToPoint search, which therefore has to run
// first; without a valid one the answer is infinity.
double PolylineElement::IntersectSegment(const Point3D& a, const Point3D& b, Point3D& point) {
    const int k = iNearestSegment;
    if (k <= 0 || k >= static_cast<int>(vVertices.size()))
        return kInfinity;
    return SegmentCrossingMidpoint(vVertices[static_cast<std::size_t>(k - 1)],
                                   vVertices[static_cast<std::size_t>(k)], a, b, point);
}

double PolylineElement::IntersectElement(Electrode& other, Point3D& point) {
    const int k = iNearestSegment;
    if (k <= 0 || k >= static_cast<int>(vVertices.size()))
        return kInfinity;
    // Hands this line's remembered segment to the other element. If that is a polyline too, it
    // answers with its own remembered segment, so both need a search beforehand.
    return other.IntersectSegment(vVertices[static_cast<std::size_t>(k - 1)],
                                  vVertices[static_cast<std::size_t>(k)], point);
}

int PolylineElement::GetVertices(std::vector<Point3D>& points, int) {
    if (&points != &vVertices)
        points = vVertices;
    return 1;
}

int PolylineElement::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    std::string layer;
    if (!BeginDxfEntity(factor, layer))
        return 0;
    const std::string text = DxfPolyline(layer, vVertices, factor);
    file.WriteString(text);
    return 1;
}

double PolylineElement::GetConductorDiameter() const {
    return 2.0 * dRadius;
}

void PolylineElement::SetDepth(double depth) {
    if (vVertices.empty())
        return;
    // One shift brings the first vertex to the depth and keeps the height differences: z = -1 and
    // -3 with depth 2 become -2 and -4.
    const double shift = -depth - vVertices[0].z;
    for (Point3D& vertex : vVertices)
        vertex.z += shift;
}

double PolylineElement::GetDepth() const {
    return vVertices.empty() ? kInfinity : -vVertices[0].z;
}

void PolylineElement::Scale(double cx, double cy, double, double fx, double fy, double fz) {
    ScalePoints(vVertices, cx, cy, fx, fy, fz);
}

void PolylineElement::Rotate(double cx, double cy, double, double angle) {
    RotatePointsXY(vVertices, cx, cy, angle);
}

void PolylineElement::Transform(double x, double y, double, int mode) {
    MirrorPoints(vVertices, x, y, mode);
}

std::vector<Point3D> PolylineElement::ParameterVertices() const {
    std::vector<Point3D> vertices = ParameterTriples();
    for (Point3D& vertex : vertices)
        vertex *= kMetresPerFoot;
    return vertices;
}

void PolylineElement::DrawWithVertexMarkers(
    platform::Dc& dc, const ViewTransform& view,
    const std::function<void(const std::vector<double>& sx, const std::vector<double>& sy)>& draw) {
    const platform::Pen pen = LayerPen(view);
    const platform::Pen previous = dc.SelectPen(pen);
    std::vector<double> sx, sy;
    ProjectVertices(view, sx, sy);
    draw(sx, sy);
    DrawVertexMarkers(dc, view, sx, sy);
    // The old pen is selected again before the local one goes out of scope, so the device context
    // is not left with a destroyed pen.
    dc.SelectPen(previous);
}

void PolylineElement::DrawVertexMarkers(platform::Dc& dc, const ViewTransform& view,
                                        const std::vector<double>& sx, const std::vector<double>& sy) const {
    if (!iSelected)
        return;
    const std::size_t n = vVertices.size();
    for (std::size_t i = 0; i < n; ++i)
        DrawSquareMarker(dc, view, sx[i], sy[i], 3);
    const int k = iDragMode;
    if (k > 0 && k <= static_cast<int>(n)) {
        const auto current = static_cast<std::size_t>(k - 1);
        DrawSquareMarker(dc, view, sx[current], sy[current], 5);
        if (n > 1) {
            // Where Add Vertex would insert.
            const std::size_t other = k < static_cast<int>(n) ? current + 1 : current - 1;
            DrawCrossMarker(dc, view, 0.5 * (sx[current] + sx[other]), 0.5 * (sy[current] + sy[other]), 4);
        }
    }
    const int s = iPickSegment;
    // A negative fraction means there is no picked point. Otherwise the point is interpolated in
    // space and then projected: 0.25 lies a quarter of the way along the segment.
    if (s >= 0 && s < static_cast<int>(n) - 1 && dPickFraction >= 0.0) {
        const auto at = static_cast<std::size_t>(s);
        const Point3D pick = vVertices[at] * (1.0 - dPickFraction) + vVertices[at + 1] * dPickFraction;
        double px = 0, py = 0;
        view.Project(pick, px, py);
        DrawCrossMarker(dc, view, px, py, 5);
        DrawXMarker(dc, view, px, py, 5);
    }
}

void PolylineElement::GetDescription(std::string& text) {
    const double factor = g_EnglishUnits ? kFeetPerMetre : 1.0;
    const char* unit = g_EnglishUnits ? "feet" : "meters";
    const double length = PolylineLength(vVertices, 0) * factor;
    // With a current vertex the text gives its coordinates; otherwise it names the conductor and
    // group. Both forms carry the whole length in the chosen unit.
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

int PolylineElement::ExplodeSpans(
    std::vector<std::unique_ptr<Electrode>>* pieces,
    const std::function<std::optional<SpanPiece>(const Point3D& a, const Point3D& b)>& piece,
    const std::function<void(Electrode& piece)>& finish) {
    // A null list gets the answer 1 without anything being built.
    if (!pieces)
        return 1;
    GeometryToParameters();
    const std::vector<Point3D> ends = ParameterTriples();
    // Pieces collect here first, so a span that fails halfway leaves the caller's list untouched
    // and those already made are released.
    std::vector<std::unique_ptr<Electrode>> made;
    for (std::size_t i = 1; i < ends.size(); ++i) {
        // The callback receives the span's ends in feet, as the parameters hold them, and may
        // return nothing to leave that span out.
        std::optional<SpanPiece> span = piece(ends[i - 1], ends[i]);
        if (!span)
            continue;
        auto conductor = MakeConductorPiece(span->type, std::move(span->parameters));
        if (!conductor)
            return 0;
        if (finish)
            finish(*conductor);
        made.push_back(std::move(conductor));
    }
    return HandOverPieces(made, *pieces);
}
