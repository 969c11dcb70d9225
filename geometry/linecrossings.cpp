#include "geometry/linecrossings.h"

#include <algorithm>
#include <cstddef>

#include "geometry/segmentgeometry.h"

std::vector<double> LineCrossings(const std::vector<Point3D>& polygon, double y, bool vertical) {
    std::vector<double> crossings;
    const std::size_t n = polygon.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Point3D& a = polygon[k == 0 ? n - 1 : k - 1];
        const Point3D& b = polygon[k];
        const double x1 = vertical ? a.y : a.x, y1 = vertical ? a.x : a.y;
        const double x2 = vertical ? b.y : b.x, y2 = vertical ? b.x : b.y;
        if (y1 == y2 || y <= std::min(y1, y2) || y > std::max(y1, y2))
            continue;
        crossings.push_back((y2 * x1 - x2 * y1 + (x2 - x1) * y) / (y2 - y1));
    }
    return crossings;
}

std::vector<std::pair<double, double>> InsidePieces(const std::vector<Point3D>& polygon, double y,
                                                    bool vertical) {
    std::vector<double> crossings = LineCrossings(polygon, y, vertical);
    std::sort(crossings.begin(), crossings.end());
    std::vector<std::pair<double, double>> pieces;
    for (std::size_t i = 0; i + 1 < crossings.size();) {
        const double middle = 0.5 * (crossings[i] + crossings[i + 1]);
        const Point3D probe = vertical ? Point3D(y, middle, 0) : Point3D(middle, y, 0);
        if (crossings[i + 1] > crossings[i] && PointInPolygon(polygon, probe)) {
            pieces.emplace_back(crossings[i], crossings[i + 1]);
            i += 2;
        } else {
            ++i;
        }
    }
    return pieces;
}
