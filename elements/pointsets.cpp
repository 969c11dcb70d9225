/*
 * Projects, bounds, picks and measures sets of points and the straight pieces between them. The
 * picks work in screen pixels, on points projected first through the view, while the crossing and
 * nearest searches work on the world points. Searches that find nothing say so through their
 * return value: 0, -1, an empty list or infinity, depending on the function.
 */
#include "elements/pointsets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "geometry/segmentgeometry.h"
#include "render/viewtransform.h"

// The first point replaces the zero rectangle; otherwise the box would always include pixel (0,
// 0). Without points the zero rectangle remains and is widened, so a margin of 5 gives (-5, -5, 5,
// 5).
platform::IntRect ProjectedBounds(std::span<const Point3D> points, const ViewTransform& view, int margin) {
    platform::IntRect rect{};
    bool first = true;
    for (const Point3D& point : points) {
        platform::IntPoint p;
        view.ProjectToPoint(point, p);
        rect = first ? platform::IntRect{p.x, p.y, p.x, p.y}
                     : platform::IntRect{std::min(rect.left, p.x), std::min(rect.top, p.y),
                                         std::max(rect.right, p.x), std::max(rect.bottom, p.y)};
        first = false;
    }
    return {rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin};
}

ScreenBox ProjectedBox(std::span<const Point3D> points, const ViewTransform& view) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Starting inside out lets the first point set all four sides without a special case.
    ScreenBox box{kInfinity, kInfinity, -kInfinity, -kInfinity};
    for (const Point3D& point : points) {
        double sx = 0, sy = 0;
        view.Project(point, sx, sy);
        box.left = std::min(box.left, sx);
        box.right = std::max(box.right, sx);
        box.top = std::min(box.top, sy);
        box.bottom = std::max(box.bottom, sy);
    }
    return box;
}

void PointsExtent(std::span<const Point3D> points, Point3D& minimum, Point3D& maximum) {
    if (points.empty())
        return;
    minimum = maximum = points.front();
    for (const Point3D& point : points) {
        minimum.SetMin(minimum, point);
        maximum.SetMax(maximum, point);
    }
}

void PointsExtent(std::span<const Point3D> points, double margin, Point3D& minimum, Point3D& maximum) {
    PointsExtent(points, minimum, maximum);
    const Point3D grow(margin, margin, margin);
    minimum = minimum - grow;
    maximum = maximum + grow;
}

std::vector<platform::IntPoint> ProjectedPixels(std::span<const Point3D> points, const ViewTransform& view) {
    std::vector<platform::IntPoint> pixels(points.size());
    for (std::size_t k = 0; k < points.size(); ++k)
        view.ProjectToPoint(points[k], pixels[k]);
    return pixels;
}

// Where projected points overlap, the lowest number wins.
int PickedPoint(std::span<const Point3D> points, int screenX, int screenY, const ViewTransform& view) {
    const std::vector<platform::IntPoint> pixels = ProjectedPixels(points, view);
    for (std::size_t k = 0; k < pixels.size(); ++k)
        if (ReachesPoint(screenX, screenY, pixels[k]))
            return static_cast<int>(k) + 1;
    return 0;
}

PointListPick PickPointList(std::span<const platform::IntPoint> pixels, int screenX, int screenY, bool closed,
                            int reach) {
    const std::size_t n = pixels.size();
    // Points go before pieces because a click near a point is also near the pieces that meet
    // there. A click on point 3 returns vertex 3, piece 1 and fraction 1.0, the end of the piece
    // from point 2 to point 3. Point 1 has no piece ending before it in the list, so it returns
    // piece 0 at fraction 0.0.
    for (std::size_t k = 0; k < n; ++k)
        if (ReachesPoint(screenX, screenY, pixels[k], reach))
            return {static_cast<int>(k) + 1, k == 0 ? 0 : static_cast<int>(k) - 1, k == 0 ? 0.0 : 1.0};
    // Four points make three pieces when open and four when closed; the modulo below then joins
    // index 3 back to index 0. Fewer than two points make none.
    const std::size_t pieces = n < 2 ? 0 : (closed ? n : n - 1);
    for (std::size_t k = 0; k < pieces; ++k) {
        const platform::IntPoint& a = pixels[k];
        const platform::IntPoint& b = pixels[(k + 1) % n];
        // A click this close to a piece lies within reach of an end point unless its foot is on
        // the piece: the fraction is always written.
        double fraction = 0.0;
        if (PointSegmentDistance2DParam(screenX, screenY, a.x, a.y, b.x, b.y, fraction) < reach)
            return {0, static_cast<int>(k), fraction};
    }
    return {};
}

int PickOutline(std::span<const Point3D> outline, int screenX, int screenY, const ViewTransform& view) {
    return PickPointList(ProjectedPixels(outline, view), screenX, screenY, true).vertex;
}

// Points already in the list stay, and the count covers the new ones alone.
int AppendIntersections(const SegmentList& pieces, const Point3D& a, const Point3D& b,
                        std::vector<Point3D>& points, bool junctions) {
    int added = 0;
    for (const auto& [from, to] : pieces) {
        Point3D found;
        if (junctions ? FindSegmentJunction(from, to, a, b, found)
                      : FindSegmentCrossing(from, to, a, b, found)) {
            points.push_back(found);
            ++added;
        }
    }
    return added;
}

// The strict comparison keeps the first of equally near pieces. Without pieces `nearest` is left
// untouched, so check the result for infinity before using it.
double NearestOnPieces(const SegmentList& pieces, const Point3D& p, Point3D& nearest) {
    double best = std::numeric_limits<double>::infinity();
    for (const auto& [from, to] : pieces) {
        Point3D onPiece;
        const double d = PointSegmentNearest(p, from, to, onPiece);
        if (d < best) {
            best = d;
            nearest = onPiece;
        }
    }
    return best;
}

double NearestPieceToSegment(const SegmentList& pieces, const Point3D& a, const Point3D& b,
                             Point3D& nearest) {
    double best = std::numeric_limits<double>::infinity();
    for (const auto& [from, to] : pieces) {
        Point3D onQuery;
        Point3D onLine;
        // Parallel lines have no single pair of closest points, so such a piece is skipped.
        if (!std::isfinite(LineLineDistance(a, b, from, to, onQuery, onLine)))
            continue;
        Point3D unused;
        // Both distances must be small for a good value. For a (0, 0, 0), b (1, 0, 0) and a piece
        // from (3, 4, 0) to (3, 8, 0), the lines meet at (3, 0, 0): a lies 3 from there and the
        // piece 4, so the value is 4. `nearest` becomes (3, 0, 0), which may lie beyond b as here.
        const double value = std::max(a.Distance(onLine), PointSegmentNearest(onQuery, from, to, unused));
        if (value < best) {
            best = value;
            nearest = onQuery;
        }
    }
    return best;
}

// Gives one piece fewer than there are points, and none for zero or one point. The last point is
// not joined to the first, so a closed shape has to add that piece itself.
SegmentList PiecesAlong(std::span<const Point3D> points) {
    SegmentList pieces;
    for (std::size_t i = 1; i < points.size(); ++i)
        pieces.emplace_back(points[i - 1], points[i]);
    return pieces;
}
