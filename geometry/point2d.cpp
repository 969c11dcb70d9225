#include "geometry/point2d.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/evenoddedge.h"

const double g_SegParamMin = -0.001;
const double g_SegParamMax = 1.001;

namespace {

/// Rounds half away from zero.
int RoundAway(double v) {
    return static_cast<int>(v >= 0.0 ? v + 0.5 : v - 0.5);
}

/// Nearest point of segment a-b to p measured from b: a segment shorter than 1e-4 counts as b.
Point2D NearestOnSegment(const Point2D& p, const Point2D& a, const Point2D& b) {
    const Point2D ab = a - b;
    const double g = ab.SquaredLength();
    if (g <= 1e-8)
        return b;
    const double tau = (p - b).Dot(ab) / g;
    if (tau < 0.0)
        return b;
    if (tau > 1.0)
        return a;
    return a * tau + b * (1.0 - tau);
}

}  // namespace

double Point2D::Length() const {
    return std::sqrt(x * x + y * y);
}

double Point2D::Norm() const {
    const double a = std::fabs(x);
    const double b = std::fabs(y);
    if (a > b) {
        const double r = b / a;
        return a * std::sqrt(1.0 + r * r);
    }
    if (a < b) {
        const double r = a / b;
        return b * std::sqrt(1.0 + r * r);
    }
    return a > 0.0 ? a * 1.4142135623730951 : 0.0;
}

double Point2D::Normalize() {
    const double sq = SquaredLength();
    if (sq <= 1e-30)
        return 0.0;
    const double len = std::sqrt(sq);
    x /= len;
    y /= len;
    return len;
}

double Point2D::Distance(const Point2D& q) const {
    return (*this - q).Length();
}

double Point2D::MaxDistance(const Point2D& q) const {
    return std::max(std::fabs(x - q.x), std::fabs(y - q.y));
}

int Point2D::IsNear(const Point2D& q, double tolerance) const {
    return std::fabs(x - q.x) <= tolerance && std::fabs(y - q.y) <= tolerance ? 1 : 0;
}

double Point2D::Angle() const {
    if (x == 0.0 && y == 0.0)
        return 0.0;
    // A negative zero y would turn the direction of the negative x axis into −π; it is π.
    return std::atan2(y == 0.0 ? 0.0 : y, x);
}

double Point2D::CosAngle(const Point2D& q) const {
    const double c = SquaredLength() * q.SquaredLength();
    if (c < 1e-16)
        return 0.0;
    return Dot(q) / std::sqrt(c);
}

double Point2D::SinAngle(const Point2D& q) const {
    const double c = SquaredLength() * q.SquaredLength();
    if (c < 1e-16)
        return 0.0;
    return Cross(q) / std::sqrt(c);
}

double Point2D::DistanceToSegment(const Point2D& a, const Point2D& b) const {
    return Distance(NearestOnSegment(*this, a, b));
}

void Point2D::SnapToGrid(double step) {
    if (step <= 0.0)
        return;
    auto snap = [step](double v) {
        const double q = v > 0.0 ? v / step + 0.5 : v / step - 0.5;
        return static_cast<int>(q) * step;
    };
    x = snap(x);
    y = snap(y);
}

void Point2D::ToPoint(platform::IntPoint& out) const {
    out.x = RoundAway(x);
    out.y = RoundAway(y);
}

void Point2D::SetMax(const Point2D& a, const Point2D& b) {
    x = std::max(a.x, b.x);
    y = std::max(a.y, b.y);
}

void Point2D::SetMin(const Point2D& a, const Point2D& b) {
    x = std::min(a.x, b.x);
    y = std::min(a.y, b.y);
}

int Point2D::InPolygon(const std::vector<Point2D>& polygon) const {
    return geometry::EvenOddInside(polygon, x, y);
}

int Point2D::InTriangle(const Point2D& a, const Point2D& b, const Point2D& c) const {
    const Point2D e0 = c - a;
    const Point2D e1 = b - a;
    const Point2D e2 = *this - a;
    const double d00 = e0.Dot(e0);
    const double d01 = e0.Dot(e1);
    const double d02 = e0.Dot(e2);
    const double d11 = e1.Dot(e1);
    const double d12 = e1.Dot(e2);
    const double den = d11 * d00 - d01 * d01;
    if (den == 0.0)
        return 0;  // degenerate triangle
    const double k = 1.0 / den;
    const double u = (d11 * d02 - d12 * d01) * k;
    const double v = (d12 * d00 - d02 * d01) * k;
    return u > 0.0 && v > 0.0 && u + v < 1.0 ? 1 : 0;
}

