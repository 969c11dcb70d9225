#pragma once

#include <cstddef>
#include <vector>

#include "geometry/point3d.h"

// The curves of DXF entities as the import turns them into polylines. Lengths in metres, in the
// plane of the drawing (z is carried along).

/// Points on a circular arc counter-clockwise from `startAngle` to `endAngle` (radians): an end
/// angle at or before the start is taken one turn later, so the sweep lies in (0, 2π]. The number
/// of points is the integer part of 2π × radius × sweep, at least 4 and at most 24; the first
/// and the last lie on the two ends. Every point has the centre's z.
std::vector<Point3D> DxfArcPoints(const Point3D& centre, double radius, double startAngle, double endAngle);

/// Points on an elliptical arc from parameter `start` to `end` (radians, the same sweep rule as
/// for arcs): centre + M cos t + m sin t, with M the major axis and m = ratio × (-My, Mx), at the
/// centre's z. The number of points is the integer part of 2π × sweep × the largest axis
/// component (absolute value), at least 4 and at most 24.
std::vector<Point3D> DxfEllipsePoints(const Point3D& centre, const Point3D& majorAxis, double ratio,
                                      double start, double end);

/// Points in a bulge segment beyond its start vertex.
inline constexpr int kBulgeArcPoints = 23;

/// The vertices of a polyline with its bulges (`bulges[i]` shapes the segment from vertex i to
/// vertex i + 1: the tangent of a quarter of the included angle, counter-clockwise when positive).
/// A segment with a bulge becomes kBulgeArcPoints points on its arc, the last at the end vertex;
/// a segment without one stays straight (its end vertex only). A closed polyline gets its closing
/// segment, from the last vertex back to the first, shaped by the last bulge. z varies linearly
/// along each segment.
std::vector<Point3D> DxfBulgePoints(const std::vector<Point3D>& vertices, const std::vector<double>& bulges,
                                    bool closed);

/// The number of points DxfBulgePoints makes of `vertices` vertices with these bulges, counted
/// without making them.
std::size_t DxfBulgePointCount(std::size_t vertices, const std::vector<double>& bulges, bool closed);
