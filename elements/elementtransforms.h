#pragma once

#include <cmath>
#include <initializer_list>
#include <span>

#include "common/angleunits.h"
#include "common/programsettings.h"
#include "geometry/point3d.h"

// The plan transformations that the editor's scale, rotate and reflect commands apply to every
// point of an element.

/// x and y scaled about (cx, cy); z scaled about 0, so that a burial depth scales too.
inline void ScalePoint(Point3D& p, double cx, double cy, double sx, double sy, double sz) {
    p.x = (p.x - cx) * sx + cx;
    p.y = (p.y - cy) * sy + cy;
    p.z *= sz;
}

/// x and y turned about (cx, cy) by the angle whose cosine and sine are given; z unchanged.
inline void RotatePointXY(Point3D& p, double cx, double cy, double cosine, double sine) {
    const double dx = p.x - cx;
    const double dy = p.y - cy;
    p.x = dx * cosine - dy * sine + cx;
    p.y = dx * sine + dy * cosine + cy;
}

/// A right-handed turn of the vector d about axis 0 (x), 1 (y) or 2 (z) by the angle whose cosine
/// and sine are given: the tilt step of the civil solids.
inline void TurnAboutAxis(Point3D& d, int axis, double cosine, double sine) {
    const auto turn = [cosine, sine](double& a, double& b) {
        const double a2 = cosine * a - sine * b;
        b = sine * a + cosine * b;
        a = a2;
    };
    if (axis == 0)
        turn(d.y, d.z);
    else if (axis == 1)
        turn(d.z, d.x);
    else
        turn(d.x, d.y);
}

/// Mode 1 mirrors x about the vertical plane x = `x`, mode 2 y about y = `y`; other modes leave
/// the point. Returns whether the mode mirrors.
inline bool MirrorPoint(Point3D& p, double x, double y, int mode) {
    if (mode == 1) {
        p.x = 2.0 * x - p.x;
        return true;
    }
    if (mode == 2) {
        p.y = 2.0 * y - p.y;
        return true;
    }
    return false;
}

// The same transformations applied alike to each point an element keeps: its separate points as
// a list of pointers, or a run of points (vertices, corners).

inline void ScalePoints(std::initializer_list<Point3D*> points, double cx, double cy, double sx, double sy,
                        double sz) {
    for (Point3D* p : points)
        ScalePoint(*p, cx, cy, sx, sy, sz);
}

inline void ScalePoints(std::span<Point3D> points, double cx, double cy, double sx, double sy, double sz) {
    for (Point3D& p : points)
        ScalePoint(p, cx, cy, sx, sy, sz);
}

/// Turns the points about (cx, cy) by `angle` radians.
inline void RotatePointsXY(std::initializer_list<Point3D*> points, double cx, double cy, double angle) {
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    for (Point3D* p : points)
        RotatePointXY(*p, cx, cy, cosine, sine);
}

inline void RotatePointsXY(std::span<Point3D> points, double cx, double cy, double angle) {
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    for (Point3D& p : points)
        RotatePointXY(p, cx, cy, cosine, sine);
}

inline void MirrorPoints(std::initializer_list<Point3D*> points, double x, double y, int mode) {
    for (Point3D* p : points)
        MirrorPoint(*p, x, y, mode);
}

inline void MirrorPoints(std::span<Point3D> points, double x, double y, int mode) {
    for (Point3D& p : points)
        MirrorPoint(p, x, y, mode);
}

/// At the end of a drag: the points rounded to the grid steps while grid snapping is on.
inline void SnapPointsToGrid(std::initializer_list<Point3D*> points, double stepX, double stepY,
                             double stepZ) {
    if (!g_Snapping)
        return;
    for (Point3D* p : points)
        SnapToGrid(*p, stepX, stepY, stepZ);
}

/// Puts the point at a cursor point as the view shows it: view 1 (top) and 4 set x and y, 2 x
/// and z, 3 y and z; other views leave it. Returns whether the view places points.
inline bool PlaceInView(Point3D& p, double x, double y, double z, int viewMode) {
    switch (viewMode) {
        case 1:
        case 4:
            p.x = x;
            p.y = y;
            return true;
        case 2:
            p.x = x;
            p.z = z;
            return true;
        case 3:
            p.y = y;
            p.z = z;
            return true;
        default:
            return false;
    }
}

/// Every point at the cursor point as the view shows it (PlaceInView): an element placed with all
/// its points together, which the drag that follows pulls apart.
inline void PlacePointsInView(std::initializer_list<Point3D*> points, double x, double y, double z,
                              int viewMode) {
    for (Point3D* p : points)
        PlaceInView(*p, x, y, z, viewMode);
}
