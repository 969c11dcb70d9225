#include "render/elementsymbols.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/appglobals.h"
#include "platform/api/dc.h"
#include "render/dcobjects.h"
#include "render/markerrules.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

using platform::IntPoint;
using render::Nearest;
using render::PlusHalf;
using render::Trunc;

namespace {

platform::IntRect CircleBox(double cx, double cy, double r) {
    return {Trunc(cx - r + 0.5), Trunc(cy - r + 0.5), Trunc(cx + r + 0.5), Trunc(cy + r + 0.5)};
}

/// The bold Swiss font of the symbol labels.
platform::Font BoldSwiss(int height) {
    return render::FamilyFont(platform::FontFamily::Swiss, height, 700);
}

}  // namespace

void DrawThickSegment(platform::Dc& dc, double x1, double y1, double x2, double y2, double r,
                      const ViewTransform& view) {
    if (!ClipSegmentToView(view, x1, y1, x2, y2))
        return;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len < 1.0) {
        dc.Ellipse(CircleBox((x1 + x2) * 0.5, (y1 + y2) * 0.5, r));
        return;
    }
    const double ox = dy * r / len;
    const double oy = -dx * r / len;
    dc.MoveTo(PlusHalf(x1 + ox), PlusHalf(y1 + oy));
    dc.LineTo(PlusHalf(x2 + ox), PlusHalf(y2 + oy));
    dc.MoveTo(PlusHalf(x1 - ox), PlusHalf(y1 - oy));
    dc.LineTo(PlusHalf(x2 - ox), PlusHalf(y2 - oy));
    dc.Ellipse(CircleBox(x1, y1, r));
    dc.Ellipse(CircleBox(x2, y2, r));
}

void DrawConnectorSymbol(platform::Dc& dc, const ViewTransform& view, double x, double y, double s) {
    if (!render::InsideClip(view, x, y))
        return;
    const double d = Trunc(std::fabs(s));
    dc.Rectangle({Trunc(x - d + 0.5), Trunc(y - 4 * d + 0.5), Trunc(x + d + 1.5), Trunc(y - 2 * d + 1.5)});
    dc.Rectangle({Trunc(x - d + 0.5), Trunc(y + 2 * d), Trunc(x + d + 1.5), Trunc(y + 4 * d + 1)});
    dc.Rectangle({Trunc(x - 4 * d + 0.5), Trunc(y - d + 0.5), Trunc(x - 2 * d + 1.5), Trunc(y + d + 1.5)});
    dc.Rectangle({Trunc(x + 2 * d + 0.5), Trunc(y - d + 0.5), Trunc(x + 4 * d + 1.5), Trunc(y + d + 1.5)});
    dc.Ellipse(
        {Trunc(x - 2 * d + 0.5), Trunc(y - 2 * d + 0.5), Trunc(x + 2 * d + 1.5), Trunc(y + 2 * d + 1.5)});
    if (s < 0) {
        dc.Ellipse(
            {Trunc(x - 4 * d + 0.5), Trunc(y - 4 * d + 0.5), Trunc(x + 4 * d + 1.5), Trunc(y + 4 * d + 1.5)});
    }
}

void DrawNodeSymbol(platform::Dc& dc, const ViewTransform& view, double x, double y, const char* text1,
                    const char* text2) {
    if (!render::InsideClip(view, x, y))
        return;
    const int px = Nearest(x);
    const int py = Nearest(y);
    const double pf = view.dPixelFactor;
    const int r = Trunc(std::max(4.0, pf * 8.0 * g_SymbolScale));
    dc.Ellipse({px - r, py - r, px + r + 1, py + r + 1});
    dc.MoveTo(px - r, py);
    dc.LineTo(px + r, py);
    dc.MoveTo(px, py - r);
    dc.LineTo(px, py + r);
    const int w = r / 2;
    dc.Ellipse({px - w, py - w, px + w + 1, py + w + 1});
    const int u = w / 2;
    dc.MoveTo(px - u + 1, py);
    dc.LineTo(px + u, py);
    dc.MoveTo(px, py - u + 1);
    dc.LineTo(px, py + u);

    const int height = Trunc(std::max(14.0, pf * 16.0 * g_SymbolScale));
    render::ScopedFont font(dc, BoldSwiss(height));
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    const int tx = Trunc(px + 4 * pf);
    const int ty = Trunc(py + 6 * pf);
    if (text1 != nullptr)
        dc.TextOut(tx, ty, text1);
    if (text2 != nullptr)
        dc.TextOut(tx, Trunc(height * 0.9 + ty), text2);
}

