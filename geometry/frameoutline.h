#pragma once

#include <vector>

#include "geometry/point3d.h"

// Plan outlines of the polygonal plot frame: fences chained into one line, an outline moved
// outwards, and two polygons joined into one.

/// Chains polylines end to end: starting from the first, the remaining line whose end lies nearest
/// to either end of the chain is joined there, turned so that its near end meets the chain. The
/// chain is closed by repeating its first point when its ends lie more than 0.5 m apart.
std::vector<Point3D> ChainPolylines(std::vector<std::vector<Point3D>> lines);

/// The outline (repeated points, also a closing one, taken once) moved `distance` metres outwards (inwards
/// when negative), edge by edge; corners that turn sharply (more than 60 degrees) towards the moved side are
/// cut so that they lie no farther than the distance from the original corner, and loops where moved edges
/// cross are cut off at the crossing.
std::vector<Point3D> OffsetOutline(const std::vector<Point3D>& outline, double distance);

/// Whether every vertex of `inner` lies inside `outer` (a vertex within `tolerance` of an edge
/// counts inside).
bool PolygonWithin(const std::vector<Point3D>& inner, const std::vector<Point3D>& outer, double tolerance);

/// One polygon of two, joined at their closest vertices a[i] and b[j]: a up to i, b once round from
/// j back to j (forwards when the two turn the same way, backwards otherwise; the other way round
/// when one lies within the other), a[i] again and the rest of a.
std::vector<Point3D> JoinPolygons(const std::vector<Point3D>& a, const std::vector<Point3D>& b);
