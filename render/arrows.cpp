#include "render/arrows.h"

#include <array>
#include <cmath>

#include "platform/api/dc.h"
#include "render/dcobjects.h"
#include "render/pixelrounding.h"

using platform::IntPoint;
using render::PlusHalf;

void DrawArrowHead(platform::Dc& dc, int bx, int by, int tx, int ty) {
    const int qy = (ty - by) / 3;
    const int qx = (tx - bx) / 3;
    const std::array<IntPoint, 3> pts{{{tx, ty}, {bx + qy, by - qx}, {bx - qy, by + qx}}};
    dc.Polygon(pts);
}

void DrawDimensionArrow(platform::Dc& dc, double x1, double y1, double x2, double y2, int tick) {
    const double ey = (y2 - y1) / 2.75;
    const double ex = (x2 - x1) / 2.75;
    const std::array<IntPoint, 3> pts{{{PlusHalf(x2), PlusHalf(y2)},
                                       {PlusHalf(x1 + ey), PlusHalf(y1 - ex)},
                                       {PlusHalf(x1 - ey), PlusHalf(y1 + ex)}}};
    dc.Polygon(pts);
    if (tick != 0) {
        dc.MoveTo(PlusHalf(x2 + 2 * ey), PlusHalf(y2 - 2 * ex));
        dc.LineTo(PlusHalf(x2 - 2 * ey), PlusHalf(y2 + 2 * ex));
    }
}

namespace {

/// Both arrow lines: line, then heads of the given length at the chosen ends.
void ArrowLine(platform::Dc& dc, int x1, int y1, int x2, int y2, int length, platform::Color color,
               bool both) {
    render::ScopedPen pen(dc, render::SolidPen(color));
    render::ScopedBrush brush(dc, render::SolidBrush(color));
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0)
        return;
    const double k = length / len;
    const int lx = PlusHalf(k * dx);
    const int ly = PlusHalf(k * dy);
    if (both)
        DrawArrowHead(dc, x1 + lx, y1 + ly, x1, y1);
    DrawArrowHead(dc, x2 - lx, y2 - ly, x2, y2);
}

}  // namespace

void DrawArrowLine(platform::Dc& dc, int x1, int y1, int x2, int y2, int length, platform::Color color) {
    ArrowLine(dc, x1, y1, x2, y2, length, color, false);
}

void DrawDoubleArrowLine(platform::Dc& dc, int x1, int y1, int x2, int y2, int length,
                         platform::Color color) {
    ArrowLine(dc, x1, y1, x2, y2, length, color, true);
}
