/*
 * Divides each span of a path into whole post intervals and sets a post at the start of each.
 * Posts and PostCount apply the same rounding, the same minimum of one and the same closing test,
 * so a change to one must be repeated in the other. Lengths are measured in plan; z is ignored
 * throughout.
 */
#include "elements/postpath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace postpath {

namespace {

double SpanLength(const Point3D& a, const Point3D& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

double PlanLength(const std::vector<Point3D>& vertices) {
    double length = 0.0;
    for (std::size_t k = 1; k < vertices.size(); ++k)
        length += SpanLength(vertices[k - 1], vertices[k]);
    return length;
}

bool IsClosed(const std::vector<Point3D>& vertices) {
    return vertices.size() >= 2 && SpanLength(vertices.front(), vertices.back()) <= kClosedMetres;
}

int Intervals(double length, double spacing) {
    if (!(spacing > 0.0) || !std::isfinite(length))
        return 0;
    const double ratio = std::round(length / spacing);
    // Bounded while still a double, because converting a value too large for int is undefined.
    return ratio >= kMostPostsPerSpan ? kMostPostsPerSpan : static_cast<int>(ratio);
}

bool SpacingFits(const std::vector<Point3D>& vertices, double spacing) {
    if (!(spacing > 0.0))
        return false;
    for (std::size_t k = 1; k < vertices.size(); ++k) {
        // Compares the unrounded ratio, so 20000.4 is refused although Intervals would round it to
        // 20000. The negation refuses NaN too.
        if (!(SpanLength(vertices[k - 1], vertices[k]) / spacing <= kMostPostsPerSpan))
            return false;
    }
    return true;
}

double PostCount(const std::vector<Point3D>& vertices, double spacing) {
    double count = !vertices.empty() && !IsClosed(vertices) ? 1.0 : 0.0;
    for (std::size_t k = 1; k < vertices.size(); ++k) {
        const double length = SpanLength(vertices[k - 1], vertices[k]);
        if (length > 0.0)
            count += std::max(1, Intervals(length, spacing));
    }
    return count;
}

bool HasManyPosts(double pathLength, double spacing) {
    return Intervals(pathLength, spacing) > kFewIntervals;
}

std::vector<Post> Posts(const std::vector<Point3D>& vertices, double spacing) {
    std::vector<Post> posts;
    for (std::size_t k = 1; k < vertices.size(); ++k) {
        const Point3D& p = vertices[k - 1];
        const Point3D& q = vertices[k];
        const double length = SpanLength(p, q);
        if (!(length > 0.0))
            continue;
        // The spacing is adjusted to fit the span: 10 m at 3 m gives 3 intervals, with posts at 0,
        // 3.33 and 6.67 m.
        const int m = std::max(1, Intervals(length, spacing));
        for (int i = 0; i < m; ++i) {
            const double t = static_cast<double>(i) / m;
            posts.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), static_cast<int>(k), i == 0});
        }
    }
    // Each span leaves out its end, so an open path still lacks its last post; a lone vertex gets
    // its only one here.
    if (!vertices.empty() && !IsClosed(vertices))
        posts.push_back({vertices.back().x, vertices.back().y, static_cast<int>(vertices.size()), false});
    return posts;
}

}  // namespace postpath
