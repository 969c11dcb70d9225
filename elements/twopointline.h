#pragma once

#include <array>

#include "geometry/point3d.h"
#include "platform/api/geometrytypes.h"

struct ViewTransform;

// What the straight plot elements given by their two ends (the plot scale, the voltage profile
// line) share: the pick of an end or of the line, the screen rectangle, the extent and the arrow
// head drawn at end 2.

/// The handle under the cursor: 1 or 2 when it lies within `tolerance` pixels in x and in y of that
/// end as projected (end 1 first), 0 when it lies less than `tolerance` pixels from the projected
/// line, -1 for a miss.
int PickTwoPointLine(const Point3D& end1, const Point3D& end2, int screenX, int screenY,
                     const ViewTransform& view, int tolerance);
/// The bounding rectangle of the projected ends grown by `grow` pixels on every side.
platform::IntRect TwoPointScreenRect(const Point3D& end1, const Point3D& end2, const ViewTransform& view,
                                     int grow);
/// Per coordinate the smaller and the larger of the two ends.
void TwoPointExtent(const Point3D& end1, const Point3D& end2, Point3D& minimum, Point3D& maximum);
/// The triangle of an arrow head with its tip at (x2, y2), pointing away from (x1, y1): its base
/// `size` pixels back along the line and as wide as it is long.
std::array<platform::IntPoint, 3> ArrowHead(double x1, double y1, double x2, double y2, double size);