void DrawPigMark(platform::Dc& dc, const ViewTransform& view, double x, double y, double s) {
    if (!render::InsideClip(view, x, y))
        return;
    const int px = Nearest(x);
    const int py = Nearest(y);
    dc.MoveTo(px, py);
    dc.LineTo(Trunc(px + 7 * s), Trunc(py - 7 * s));

    auto arcBox = [](int cx, int cy, double q) {
        return platform::IntRect{Trunc(cx - q + 0.5), Trunc(cy - q + 0.5), Trunc(cx + q + 1.5),
                                 Trunc(cy + q + 1.5)};
    };
    const platform::IntRect a1 = arcBox(Trunc(px + 5 * s), Trunc(py - 5 * s), 2.82 * s);
    dc.Arc(a1, {a1.right - 1, a1.top - 1}, {a1.left, a1.bottom});
    const platform::IntRect a2 = arcBox(Trunc(px + 6 * s), Trunc(py - 6 * s), 4.23 * s);
    dc.Arc(a2, {a2.left, a2.bottom}, {a2.right - 1, a2.top - 1});

    dc.MoveTo(PlusHalf(px + 9 * s), PlusHalf(py - 9 * s));
    dc.LineTo(PlusHalf(px + 11 * s), PlusHalf(py - 11 * s));

    const int l = Trunc(px - 2 * s + 0.5);
    const int t = Trunc(py - 2 * s + 0.5);
    const int r = Trunc(px + 2 * s + 0.5);
    const int b = Trunc(py + 2 * s + 0.5);
    dc.Rectangle({l, t, r + 1, b + 1});
    dc.MoveTo(l, t);
    dc.LineTo(r, b);
    dc.MoveTo(r, t);
    dc.LineTo(l, b);
}

void DrawLabeledCircle(platform::Dc& dc, const ViewTransform& view, double x, double y, double r,
                       const char* text, platform::Color color) {
    if (!render::InsideClip(view, x, y))
        return;
    const int px = Nearest(x);
    const int py = Nearest(y);
    // Screen pixels, as the label's font: a printed page or a larger copy draws the circle as much
    // larger as its label, so that the symbol does not shrink to a dot beside its text.
    const double pf = view.dPixelFactor;
    const double radius = r * pf;
    dc.Ellipse({Trunc(px - radius + 0.5), Trunc(py - radius + 0.5), Trunc(px + radius + 1.5),
                Trunc(py + radius + 1.5)});
    render::ScopedFont font(dc, BoldSwiss(Trunc(16 * pf)));
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    dc.SetTextColor(color);
    if (text != nullptr)
        dc.TextOut(Trunc(px + 3 * pf), Trunc(py + 5 * pf), text);
}

void DrawDirectionTriangle(platform::Dc& dc, IntPoint p1, IntPoint p2, double size, platform::Color color) {
    render::ScopedPen pen(dc, render::BlackPen());
    render::ScopedBrush brush(dc, render::SolidBrush(color));
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len < 0.5)
        return;
    const double m = size * 0.333333 / len;
    const std::array<IntPoint, 3> pts{{{Trunc(p1.x + m * dy), Trunc(p1.y - m * dx)},
                                       {Trunc(p1.x - m * dy), Trunc(p1.y + m * dx)},
                                       {Trunc(p1.x + 3 * m * dx), Trunc(p1.y + 3 * m * dy)}}};
    dc.Polygon(pts);
}

void DrawZigzagLine(platform::Dc& dc, const ViewTransform& view, double x1, double y1, double x2, double y2,
                    double s) {
    if (!ClipSegmentToView(view, x1, y1, x2, y2))
        return;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double len = std::sqrt(dx * dx + dy * dy);
    // A step of 0 or less has no zigzag: keep the minimum count. The cap bounds the path of a tiny step.
    const double steps = s > 0.0 ? std::min(len / (8.0 * s), 1e5) : 0.0;
    const int n = std::max(12, 4 * Trunc(steps));
    const int k = (n - 12) / 4;
    const double ux = dx / n;
    const double uy = dy / n;
    const double px = 2 * uy;
    const double py = -2 * ux;
    const double ax = ux + px, ay = uy + py;
    const double bx = ux - px, by = uy - py;

    std::vector<IntPoint> pts;
    pts.reserve(static_cast<std::size_t>(2 * k + 6));
    double cx = x1;
    double cy = y1;
    auto step = [&](double sx, double sy) {
        cx += sx;
        cy += sy;
        pts.push_back({PlusHalf(cx), PlusHalf(cy)});
    };
    pts.push_back({PlusHalf(cx), PlusHalf(cy)});
    step(4 * ux, 4 * uy);
    step(ax, ay);
    for (int i = 0; i < k; ++i) {
        step(2 * bx, 2 * by);
        step(2 * ax, 2 * ay);
    }
    step(2 * bx, 2 * by);
    step(ax, ay);
    step(4 * ux, 4 * uy);
    dc.Polyline(pts);
}

void DrawLightningBoltSized(platform::Dc& dc, int x, int y, platform::Color color, int size) {
    const int hh = size / 2;
    const int d = hh / 8;
    const std::array<IntPoint, 6> pts{{{x + d, y + d},
                                       {x + 3 * d, y + hh},
                                       {x - 3 * d, y - d},
                                       {x - d, y - d},
                                       {x - 3 * d, y - hh},
                                       {x + 3 * d, y + d}}};
    render::ScopedBrush brush(dc, render::SolidBrush(color));
    dc.SelectPen(render::BlackPen());
    dc.Polygon(pts);
}

void DrawLightningBolt(platform::Dc& dc, int x, int y, platform::Color color) {
    DrawLightningBoltSized(dc, x, y, color, 64);
}
