#pragma once

#include "geometry/point3d.h"
#include "numeric/complexpoint3d.h"

// Closest points between a line with complex coordinates (an image of a segment at a complex depth)
// and a real line, in the unconjugated complex continuation of the real formulas.

/// Line 1 through p1 and p2, line 2 through q1 and q2: the points of closest approach, on1 on line 1
/// and on2 on line 2. Returns 0, with the outputs unset, when a direction is (nearly) of zero length
/// or the lines are (nearly) parallel.
int ComplexLineLineClosestPoints(const ComplexPoint3D& p1, const ComplexPoint3D& p2, const Point3D& q1,
                                 const Point3D& q2, ComplexPoint3D& on1, ComplexPoint3D& on2);

/// on1 the foot of q1 on line 1 and on2 the foot of p1 on line 2, which are the common-perpendicular
/// feet of perpendicular lines. Returns 0, with the outputs unset, for a (nearly) zero direction.
int ComplexCrossProjectLines(const ComplexPoint3D& p1, const ComplexPoint3D& p2, const Point3D& q1,
                             const Point3D& q2, ComplexPoint3D& on1, ComplexPoint3D& on2);

/// The same for a line with real coordinates (P = Point3D) or complex ones (P = ComplexPoint3D):
/// the closest points, and the cross projections of perpendicular lines.
template <class P>
int LineLineClosestPoints(const P& p1, const P& p2, const Point3D& q1, const Point3D& q2, P& on1, P& on2);
template <class P>
int CrossProjectLines(const P& p1, const P& p2, const Point3D& q1, const Point3D& q2, P& on1, P& on2);
