#include "geometry/frameoutline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "geometry/point2d.h"
#include "geometry/segmentgeometry.h"

namespace {

double PlanDistance(const Point3D& a, const Point3D& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

/// The crossing of the lines through a-b and c-d, or the middle of b and c for (nearly) parallel
/// lines.
Point3D LineCrossing(const Point3D& a, const Point3D& b, const Point3D& c, const Point3D& d) {
    const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - c.x, vy = d.y - c.y;
    const double det = ux * vy - uy * vx;
    if (std::fabs(det) < 1e-8)
        return Point3D(0.5 * (b.x + c.x), 0.5 * (b.y + c.y), b.z);
    const double t = ((c.x - a.x) * vy - (c.y - a.y) * vx) / det;
    return Point3D(a.x + t * ux, a.y + t * uy, a.z);
}

/// Removes the loops of a closed outline: where edge i crosses a later edge j, the vertices
/// between them give way to the crossing point.
void CutLoops(std::vector<Point3D>& outline) {
    for (std::size_t i = 0; i + 2 < outline.size(); ++i) {
        const std::size_t n = outline.size();
        const Point2D a(outline[i].x, outline[i].y), b(outline[i + 1].x, outline[i + 1].y);
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                break;  // the closing edge touches the first one
            const Point3D& c3 = outline[j];
            const Point3D& d3 = outline[(j + 1) % n];
            Point2D crossing;
            if (IntersectSegments2D(a, b, Point2D(c3.x, c3.y), Point2D(d3.x, d3.y), crossing) == 0)
                continue;
            const Point3D point(crossing.x, crossing.y, outline[i].z);
            outline.erase(outline.begin() + static_cast<std::ptrdiff_t>(i + 1),
                          outline.begin() + static_cast<std::ptrdiff_t>(j + 1));
            outline.insert(outline.begin() + static_cast<std::ptrdiff_t>(i + 1), point);
            break;
        }
    }
}

}  // namespace

std::vector<Point3D> ChainPolylines(std::vector<std::vector<Point3D>> lines) {
    std::erase_if(lines, [](const std::vector<Point3D>& line) { return line.empty(); });
    if (lines.empty())
        return {};
    std::vector<Point3D> chain = std::move(lines.front());
    lines.erase(lines.begin());
    while (!lines.empty()) {
        std::size_t best = 0;
        bool atFront = false, reversed = false;
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const Point3D& first = lines[k].front();
            const Point3D& last = lines[k].back();
            // Joined at the front, the line's near end must come last; at the back, first.
            const struct {
                double distance;
                bool front, reverse;
            } options[] = {{PlanDistance(first, chain.front()), true, true},
                           {PlanDistance(last, chain.front()), true, false},
                           {PlanDistance(first, chain.back()), false, false},
                           {PlanDistance(last, chain.back()), false, true}};
            for (const auto& o : options)
                if (o.distance < nearest) {
                    nearest = o.distance;
                    best = k;
                    atFront = o.front;
                    reversed = o.reverse;
                }
        }
        std::vector<Point3D> line = std::move(lines[best]);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(best));
        if (reversed)
            std::reverse(line.begin(), line.end());
        if (atFront)
            chain.insert(chain.begin(), line.begin(), line.end());
        else
            chain.insert(chain.end(), line.begin(), line.end());
    }
    if (PlanDistance(chain.front(), chain.back()) > 0.5)
        chain.push_back(chain.front());
    return chain;
}

std::vector<Point3D> OffsetOutline(const std::vector<Point3D>& given, double distance) {
    // Chained lines repeat the points where they meet; an edge of no length has no direction.
    std::vector<Point3D> outline;
    for (const Point3D& p : given)
        if (outline.empty() || PlanDistance(p, outline.back()) > 1e-9)
            outline.push_back(p);
    while (outline.size() > 1 && PlanDistance(outline.front(), outline.back()) <= 1e-9)
        outline.pop_back();
    const std::size_t n = outline.size();
    if (n < 3 || distance == 0.0)
        return outline;
    // A positive area is clockwise, whose left normal points outwards.
    const double side = PolygonArea(outline) >= 0.0 ? 1.0 : -1.0;
    const double d = std::fabs(distance);
    struct Edge {
        Point3D a, b;
    };
    std::vector<Edge> moved(n);
    for (std::size_t k = 0; k < n; ++k) {
        const Point3D& a = outline[k];
        const Point3D& b = outline[(k + 1) % n];
        const double length = PlanDistance(a, b);
        const double s = length > 0.0 ? distance * side / length : 0.0;
        const Point3D shift(-(b.y - a.y) * s, (b.x - a.x) * s, 0.0);
        moved[k] = {a + shift, b + shift};
    }
    std::vector<Point3D> result;
    for (std::size_t k = 0; k < n; ++k) {
        // Corner k joins the edge before it (the last one before the first) and edge k.
        const Edge& in = moved[(k + n - 1) % n];
        const Edge& out = moved[k];
        const Point3D& corner = outline[k];
        const Point3D crossing = LineCrossing(in.a, in.b, out.a, out.b);
        const Point3D& before = outline[(k + n - 1) % n];
        const Point3D& after = outline[(k + 1) % n];
        const double ux = corner.x - before.x, uy = corner.y - before.y;
        const double vx = after.x - corner.x, vy = after.y - corner.y;
        const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
        const double cosine = lu > 0.0 && lv > 0.0 ? (ux * vx + uy * vy) / (lu * lv) : 1.0;
        // A turn away from the moved side makes the corner's crossing stick out.
        const bool towardsOffset = (ux * vy - uy * vx) * side * distance < 0.0;
        const double w = PlanDistance(crossing, corner);
        const double c = PlanDistance(crossing, out.a);
        if (w > d && cosine < 0.5 && towardsOffset && c > 0.0) {
            const double t = (w - d) * w / (c * c);
            result.push_back(crossing + (in.b - crossing) * t);
            result.push_back(crossing + (out.a - crossing) * t);
        } else {
            result.push_back(crossing);
        }
    }
    CutLoops(result);
    return result;
}

bool PolygonWithin(const std::vector<Point3D>& inner, const std::vector<Point3D>& outer, double tolerance) {
    for (const Point3D& p : inner)
        if (IsOutsidePolygon(outer, p, tolerance))
            return false;
    return !inner.empty();
}

std::vector<Point3D> JoinPolygons(const std::vector<Point3D>& a, const std::vector<Point3D>& b) {
    if (a.empty() || b.empty())
        return a;
    const bool nested = PolygonWithin(a, b, 0.5) || PolygonWithin(b, a, 0.5);
    std::size_t i = 0, j = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t p = 0; p < a.size(); ++p)
        for (std::size_t q = 0; q < b.size(); ++q) {
            const double dx = a[p].x - b[q].x, dy = a[p].y - b[q].y;
            if (dx * dx + dy * dy < nearest) {
                nearest = dx * dx + dy * dy;
                i = p;
                j = q;
            }
        }
    double turn = PolygonArea(a) * PolygonArea(b);
    if (nested)
        turn = -turn;
    std::vector<Point3D> joined(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(i + 1));
    const std::size_t m = b.size();
    for (std::size_t k = 0; k <= m; ++k)
        joined.push_back(turn > 0.0 ? b[(j + k) % m] : b[(j + m - k % m) % m]);
    joined.push_back(a[i]);
    joined.insert(joined.end(), a.begin() + static_cast<std::ptrdiff_t>(i + 1), a.end());
    return joined;
}
