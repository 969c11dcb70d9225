#pragma once

#include <functional>

#include "geometry/point3d.h"

/// The distance from a point to some solid, with the solid's nearest point.
using PointDistance = std::function<double(const Point3D& point, Point3D& nearestOnSolid)>;

/// The least distance found between segment a-b and a solid by a golden-section search along the
/// segment: four points (both ends and the two golden points), then narrowing steps around the
/// smallest value until the bracket is about 2 % of that distance (at most 20 steps; none when the
/// segment touches the solid). Fills the segment point and the solid point of the result. Exact for
/// distances that have one minimum along the segment.
double GoldenSectionClearance(const Point3D& a, const Point3D& b, const PointDistance& distance,
                              Point3D& onSegment, Point3D& onSolid);