int IntersectSegments2D(const Point2D& a, const Point2D& b, const Point2D& c, const Point2D& d,
                        Point2D& out) {
    const double det = (d.x - c.x) * (b.y - a.y) - (d.y - c.y) * (b.x - a.x);
    if (std::fabs(det) < 1e-8)
        return 0;
    const double sigma = ((c.y - a.y) * (d.x - c.x) - (c.x - a.x) * (d.y - c.y)) / det;
    const double rho = ((c.y - a.y) * (b.x - a.x) - (c.x - a.x) * (b.y - a.y)) / det;
    if (sigma < g_SegParamMin || sigma > g_SegParamMax)
        return 0;
    if (rho < g_SegParamMin || rho > g_SegParamMax)
        return 0;
    out = a + (b - a) * sigma;
    return 1;
}

int IntersectSegments2DTol(const Point2D& p1, const Point2D& p2, const Point2D& q1, const Point2D& q2,
                           Point2D& out, Point2D& out2, double tolerance) {
    if (std::max(p1.x, p2.x) < std::min(q1.x, q2.x) || std::max(q1.x, q2.x) < std::min(p1.x, p2.x))
        return 0;
    if (std::max(p1.y, p2.y) < std::min(q1.y, q2.y) || std::max(q1.y, q2.y) < std::min(p1.y, p2.y))
        return 0;

    const double det = (q2.x - q1.x) * (p2.y - p1.y) - (q2.y - q1.y) * (p2.x - p1.x);
    if (std::fabs(det) >= 1e-8) {
        const double sigma = ((q1.y - p1.y) * (q2.x - q1.x) - (q1.x - p1.x) * (q2.y - q1.y)) / det;
        const double rho = ((q1.y - p1.y) * (p2.x - p1.x) - (q1.x - p1.x) * (p2.y - p1.y)) / det;
        if (sigma < -tolerance || sigma > 1.0 + tolerance)
            return 0;
        if (rho < -tolerance || rho > 1.0 + tolerance)
            return 0;
        out = p1 + (p2 - p1) * sigma;
        return 1;
    }

    // Parallel: orient q to run with p, then report the stretch that both segments share.
    Point2D a = q1;
    Point2D b = q2;
    if ((b - a).Dot(p2 - p1) < 0.0)
        std::swap(a, b);
    const bool aNear = a.DistanceToSegment(p1, p2) <= tolerance;
    const bool bNear = b.DistanceToSegment(p1, p2) <= tolerance;
    if (aNear && bNear) {  // q lies along p
        out = a;
        out2 = b;
        return 2;
    }
    if (bNear) {
        out = p1;
        out2 = b;
        return 2;
    }
    if (aNear) {
        out = a;
        out2 = p2;
        return 2;
    }
    // Neither end of q touches p, yet p may lie along q.
    if (p1.DistanceToSegment(a, b) <= tolerance && p2.DistanceToSegment(a, b) <= tolerance) {
        out = p1;
        out2 = p2;
        return 2;
    }
    return 0;
}

double PolygonArea2D(const std::vector<Point2D>& polygon) {
    const std::size_t n = polygon.size();
    if (n < 3)
        return 0.0;
    const Point2D& p0 = polygon[0];
    double sum = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        sum += (polygon[i].y - p0.y) * (polygon[i + 1].x - p0.x) -
               (polygon[i + 1].y - p0.y) * (polygon[i].x - p0.x);
    }
    return sum;
}

double QuadArea2D(const std::vector<Point2D>& p) {
    if (p.size() < 4)
        return 0.0;
    return 0.5 * ((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x)) +
           0.5 * ((p[2].x - p[0].x) * (p[3].y - p[0].y) - (p[2].y - p[0].y) * (p[3].x - p[0].x));
}

double TriangleArea2D(const std::vector<Point2D>& p) {
    if (p.size() < 3)
        return 0.0;
    return 0.5 * ((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y));
}

void ReversePoints2D(std::vector<Point2D>& points) {
    std::reverse(points.begin(), points.end());
}

void RotatePoints2D(std::vector<Point2D>& points, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (Point2D& p : points) {
        const double x = p.x * c - p.y * s;
        const double y = p.x * s + p.y * c;
        p.x = x;
        p.y = y;
    }
}
