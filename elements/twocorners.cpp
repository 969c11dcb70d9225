/*
 * Converts between two opposite corners in metres and a centre with sizes in feet, turns points by
 * exact quarter turns, and works out pixel positions for picking and outlines. The turning code
 * first reduces an angle to a count from 0 to 3 and then looks up its cosine and sine. The screen
 * rectangle is built on the same pixel projection that callers can use on its own.
 */
#include "elements/twocorners.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "common/lengthunits.h"
#include "common/wholenumbers.h"
#include "elements/elementtransforms.h"
#include "elements/pointsets.h"
#include "render/pixelrounding.h"

#include "render/viewtransform.h"

namespace {

constexpr int kRectMargin = 5;

}  // namespace

void CornersFromCentreAndSizes(const std::vector<double>& parameters, std::size_t first, Point3D& corner1,
                               Point3D& corner2) {
    // The parameters must hold six values from `first` on, as the pointer access checks no bounds.
    const double* p = parameters.data() + first;
    const Point3D centre = Point3D(p[0], p[1], p[2]) * kMetresPerFoot;
    const Point3D half = Point3D(p[3], p[4], p[5]) * (kMetresPerFoot / 2);
    corner1 = centre - half;
    corner2 = centre + half;
}

void CentreAndSizesFromCorners(const Point3D& corner1, const Point3D& corner2,
                               std::vector<double>& parameters, std::size_t first) {
    double* p = parameters.data() + first;
    const Point3D centre = (corner1 + corner2) * 0.5;
    p[0] = centre.x * kFeetPerMetre;
    p[1] = centre.y * kFeetPerMetre;
    p[2] = centre.z * kFeetPerMetre;
    // The absolute value drops the order of the corners: x values 3 and 1 give centre 2 and size
    // 2, which read back as 1 and 3.
    p[3] = std::fabs(corner2.x - corner1.x) * kFeetPerMetre;
    p[4] = std::fabs(corner2.y - corner1.y) * kFeetPerMetre;
    p[5] = std::fabs(corner2.z - corner1.z) * kFeetPerMetre;
}

int QuarterTurns(double angle) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    // One full turn is added or taken off, so -90 degrees becomes 270 and counts as 3.
    if (angle < 0)
        angle += kTwoPi;
    else if (angle > kTwoPi)
        angle -= kTwoPi;
    const double q = angle * 2 / std::numbers::pi;
    const int n = common::ClampedWholeNumber(q);
    // The tolerance is in quarter turns, so 0.001 means 0.09 degrees. A count of 4 is a full turn,
    // which moves nothing and has no entry in the tables of RotateByQuarterTurns.
    if (std::fabs(q - n) > 0.001 || n == 0 || n == 4)
        return 0;
    return n;
}

int RotateByQuarterTurns(std::initializer_list<Point3D*> points, double cx, double cy, double angle) {
    const int n = QuarterTurns(angle);
    if (n == 0)
        return 0;
    // Exact table values keep rounding residue out of the coordinates, where a computed cosine of
    // 90 degrees would not be quite 0.
    static constexpr double kCos[] = {1, 0, -1, 0};
    static constexpr double kSin[] = {0, 1, 0, -1};
    for (Point3D* p : points)
        RotatePointXY(*p, cx, cy, kCos[n], kSin[n]);
    return n;
}

int PickCornerHandle(const Point3D& first, const Point3D& second, int screenX, int screenY,
                     const ViewTransform& view) {
    const Point3D corners[] = {first, second};
    return PickedPoint(corners, screenX, screenY, view);
}

std::vector<Point3D> ProjectToPixels(std::span<const Point3D> points, const ViewTransform& view) {
    std::vector<Point3D> pixels;
    pixels.reserve(points.size());
    for (const Point3D& p : points) {
        platform::IntPoint s;
        view.ProjectToPoint(p, s);
        pixels.emplace_back(s.x, s.y, 0);
    }
    return pixels;
}

platform::IntRect ScreenRectAround(std::span<const Point3D> points, const ViewTransform& view) {
    // The first point replaces the zero rectangle; otherwise the screen origin would always be
    // included. With no points the result is the margin around (0, 0).
    platform::IntRect rect{};
    bool first = true;
    for (const Point3D& p : ProjectToPixels(points, view)) {
        const int x = render::Trunc(p.x), y = render::Trunc(p.y);
        rect = first ? platform::IntRect{x, y, x, y}
                     : platform::IntRect{std::min(rect.left, x), std::min(rect.top, y),
                                         std::max(rect.right, x), std::max(rect.bottom, y)};
        first = false;
    }
    return {rect.left - kRectMargin, rect.top - kRectMargin, rect.right + kRectMargin,
            rect.bottom + kRectMargin};
}
