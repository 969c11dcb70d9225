#pragma once

#include <array>

#include "geometry/point2d.h"

/// One grid cell of a contour map: the corner values g00 at (xa, ya), g01 at (xa, yc), g10 at
/// (xb, ya) and g11 at (xb, yc), in any plane coordinates (screen pixels or metres).
struct ContourCell {
    double g00, g01, g10, g11;
    double xa, ya, xb, yc;
};

/// Where a level crosses the cell's edges. An edge with end values a, b is crossed when
/// a <= L < b or b <= L < a, so a level equal to a corner crosses only the edges where that corner
/// is the lower end. Edges in the order left (x = xa), right (x = xb), bottom (y = ya), top (y = yc).
struct ContourCrossings {
    int count = 0;
    std::array<Point2D, 4> points;
};

ContourCrossings FindContourCrossings(const ContourCell& cell, double level);

/// The contour pieces of one level in one cell: none, one, or two at a saddle (four crossings).
/// A saddle joins the crossings around the corners that lie on the other side of the level than the
/// cell's mean value, so the map never depends on the order the cells are drawn in.
struct ContourPieces {
    int count = 0;
    std::array<std::array<Point2D, 2>, 2> pieces;
};

ContourPieces ContourCellPieces(const ContourCell& cell, double level);
