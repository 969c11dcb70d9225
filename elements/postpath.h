#pragma once

#include <vector>

#include "geometry/point3d.h"

/// Where the posts of a post array stand along its path. Drawing, bill of materials, DXF and
/// segmentation all take them from here, so that every output of one array shows the same posts.
namespace postpath {

/// A path whose last vertex lies within this plan distance (metres) of its first is closed: its
/// first post stands at the closing point, so no post is added at the end.
inline constexpr double kClosedMetres = 0.5;
/// The most posts one span carries, so that a tiny spacing cannot exhaust memory.
inline constexpr int kMostPostsPerSpan = 20000;
/// The most posts of one array: its posts are drawn, listed and segmented one by one.
inline constexpr int kMostPosts = 100000;
/// More post intervals than this make a path long enough for the equivalent conductor.
inline constexpr int kFewIntervals = 5;

/// One post: its foot at ground level on the path, the span (1-based: from vertex span - 1 to
/// vertex span) and whether it opens that span. The post at the end of an open path has span
/// equal to the vertex count and opens nothing.
struct Post {
    double x = 0.0;
    double y = 0.0;
    int span = 0;
    bool opensSpan = false;
};

/// Plan length of a polyline (metres).
double PlanLength(const std::vector<Point3D>& vertices);
/// True when the path has two vertices or more and its ends meet within kClosedMetres in plan.
bool IsClosed(const std::vector<Point3D>& vertices);
/// Post intervals over `length` at `spacing`: the ratio rounded (halves away from zero), bounded
/// by kMostPostsPerSpan; 0 for a spacing that is not positive or a length that is not finite.
int Intervals(double length, double spacing);
/// True when the spacing is positive and no span of the path needs more than kMostPostsPerSpan
/// posts at it.
bool SpacingFits(const std::vector<Point3D>& vertices, double spacing);
/// The posts Posts would give, counted without making them (a double, which cannot overflow).
double PostCount(const std::vector<Point3D>& vertices, double spacing);
/// True when the path is long enough for the equivalent conductor (more than kFewIntervals).
bool HasManyPosts(double pathLength, double spacing);
/// The posts: per span of positive plan length, Intervals(span) posts but at least one, the first
/// at the span's start, evenly spaced, none at its end; plus one at the last vertex of an open
/// path (or at the only vertex). A spacing that is not positive gives one post per span.
std::vector<Post> Posts(const std::vector<Point3D>& vertices, double spacing);

}  // namespace postpath
