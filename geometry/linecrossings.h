#pragma once

#include <utility>
#include <vector>

#include "geometry/point3d.h"

/// Where the horizontal line at `y` (or, with `vertical`, the vertical line at x = `y`) crosses the
/// closed plan polygon, walking its edges from the last vertex to the first and on: an edge crosses
/// when the line lies in the half-open span (lower end, upper end] of the edge; edges along the
/// line cross nowhere. The crossings come in the order found.
std::vector<double> LineCrossings(const std::vector<Point3D>& polygon, double y, bool vertical);

/// The crossings sorted along the line and joined in pairs whose middle lies inside the polygon:
/// the pieces of the line inside the outline, also where a concave outline is crossed more than
/// twice.
std::vector<std::pair<double, double>> InsidePieces(const std::vector<Point3D>& polygon, double y,
                                                    bool vertical);
