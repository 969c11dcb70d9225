#include "geometry/contourcell.h"

namespace {

bool Crosses(double a, double b, double level) {
    return (a <= level && level < b) || (b <= level && level < a);
}

}  // namespace

ContourCrossings FindContourCrossings(const ContourCell& c, double level) {
    ContourCrossings out;
    auto add = [&out](double x, double y) { out.points[static_cast<std::size_t>(out.count++)] = {x, y}; };
    if (Crosses(c.g00, c.g01, level))
        add(c.xa, c.ya + (level - c.g00) * (c.yc - c.ya) / (c.g01 - c.g00));
    if (Crosses(c.g10, c.g11, level))
        add(c.xb, c.ya + (level - c.g10) * (c.yc - c.ya) / (c.g11 - c.g10));
    if (Crosses(c.g00, c.g10, level))
        add(c.xa + (level - c.g00) * (c.xb - c.xa) / (c.g10 - c.g00), c.ya);
    if (Crosses(c.g01, c.g11, level))
        add(c.xa + (level - c.g01) * (c.xb - c.xa) / (c.g11 - c.g01), c.yc);
    return out;
}

ContourPieces ContourCellPieces(const ContourCell& c, double level) {
    const ContourCrossings x = FindContourCrossings(c, level);
    ContourPieces out;
    const auto& p = x.points;
    if (x.count == 2) {
        out.count = 1;
        out.pieces[0] = {p[0], p[1]};
    } else if (x.count == 4) {
        // Four crossings: the diagonal corners pair up. The corners on the other side than the
        // mean are cut off, each by the piece joining its two edges (left 0, right 1, bottom 2, top 3).
        const bool meanAbove = (c.g00 + c.g01 + c.g10 + c.g11) / 4.0 > level;
        const bool lowerLeftCut = (c.g00 > level) != meanAbove;
        out.count = 2;
        if (lowerLeftCut)
            out.pieces = {{{p[0], p[2]}, {p[1], p[3]}}};  // corners g00 and g11
        else
            out.pieces = {{{p[0], p[3]}, {p[1], p[2]}}};  // corners g01 and g10
    }
    return out;
}
