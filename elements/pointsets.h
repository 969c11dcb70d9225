#pragma once

#include <span>
#include <utility>
#include <vector>

#include "geometry/point3d.h"
#include "platform/api/geometrytypes.h"

struct ViewTransform;

// Geometry over sets of points and straight pieces that the multi-line conductors (mats,
// polylines) share for drawing, picking and the editor's searches.

using SegmentList = std::vector<std::pair<Point3D, Point3D>>;

/// The pixel bounding box of the projected points, widened by `margin` on every side.
platform::IntRect ProjectedBounds(std::span<const Point3D> points, const ViewTransform& view, int margin);

/// The projected points' bounding box in unrounded pixels; (+infinity, -infinity) for no points.
struct ScreenBox {
    double left, top, right, bottom;
};
ScreenBox ProjectedBox(std::span<const Point3D> points, const ViewTransform& view);

/// Component-wise minimum and maximum of the points; both unchanged for no points.
void PointsExtent(std::span<const Point3D> points, Point3D& minimum, Point3D& maximum);

/// A click on a closed outline: the position (1 to n) of the first outline point within `pixels`
/// in x and y, else 0 when an edge passes within `pixels`, else -1.
int PickOutline(std::span<const Point3D> outline, int screenX, int screenY, const ViewTransform& view,
                int pixels);

/// Appends where segment a-b crosses the pieces (both in their interiors), or with `junctions`
/// where an end of a-b meets them; returns the number appended.
int AppendIntersections(const SegmentList& pieces, const Point3D& a, const Point3D& b,
                        std::vector<Point3D>& points, bool junctions);

/// The nearest point of the pieces to p (the first piece of equals), and its distance; +infinity
/// for no pieces.
double NearestOnPieces(const SegmentList& pieces, const Point3D& p, Point3D& nearest);

/// The pieces between consecutive points.
SegmentList PiecesAlong(std::span<const Point3D> points);
