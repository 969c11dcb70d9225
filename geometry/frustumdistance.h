#pragma once

#include "geometry/point3d.h"

/// Distance from `point` to the solid frustum on the z axis with bottom radius R at z = 0 and top
/// radius r at z = h (h may be negative; with h = 0 a disc of the larger radius). The nearest point
/// of the solid goes to `nearest`; a point inside is its own nearest point, at distance 0.
double FrustumDistance(double bottomRadius, double topRadius, double height, const Point3D& point,
                       Point3D& nearest);
