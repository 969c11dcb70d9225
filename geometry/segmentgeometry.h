#pragma once

#include <span>
#include <vector>

#include "platform/api/geometrytypes.h"

struct Point3D;
struct Point2D;

/// Distance tolerance (metres) of the junction and crossing searches and of element connection.
extern const double g_GeomTolerance;
/// A squared length at (or, where stated, below) this counts as zero.
extern const double g_GeomEpsilon;

/// Distance from p to the infinite line through a and b (to a when a and b coincide).
double PointLineDistance(const Point3D& p, const Point3D& a, const Point3D& b);
/// Distance from p to the segment a-b.
double PointSegmentDistance(const Point3D& p, const Point3D& a, const Point3D& b);
/// Distance from p to the segment a-b and the nearest point (the midpoint for a zero-length segment).
double PointSegmentNearest(const Point3D& p, const Point3D& a, const Point3D& b, Point3D& nearest);
/// Planar distance from p to the segment a-b; the nearest point carries the interpolated z.
double PointSegmentNearestXY(const Point3D& p, const Point3D& a, const Point3D& b, Point3D& nearest);
/// Parameter of the foot of p on the line a-b (not clamped) and the foot; 0 and the midpoint when the
/// line is negligible.
double ProjectPointOnLine(const Point3D& p, const Point3D& a, const Point3D& b, Point3D& foot);

/// Planar distance from (px, py) to the segment (x1, y1)-(x2, y2).
double PointSegmentDistance2D(double px, double py, double x1, double y1, double x2, double y2);
/// The same; writes t (0 at (x1, y1), 1 at (x2, y2)) only when the foot lies on the segment.
double PointSegmentDistance2DParam(double px, double py, double x1, double y1, double x2, double y2,
                                   double& t);
/// The planar distance on pixels, rounded half away from zero.
int PointSegmentDistanceInt(int px, int py, int x1, int y1, int x2, int y2);
int PointSegmentDistanceIntParam(int px, int py, int x1, int y1, int x2, int y2, double& t);

/// Closest points of the lines p1-p2 and q1-q2: 1, or 0 (outputs untouched) when degenerate or parallel.
int LineLineClosestPoints(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                          Point3D& c1, Point3D& c2);
/// f1 = foot of q1 on line p1-p2, f2 = foot of p1 on line q1-q2; 0 when either line is degenerate.
int CrossProjectLines(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2, Point3D& f1,
                      Point3D& f2);
/// Distance between the closest points of two infinite lines, +infinity when they count as parallel
/// (|det| <= 1e-4, an absolute threshold in length⁴).
double LineLineDistance(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                        Point3D& c1, Point3D& c2);
/// The point of line p1-p2 above the plan intersection with the planar line c-d; 0 when parallel.
int LineLineIntersectXY(const Point3D& p1, const Point3D& p2, const Point2D& c, const Point2D& d,
                        Point3D& out);
/// 1 when the segments cross in plan (ends included), with the point on p1-p2 (z interpolated).
int SegmentCrossesSegmentXY(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                            Point3D& out);
/// Distance between the segments with the closest point on each; parallel is set to 1 for (nearly)
/// parallel segments, else 0.
double SegmentSegmentClosest(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                             Point3D& c1, Point3D& c2, int& parallel);
/// As SegmentSegmentClosest, giving the midpoint of the two closest points.
double SegmentSegmentMidpoint(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                              Point3D& mid, int& parallel);
/// The same distance with the midpoint into `mid`, or +infinity (mid untouched) for (nearly) parallel
/// segments: where a snap search takes the crossing of two conductors.
double SegmentCrossingMidpoint(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                               Point3D& mid);
/// Distance between the segments by a second, independent method.
double SegmentSegmentDistance(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2);
/// 1 when the conductor q1-q2, at one of its ends or in line beyond it, meets the wire p1-p2 within
/// 10 g_GeomTolerance, with the junction point.
int FindSegmentJunction(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                        Point3D& out);
/// 1 when the segments cross inside both (away from the ends of q1-q2) within g_GeomTolerance.
int FindSegmentCrossing(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                        Point3D& out);
/// Integer intersection of the segments (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4): a crossing at the
/// first end of either is refused, one at the second end accepted.
int IntersectSegmentsInt(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int out[2]);

/// Even-odd test in plan: 1 inside; points on right and top edges count inside, on left and bottom
/// edges outside; an empty polygon gives 0.
int PointInPolygon(const std::vector<Point3D>& polygon, const Point3D& p);
/// 0 when p lies inside or within the tolerance of an edge, 1 otherwise (also for no polygon).
int IsOutsidePolygon(const std::vector<Point3D>& polygon, const Point3D& p, double tolerance);
/// Signed plan area, positive for clockwise order with y up; 0 below three vertices.
double PolygonArea(const std::vector<Point3D>& polygon);
/// Total length in space, with the closing segment when closed != 0; 0 below two points.
double PolylineLength(const std::vector<Point3D>& points, int closed);
/// Signed area of a quadrilateral or triangle of pixels, positive counter-clockwise with y up.
double QuadAreaInt(std::span<const platform::IntPoint, 4> p);
double TriangleAreaInt(std::span<const platform::IntPoint, 3> p);
