/*
 * Gives line-like plot elements their picking, screen rectangle, extent and arrow head from two
 * end points. Picking and the rectangle project the ends first and work in pixels, while the
 * extent stays in model coordinates and the arrow head takes coordinates already projected.
 */
#include "elements/twopointline.h"

#include <algorithm>
#include <cmath>

#include "geometry/segmentgeometry.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

int PickTwoPointLine(const Point3D& end1, const Point3D& end2, int screenX, int screenY,
                     const ViewTransform& view, int tolerance) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    view.Project(end1, x1, y1);
    view.Project(end2, x2, y2);
    auto near = [&](double x, double y) {
        return std::fabs(screenX - x) <= tolerance && std::fabs(screenY - y) <= tolerance;
    };
    if (near(x1, y1))
        return 1;
    if (near(x2, y2))
        return 2;
    // The ends were tested first, so a cursor near an end grabs that end although it is also near
    // the line.
    return PointSegmentDistance2D(screenX, screenY, x1, y1, x2, y2) < tolerance ? 0 : -1;
}

platform::IntRect TwoPointScreenRect(const Point3D& end1, const Point3D& end2, const ViewTransform& view,
                                     int grow) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    view.Project(end1, x1, y1);
    view.Project(end2, x2, y2);
    // Taking minimum and maximum first keeps the rectangle upright whichever end lies further left
    // or higher.
    return {render::Trunc(std::min(x1, x2)) - grow, render::Trunc(std::min(y1, y2)) - grow,
            render::Trunc(std::max(x1, x2)) + grow, render::Trunc(std::max(y1, y2)) + grow};
}

void TwoPointExtent(const Point3D& end1, const Point3D& end2, Point3D& minimum, Point3D& maximum) {
    minimum = Point3D(std::min(end1.x, end2.x), std::min(end1.y, end2.y), std::min(end1.z, end2.z));
    maximum = Point3D(std::max(end1.x, end2.x), std::max(end1.y, end2.y), std::max(end1.z, end2.z));
}

std::array<platform::IntPoint, 3> ArrowHead(double x1, double y1, double x2, double y2, double size) {
    const double length = std::hypot(x2 - x1, y2 - y1);
    // Ends that coincide give a zero direction instead of a division by zero, and the three points
    // then collapse onto the tip.
    const double ux = length > 0.0 ? (x2 - x1) / length : 0.0, uy = length > 0.0 ? (y2 - y1) / length : 0.0;
    // From (0, 0) to (10, 0) with size 4 the base centre is (6, 0) and the base corners are (6, 2)
    // and (6, -2).
    const double bx = x2 - size * ux, by = y2 - size * uy, half = size / 2;
    return {platform::IntPoint{render::Trunc(x2), render::Trunc(y2)},
            platform::IntPoint{render::Trunc(bx - half * uy), render::Trunc(by + half * ux)},
            platform::IntPoint{render::Trunc(bx + half * uy), render::Trunc(by - half * ux)}};
}
