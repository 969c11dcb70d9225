#pragma once

#include <vector>

#include "platform/api/geometrytypes.h"

/// Accepted range of both segment parameters in IntersectSegments2D: a crossing may lie up to a
/// thousandth of a segment beyond either end.
extern const double g_SegParamMin;
extern const double g_SegParamMax;

/// A planar point or vector (metres in the plan of the ground model); plain data.
struct Point2D {
    double x = 0.0;
    double y = 0.0;

    Point2D() = default;
    Point2D(double px, double py) : x(px), y(py) {}
    explicit Point2D(const platform::IntPoint& p) : x(p.x), y(p.y) {}

    void Set(double px, double py) {
        x = px;
        y = py;
    }

    Point2D operator+(const Point2D& q) const { return {x + q.x, y + q.y}; }
    Point2D operator-(const Point2D& q) const { return {x - q.x, y - q.y}; }
    Point2D operator*(double s) const { return {x * s, y * s}; }

    double Dot(const Point2D& q) const { return x * q.x + y * q.y; }
    /// The scalar cross product x·q.y − y·q.x.
    double Cross(const Point2D& q) const { return x * q.y - y * q.x; }
    double SquaredLength() const { return x * x + y * y; }
    double Length() const;
    /// The length computed without overflow for huge coordinates.
    double Norm() const;
    /// Scales to unit length and returns the former length; leaves a vector of squared length
    /// 1e-30 or less unchanged and returns 0.
    double Normalize();
    double Distance(const Point2D& q) const;
    double MaxDistance(const Point2D& q) const;
    int IsNear(const Point2D& q, double tolerance) const;
    /// Direction from the x axis in (−π, π]; 0 for the zero vector.
    double Angle() const;
    /// Cosine and sine of the angle from this vector to q; 0 when either is (nearly) zero.
    double CosAngle(const Point2D& q) const;
    double SinAngle(const Point2D& q) const;
    double DistanceToSegment(const Point2D& a, const Point2D& b) const;
    /// Rounds both coordinates to multiples of step, halves away from zero; a step <= 0 does nothing.
    void SnapToGrid(double step);
    /// Both coordinates rounded half away from zero.
    void ToPoint(platform::IntPoint& out) const;
    void SetMax(const Point2D& a, const Point2D& b);
    void SetMin(const Point2D& a, const Point2D& b);
    /// Even-odd test with the boundary rule of PointInPolygon: points on right and top edges are inside.
    int InPolygon(const std::vector<Point2D>& polygon) const;
    /// Strictly inside the triangle a, b, c: points on an edge and degenerate triangles give 0.
    int InTriangle(const Point2D& a, const Point2D& b, const Point2D& c) const;
};

inline Point2D operator*(double s, const Point2D& p) {
    return p * s;
}

/// 1 with the crossing of a-b and c-d in out (both parameters within [g_SegParamMin, g_SegParamMax]),
/// else 0 (also for nearly parallel segments).
int IntersectSegments2D(const Point2D& a, const Point2D& b, const Point2D& c, const Point2D& d, Point2D& out);

/// Contact of two segments with a parameter tolerance: 0 none, 1 one crossing in out, 2 an overlap of
/// parallel segments from out to out2.
int IntersectSegments2DTol(const Point2D& p1, const Point2D& p2, const Point2D& q1, const Point2D& q2,
                           Point2D& out, Point2D& out2, double tolerance);

/// Twice the signed area (positive for clockwise order with y up); 0 below three points.
double PolygonArea2D(const std::vector<Point2D>& polygon);
/// Signed area of the quadrilateral of the first four points (positive counter-clockwise).
double QuadArea2D(const std::vector<Point2D>& points);
/// Signed area of the triangle of the first three points (positive counter-clockwise).
double TriangleArea2D(const std::vector<Point2D>& points);
void ReversePoints2D(std::vector<Point2D>& points);
/// Turns every point about the origin by angle radians, counter-clockwise.
void RotatePoints2D(std::vector<Point2D>& points, double angle);
