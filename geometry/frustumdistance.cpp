#include "geometry/frustumdistance.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Point2 {
    double u = 0;  ///< distance from the axis
    double v = 0;  ///< height
};

/// The point of segment a-b nearest to p.
Point2 NearestOnSegment(const Point2& a, const Point2& b, const Point2& p) {
    const double du = b.u - a.u;
    const double dv = b.v - a.v;
    const double l2 = du * du + dv * dv;
    double t = l2 > 0 ? ((p.u - a.u) * du + (p.v - a.v) * dv) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return {a.u + t * du, a.v + t * dv};
}

}  // namespace

double FrustumDistance(double bottomRadius, double topRadius, double height, const Point3D& point,
                       Point3D& nearest) {
    double R = bottomRadius;
    double r = topRadius;
    if (height == 0)
        R = r = std::max(R, r);
    const double rho = std::hypot(point.x, point.y);
    const Point2 q{rho, point.z};
    // Inside: between the end planes and within the radius at that height.
    const double low = std::min(0.0, height);
    const double high = std::max(0.0, height);
    if (q.v >= low && q.v <= high) {
        const double radius = height == 0 ? R : R + (r - R) * q.v / height;
        if (rho <= radius) {
            nearest = point;
            return 0.0;
        }
    }
    // Outside: the nearest of the bottom face, the side and the top face in the half-plane.
    const std::array<std::array<Point2, 2>, 3> edges = {
        {{{{0, 0}, {R, 0}}}, {{{R, 0}, {r, height}}}, {{{r, height}, {0, height}}}}};
    Point2 best{};
    double bestDistance = INFINITY;
    for (const auto& edge : edges) {
        const Point2 n = NearestOnSegment(edge[0], edge[1], q);
        const double d = std::hypot(n.u - q.u, n.v - q.v);
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    const double c = rho > 0 ? point.x / rho : 1.0;
    const double s = rho > 0 ? point.y / rho : 0.0;
    nearest = Point3D(best.u * c, best.u * s, best.v);
    return bestDistance;
}
