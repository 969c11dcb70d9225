#pragma once

namespace geometry {

/// One edge of the even-odd test with a ray from (px, py) towards +x: true when the edge from
/// (xa, ya) to (xb, yb) counts as a crossing. Edges wholly left of the point and horizontal edges
/// never count; the others count when py lies in the half-open band lower y < py <= upper y and the
/// point is not right of the edge, so that points on right and top edges come out inside.
inline bool EvenOddEdgeCrosses(double px, double py, double xa, double ya, double xb, double yb) {
    if (px > xa && px > xb)
        return false;
    if (ya == yb)
        return false;
    const double lo = ya < yb ? ya : yb;
    const double hi = ya < yb ? yb : ya;
    if (!(lo < py && py <= hi))
        return false;
    if (px <= xa && px <= xb)
        return true;
    const double xCross = (yb * xa - xb * ya + (xb - xa) * py) / (yb - ya);
    return px <= xCross;
}

/// Even-odd test of (px, py) against a closed polygon of points with x and y members: edges are
/// visited from the closing one on; 1 inside, 0 outside or for no points.
template <class Points>
int EvenOddInside(const Points& polygon, double px, double py) {
    if (polygon.empty())
        return 0;
    unsigned char crossings = 0;  // only the parity counts
    const auto* prev = &polygon.back();
    for (const auto& cur : polygon) {
        if (EvenOddEdgeCrosses(px, py, prev->x, prev->y, cur.x, cur.y))
            ++crossings;
        prev = &cur;
    }
    return crossings & 1;
}

}  // namespace geometry
