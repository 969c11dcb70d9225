#pragma once

#include "geometry/point3d.h"

/// The angle factors of the element parameters and forms (degrees in files and forms).
inline constexpr double kDegreesPerRadian = 57.29577951308232;
inline constexpr double kRadiansPerDegree = 0.017453292519943295;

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
