#pragma once

#include <vector>

/// A point or vector in space (metres in the ground model). Plain data: three doubles, no virtuals,
/// no heap, copied by value everywhere and allocated as raw blocks by the array routines.
struct Point3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Point3D() = default;
    Point3D(double px, double py, double pz) : x(px), y(py), z(pz) {}

    void Copy(const Point3D& q) { *this = q; }
    void Set(double px, double py, double pz) {
        x = px;
        y = py;
        z = pz;
    }
    void Zero() { x = y = z = 0.0; }
    /// Index 0, 1, 2 selects x, y, z; any other index changes nothing.
    void SetComponent(int index, double value);
    /// Index 0, 1, 2 selects x, y, z; any other index gives 0.0.
    double Get(int index) const;

    Point3D operator+(const Point3D& q) const { return {x + q.x, y + q.y, z + q.z}; }
    Point3D operator-(const Point3D& q) const { return {x - q.x, y - q.y, z - q.z}; }
    Point3D operator*(double s) const { return {x * s, y * s, z * s}; }
    Point3D& operator*=(double s);
    Point3D& operator+=(const Point3D& q);

    double Dot(const Point3D& q) const { return x * q.x + y * q.y + z * q.z; }
    Point3D Cross(const Point3D& q) const;
    double SquaredLength() const { return x * x + y * y + z * z; }
    double Length() const;
    /// The length computed without intermediate overflow or underflow.
    double Norm() const;
    /// Scales to unit length and returns the former length; a vector of squared length 1e-30 or
    /// less is left unchanged and 0 is returned.
    double Normalize();
    double Distance(const Point3D& q) const;
    /// Distance in the x-y plane; z is ignored.
    double DistanceXY(const Point3D& q) const;
    /// Largest absolute coordinate difference (Chebyshev distance).
    double MaxDistance(const Point3D& q) const;
    /// 1 when every coordinate differs from q by at most tolerance, else 0.
    int IsNear(const Point3D& q, double tolerance) const;

    void SetMidpoint(const Point3D& a, const Point3D& b);
    void SetMax(const Point3D& a, const Point3D& b);
    void SetMin(const Point3D& a, const Point3D& b);
};

Point3D operator*(double s, const Point3D& p);

// Vector routines with output parameters; an output may not alias an input.
void VectorAdd(const Point3D& a, const Point3D& b, Point3D& out);
/// b = a + b.
void VectorAddTo(const Point3D& a, Point3D& b);
void VectorSubtract(const Point3D& a, const Point3D& b, Point3D& out);
void VectorScale(double s, const Point3D& p, Point3D& out);
void VectorScaleInPlace(double s, Point3D& p);
void VectorMidpoint(const Point3D& a, const Point3D& b, Point3D& out);
void VectorCross(const Point3D& a, const Point3D& b, Point3D& out);
double VectorDot(const Point3D& a, const Point3D& b);
double VectorLength(const Point3D& p);
/// Divides p by its length and returns the length; only an exactly zero length leaves p unchanged.
double VectorNormalize(Point3D& p);
Point3D& VectorZero(Point3D& p);
/// The unit normal of the triangle p0, p1, p2 as (p2 - p0) x (p2 - p1); zero for a degenerate one.
Point3D TriangleNormal(const Point3D& p0, const Point3D& p1, const Point3D& p2);

double Distance3D(const Point3D& a, const Point3D& b);
/// Rounds each coordinate (half away from zero) to a multiple of its step; a step of 0 or less
/// leaves that coordinate alone.
void SnapToGrid(Point3D& point, double stepX, double stepY, double stepZ);
void ReversePoints(std::vector<Point3D>& points);
/// Index of the first point closer than `tolerance` to `point`; when none is, the point is
/// appended and the old size returned.
int IndexOfOrAppendNearPoint(std::vector<Point3D>& points, const Point3D& point, double tolerance);
/// Rotates every point about the z axis by angle (radians).
void RotatePointsZ(std::vector<Point3D>& points, double angle);
/// Rotates every point about the x axis by angle (radians).
void RotatePointsX(std::vector<Point3D>& points, double angle);
/// Resizes destination to the source's count and writes the source rotated about the x axis.
void RotatePointsXCopy(const std::vector<Point3D>& source, std::vector<Point3D>& destination, double angle);
