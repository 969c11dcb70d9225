#include "ground/dxfcurves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

/// The sweep from start to end in (0, 2π]; NaN stays NaN.
double Sweep(double start, double end) {
    double sweep = std::fmod(end - start, kTwoPi);
    if (sweep <= 0.0)
        sweep += kTwoPi;
    return sweep;
}

/// The point count of a curve of that size: the integer part, held within 4 and 24 (also for
/// infinite or undefined sizes).
int CurvePointCount(double size) {
    if (!(size >= 4.0))
        return 4;
    if (size >= 24.0)
        return 24;
    return static_cast<int>(size);
}

/// Whether a segment with this bulge becomes an arc (else it stays straight).
bool Bulged(double bulge) {
    return bulge != 0.0 && std::isfinite(bulge);
}

/// Appends the points of one bulge segment from a to b (a excluded, b included).
void AppendBulgeSegment(const Point3D& a, const Point3D& b, double bulge, std::vector<Point3D>& points) {
    if (!Bulged(bulge)) {
        points.push_back(b);
        return;
    }
    // Included angle θ; the centre lies on the chord's perpendicular bisector, cot(θ/2) half
    // chords to the left of a→b. Points are a turned about the centre, written relative to a so
    // that a nearly straight arc (far centre) keeps full precision.
    const double theta = 4.0 * std::atan(bulge);
    const double mx = 0.5 * (a.x + b.x);
    const double my = 0.5 * (a.y + b.y);
    const double hx = 0.5 * (b.x - a.x);
    const double hy = 0.5 * (b.y - a.y);
    const double offset = 1.0 / std::tan(0.5 * theta);
    const double cx = mx - hy * offset;
    const double cy = my + hx * offset;
    const double rx = a.x - cx;
    const double ry = a.y - cy;
    for (int k = 1; k < kBulgeArcPoints; ++k) {
        const double f = static_cast<double>(k) / kBulgeArcPoints;
        const double phi = theta * f;
        const double s = std::sin(phi);
        const double h = std::sin(0.5 * phi);
        const double c1 = -2.0 * h * h;  // cos φ - 1 without cancellation
        points.emplace_back(a.x + c1 * rx - s * ry, a.y + s * rx + c1 * ry, a.z + (b.z - a.z) * f);
    }
    points.push_back(b);
}

}  // namespace

std::vector<Point3D> DxfArcPoints(const Point3D& centre, double radius, double startAngle, double endAngle) {
    const double sweep = Sweep(startAngle, endAngle);
    const int n = CurvePointCount(kTwoPi * radius * sweep);
    std::vector<Point3D> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = startAngle + i * sweep / (n - 1);
        points.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z);
    }
    return points;
}

std::vector<Point3D> DxfEllipsePoints(const Point3D& centre, const Point3D& majorAxis, double ratio,
                                      double start, double end) {
    const double sweep = Sweep(start, end);
    const double size = std::max({std::fabs(majorAxis.x), std::fabs(majorAxis.y), std::fabs(majorAxis.z)});
    const int n = CurvePointCount(kTwoPi * sweep * size);
    const double minorX = -ratio * majorAxis.y;
    const double minorY = ratio * majorAxis.x;
    std::vector<Point3D> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = start + i * sweep / (n - 1);
        const double c = std::cos(t);
        const double s = std::sin(t);
        points.emplace_back(centre.x + majorAxis.x * c + minorX * s, centre.y + majorAxis.y * c + minorY * s,
                            centre.z);
    }
    return points;
}

std::vector<Point3D> DxfBulgePoints(const std::vector<Point3D>& vertices, const std::vector<double>& bulges,
                                    bool closed) {
    std::vector<Point3D> points;
    if (vertices.empty())
        return points;
    const auto bulge = [&](std::size_t i) { return i < bulges.size() ? bulges[i] : 0.0; };
    points.push_back(vertices.front());
    for (std::size_t i = 1; i < vertices.size(); ++i)
        AppendBulgeSegment(vertices[i - 1], vertices[i], bulge(i - 1), points);
    if (closed && vertices.size() > 1)
        AppendBulgeSegment(vertices.back(), vertices.front(), bulge(vertices.size() - 1), points);
    return points;
}

std::size_t DxfBulgePointCount(std::size_t vertices, const std::vector<double>& bulges, bool closed) {
    if (vertices == 0)
        return 0;
    const std::size_t segments = vertices - 1 + (closed && vertices > 1 ? 1 : 0);
    std::size_t count = 1 + segments;
    for (std::size_t i = 0; i < segments && i < bulges.size(); ++i)
        if (Bulged(bulges[i]))
            count += kBulgeArcPoints - 1;
    return count;
}
