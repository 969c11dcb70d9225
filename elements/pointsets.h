#pragma once

#include <span>
#include <utility>
#include <vector>

#include "elements/picktolerance.h"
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
/// The same grown by `margin` on every side.
void PointsExtent(std::span<const Point3D> points, double margin, Point3D& minimum, Point3D& maximum);

/// The points projected to whole pixels.
std::vector<platform::IntPoint> ProjectedPixels(std::span<const Point3D> points, const ViewTransform& view);

/// 1 to n: the first of the points, projected, that the click reaches (ReachesPoint); 0 for none.
int PickedPoint(std::span<const Point3D> points, int screenX, int screenY, const ViewTransform& view);

/// What a click picks on a line drawn through projected points.
struct PointListPick {
    /// 1 to n: the first point the click reaches (ReachesPoint); 0: a piece it reaches
    /// (ReachesPiece); -1: nothing.
    int vertex = -1;
    /// The piece holding the pick (0 from point 1 to point 2): at a picked point the piece that
    /// ends there (the first piece for point 1); -1 for nothing.
    int piece = -1;
    /// Where along that piece the pick lies, 0 to 1; -1 for nothing.
    double fraction = -1.0;
};
/// The pick of every point-list shape: the points first, then the pieces between them, the piece
/// from the last point back to the first as well when `closed`.
PointListPick PickPointList(std::span<const platform::IntPoint> pixels, int screenX, int screenY, bool closed,
                            int reach = kPickTolerancePixels);

/// A click on a closed outline: the position (1 to n) of the outline point it reaches, else 0 when
/// it reaches an edge, else -1 (PickPointList).
int PickOutline(std::span<const Point3D> outline, int screenX, int screenY, const ViewTransform& view);

/// Appends where segment a-b crosses the pieces (both in their interiors), or with `junctions`
/// where an end of a-b meets them; returns the number appended.
int AppendIntersections(const SegmentList& pieces, const Point3D& a, const Point3D& b,
                        std::vector<Point3D>& points, bool junctions);

/// The nearest point of the pieces to p (the first piece of equals), and its distance; +infinity
/// for no pieces.
double NearestOnPieces(const SegmentList& pieces, const Point3D& p, Point3D& nearest);

/// How near segment a-b passes the pieces, as the snap searches measure it: per piece, at the
/// closest points of the two lines, the larger of a's distance to the piece's line and the query
/// line point's distance to the piece; the smallest over the pieces (the first of equals), with
/// `nearest` its query line point. +infinity when every piece is parallel to a-b, or none.
double NearestPieceToSegment(const SegmentList& pieces, const Point3D& a, const Point3D& b, Point3D& nearest);

/// The pieces between consecutive points.
SegmentList PiecesAlong(std::span<const Point3D> points);
