#include "geometry/point3d.h"

#include <algorithm>
#include <cmath>
#include <utility>

void Point3D::SetComponent(int index, double value) {
    switch (index) {
        case 0:
            x = value;
            break;
        case 1:
            y = value;
            break;
        case 2:
            z = value;
            break;
        default:
            break;
    }
}

double Point3D::Get(int index) const {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            return 0.0;
    }
}

Point3D& Point3D::operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

Point3D& Point3D::operator+=(const Point3D& q) {
    x += q.x;
    y += q.y;
    z += q.z;
    return *this;
}

Point3D Point3D::Cross(const Point3D& q) const {
    return {y * q.z - z * q.y, z * q.x - x * q.z, x * q.y - y * q.x};
}

double Point3D::Length() const {
    return std::sqrt(x * x + y * y + z * z);
}

double Point3D::Norm() const {
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const double az = std::fabs(z);
    // The largest magnitude is factored out; ties go to x, then y.
    double m, u, v;
    if (ax >= ay && ax >= az) {
        m = ax;
        u = ay;
        v = az;
    } else if (ay >= az) {
        m = ay;
        u = ax;
        v = az;
    } else {
        m = az;
        u = ax;
        v = ay;
    }
    if (m == 0.0)
        return 0.0;
    const double ru = u / m;
    const double rv = v / m;
    return m * std::sqrt(1.0 + ru * ru + rv * rv);
}

double Point3D::Normalize() {
    const double squared = SquaredLength();
    if (squared <= 1e-30)
        return 0.0;
    const double length = std::sqrt(squared);
    x /= length;
    y /= length;
    z /= length;
    return length;
}

double Point3D::Distance(const Point3D& q) const {
    return (*this - q).Length();
}

double Point3D::DistanceXY(const Point3D& q) const {
    const double dx = x - q.x;
    const double dy = y - q.y;
    return std::sqrt(dx * dx + dy * dy);
}

double Point3D::MaxDistance(const Point3D& q) const {
    return std::max({std::fabs(x - q.x), std::fabs(y - q.y), std::fabs(z - q.z)});
}

int Point3D::IsNear(const Point3D& q, double tolerance) const {
    return std::fabs(x - q.x) <= tolerance && std::fabs(y - q.y) <= tolerance &&
                   std::fabs(z - q.z) <= tolerance
               ? 1
               : 0;
}

void Point3D::SetMidpoint(const Point3D& a, const Point3D& b) {
    *this = (a + b) * 0.5;
}

void Point3D::SetMax(const Point3D& a, const Point3D& b) {
    x = std::max(a.x, b.x);
    y = std::max(a.y, b.y);
    z = std::max(a.z, b.z);
}

void Point3D::SetMin(const Point3D& a, const Point3D& b) {
    x = std::min(a.x, b.x);
    y = std::min(a.y, b.y);
    z = std::min(a.z, b.z);
}

Point3D operator*(double s, const Point3D& p) {
    return p * s;
}

void VectorAdd(const Point3D& a, const Point3D& b, Point3D& out) {
    out = a + b;
}
void VectorAddTo(const Point3D& a, Point3D& b) {
    b += a;
}
void VectorSubtract(const Point3D& a, const Point3D& b, Point3D& out) {
    out = a - b;
}
void VectorScale(double s, const Point3D& p, Point3D& out) {
    out = p * s;
}
void VectorScaleInPlace(double s, Point3D& p) {
    p *= s;
}
void VectorMidpoint(const Point3D& a, const Point3D& b, Point3D& out) {
    out = (a + b) * 0.5;
}
void VectorCross(const Point3D& a, const Point3D& b, Point3D& out) {
    out = a.Cross(b);
}
double VectorDot(const Point3D& a, const Point3D& b) {
    return a.Dot(b);
}
double VectorLength(const Point3D& p) {
    return p.Length();
}

Point3D TriangleNormal(const Point3D& p0, const Point3D& p1, const Point3D& p2) {
    Point3D n = (p2 - p0).Cross(p2 - p1);
    VectorNormalize(n);
    return n;
}

double VectorNormalize(Point3D& p) {
    const double length = p.Length();
    if (length == 0.0)
        return 0.0;
    p.x /= length;
    p.y /= length;
    p.z /= length;
    return length;
}

Point3D& VectorZero(Point3D& p) {
    p.Zero();
    return p;
}

double Distance3D(const Point3D& a, const Point3D& b) {
    return a.Distance(b);
}

void SnapToGrid(Point3D& point, double stepX, double stepY, double stepZ) {
    // std::round rounds halves away from zero.
    if (stepX > 0.0)
        point.x = std::round(point.x / stepX) * stepX;
    if (stepY > 0.0)
        point.y = std::round(point.y / stepY) * stepY;
    if (stepZ > 0.0)
        point.z = std::round(point.z / stepZ) * stepZ;
}

void ReversePoints(std::vector<Point3D>& points) {
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n / 2; ++i)
        std::swap(points[i], points[n - 1 - i]);
}

namespace {

/// Turns the coordinate pair (a, b) by the angle whose cosine is c and sine s.
void TurnPair(double& a, double& b, double c, double s) {
    const double pa = a;
    const double pb = b;
    a = pa * c - pb * s;
    b = pa * s + pb * c;
}

}  // namespace

void RotatePointsZ(std::vector<Point3D>& points, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (Point3D& p : points)
        TurnPair(p.x, p.y, c, s);
}

void RotatePointsX(std::vector<Point3D>& points, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (Point3D& p : points)
        TurnPair(p.y, p.z, c, s);
}

void RotatePointsXCopy(const std::vector<Point3D>& source, std::vector<Point3D>& destination, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    destination.resize(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        const Point3D& p = source[i];
        destination[i] = {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
    }
}

int IndexOfOrAppendNearPoint(std::vector<Point3D>& points, const Point3D& point, double tolerance) {
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].Distance(point) < tolerance)
            return static_cast<int>(i);
    points.push_back(point);
    return static_cast<int>(points.size()) - 1;
}
