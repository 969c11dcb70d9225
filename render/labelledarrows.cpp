#include "render/labelledarrows.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "common/numberformat.h"
#include "platform/api/dc.h"
#include "render/arrows.h"
#include "render/dcobjects.h"
#include "render/pixelrounding.h"

using render::PlusHalf;
using render::Trunc;

namespace {

constexpr double kTenthsPerRadian = 572.9577951308232;

/// Direction and length of an arrow from (x0, y0) to (x1, y1).
struct Arrow {
    double dx = 0.0, dy = 0.0, len = 0.0;
};

Arrow ArrowOf(int x0, int y0, int x1, int y1) {
    Arrow a{static_cast<double>(x1 - x0), static_cast<double>(y1 - y0), 0.0};
    a.len = std::sqrt(a.dx * a.dx + a.dy * a.dy);
    return a;
}

/// The head of length int(0.15·size + 1) at (x1, y1).
void ArrowHead(platform::Dc& dc, int x1, int y1, const Arrow& a, double size) {
    const int k = Trunc(0.15 * size + 1);
    DrawArrowHead(dc, x1 - PlusHalf(k * a.dx / a.len), y1 - PlusHalf(k * a.dy / a.len), x1, y1);
}

/// Line and head of the labelled arrows.
void ArrowBody(platform::Dc& dc, int x0, int y0, int x1, int y1, const Arrow& a, double size) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
    ArrowHead(dc, x1, y1, a, size);
}

platform::Font SwissFont(int h, int escapement) {
    return render::FamilyFont(platform::FontFamily::Swiss, h, 400, escapement);
}

/// Direction, normal, midpoint and readable escapement of a segment.
struct LineFrame {
    double len = 0.0;
    double ux = 1.0, uy = 0.0;  // unit direction
    double nx = 0.0, ny = 1.0;  // unit normal (−uy, ux)
    double mx = 0.0, my = 0.0;  // midpoint
    bool flipped = false;
    int escapement = 0;
};

LineFrame FrameOf(platform::IntPoint p1, platform::IntPoint p2) {
    LineFrame f;
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    f.len = std::sqrt(dx * dx + dy * dy);
    if (f.len > 0.0) {
        f.ux = dx / f.len;
        f.uy = dy / f.len;
    }
    f.nx = -f.uy;
    f.ny = f.ux;
    f.mx = (p1.x + p2.x) / 2.0;
    f.my = (p1.y + p2.y) / 2.0;
    double theta = std::atan2(-f.uy, f.ux) * 180.0 / std::numbers::pi;
    if (theta < -90.0) {
        theta += 180.0;
        f.flipped = true;
    } else if (theta >= 90.0) {
        theta -= 180.0;
        f.flipped = true;
    }
    f.escapement = Trunc(10.0 * theta + 0.5);
    return f;
}

/// Origin of a text of extent (tw, th) centred on the midpoint and reading left to right.
void CentredOrigin(const LineFrame& f, double tw, double th, double& ox, double& oy) {
    if (f.flipped) {
        ox = f.mx + tw / 2 * f.ux + th / 2 * f.nx;
        oy = f.my + tw / 2 * f.uy + th / 2 * f.ny;
    } else {
        ox = f.mx - tw / 2 * f.ux - th / 2 * f.nx;
        oy = f.my - tw / 2 * f.uy - th / 2 * f.ny;
    }
}

void Line(platform::Dc& dc, double xa, double ya, double xb, double yb) {
    dc.MoveTo(Trunc(xa), Trunc(ya));
    dc.LineTo(Trunc(xb), Trunc(yb));
}

/// An arrow of at least a pixel with its body, labelled in a Swiss font h high turned by
/// `angle(arrow)` radians; `place(arrow, extent)` gives the label's origin.
template <class Angle, class Place>
void DrawTurnedLabelArrow(platform::Dc& dc, int x0, int y0, int x1, int y1, double size,
                          std::string_view label, int h, Angle angle, Place place) {
    const Arrow a = ArrowOf(x0, y0, x1, y1);
    if (a.len < 1.0)
        return;
    ArrowBody(dc, x0, y0, x1, y1, a, size);
    render::ScopedFont font(dc, SwissFont(h, Trunc(kTenthsPerRadian * angle(a))));
    const platform::IntPoint at = place(a, dc.GetTextExtent(label));
    dc.TextOut(at.x, at.y, label);
}

}  // namespace

void DrawArrowWithEndLabel(platform::Dc& dc, int x0, int y0, int x1, int y1, double size,
                           std::string_view label) {
    const Arrow a = ArrowOf(x0, y0, x1, y1);
    if (a.dx == 0.0 && a.dy == 0.0)
        return;
    ArrowBody(dc, x0, y0, x1, y1, a, size);
    const platform::IntSize ext = dc.GetTextExtent(label);
    const double d = std::sqrt(static_cast<double>(ext.cx) * ext.cx + static_cast<double>(ext.cy) * ext.cy);
    dc.TextOut(Trunc(d * a.dx / (2 * a.len) - ext.cx / 2 + x1),
               Trunc(d * a.dy / (2 * a.len) - ext.cy / 2 + y1), label);
}

void DrawArrowLeaderLabel(platform::Dc& dc, int x0, int y0, int x1, int y1, double size,
                          std::string_view label, int h) {
    const Arrow a = ArrowOf(x0, y0, x1, y1);
    if (a.len < 1.0)
        return;
    const int leaderEnd = Trunc(a.len / 3 + x1);
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
    if (!label.empty())
        dc.LineTo(leaderEnd, y1);
    ArrowHead(dc, x1, y1, a, size);
    if (label.empty())
        return;
    render::ScopedFont font(dc, SwissFont(h, 0));
    const platform::IntSize ext = dc.GetTextExtent(label);
    dc.TextOut(leaderEnd + ext.cy / 2, y1 - ext.cy / 2, label);
}

void DrawArrowAlongLabel(platform::Dc& dc, int x0, int y0, int x1, int y1, double size,
                         std::string_view label, int h) {
    DrawTurnedLabelArrow(
        dc, x0, y0, x1, y1, size, label, h, [](const Arrow& a) { return std::atan2(-a.dy, a.dx); },
        [x1, y1](const Arrow& a, platform::IntSize ext) {
            const double k2 = 0.5 * ext.cy / a.len;
            return platform::IntPoint{x1 + Trunc((a.dy + a.dx) * k2), y1 + Trunc((a.dy - a.dx) * k2)};
        });
}

void DrawArrowAcrossLabel(platform::Dc& dc, int x0, int y0, int x1, int y1, double size,
                          std::string_view label, int h) {
    DrawTurnedLabelArrow(
        dc, x0, y0, x1, y1, size, label, h, [](const Arrow& a) { return std::atan2(-a.dx, -a.dy); },
        [x1, y1](const Arrow& a, platform::IntSize ext) {
            const double hx = 0.5 * ext.cx / a.len;
            const double hy = ext.cy / a.len;
            return platform::IntPoint{x1 + Trunc(hx * a.dy + hy * a.dx), y1 + Trunc(hy * a.dy - hx * a.dx)};
        });
}

void DrawLinearDimension(platform::Dc& dc, platform::IntPoint p1, platform::IntPoint p2, int h, double value,
                         std::string_view unit) {
    const LineFrame f = FrameOf(p1, p2);
    if (f.len == 0.0)
        return;
    render::ScopedFont font(
        dc, render::FaceFont("Times", platform::FontFamily::Roman, std::max(16, h), 400, f.escapement));
    std::string text = FormatNumberFine(value);
    text += unit;
    const platform::IntSize ext = dc.GetTextExtent(text);
    const double tw = ext.cx;
    const double th = ext.cy;
    double ox = 0.0, oy = 0.0;
    double a1x, a1y, a2x, a2y;                      // tails of the heads at p2 and p1
    double l1x, l1y, l2x, l2y, l3x, l3y, l4x, l4y;  // the two line pieces
    if (f.len / 2 > tw) {
        CentredOrigin(f, tw, th, ox, oy);
        a1x = p2.x - 1.5 * h * f.ux, a1y = p2.y - 1.5 * h * f.uy;
        a2x = p1.x + 1.5 * h * f.ux, a2y = p1.y + 1.5 * h * f.uy;
        l1x = a2x, l1y = a2y, l2x = f.mx - 0.6 * tw * f.ux, l2y = f.my - 0.6 * tw * f.uy;
        l3x = f.mx + 0.6 * tw * f.ux, l3y = f.my + 0.6 * tw * f.uy, l4x = a1x, l4y = a1y;
    } else {
        if (f.flipped) {
            ox = p1.x - 3.25 * h * f.ux + th / 2 * f.nx;
            oy = p1.y - 3.25 * h * f.uy + th / 2 * f.ny;
        } else {
            ox = p1.x - (3.25 * h + tw) * f.ux - th / 2 * f.nx;
            oy = p1.y - (3.25 * h + tw) * f.uy - th / 2 * f.ny;
        }
        a1x = p2.x + 1.5 * h * f.ux, a1y = p2.y + 1.5 * h * f.uy;
        a2x = p1.x - 1.5 * h * f.ux, a2y = p1.y - 1.5 * h * f.uy;
        l1x = a2x, l1y = a2y, l2x = p1.x - 3.0 * h * f.ux, l2y = p1.y - 3.0 * h * f.uy;
        l3x = p2.x + 3.0 * h * f.ux, l3y = p2.y + 3.0 * h * f.uy, l4x = a1x, l4y = a1y;
    }
    dc.SelectPen(render::BlackPen());
    dc.SelectBrush(render::SolidBrush(0));
    DrawDimensionArrow(dc, a1x, a1y, p2.x, p2.y, 1);
    DrawDimensionArrow(dc, a2x, a2y, p1.x, p1.y, 1);
    Line(dc, l1x, l1y, l2x, l2y);
    Line(dc, l3x, l3y, l4x, l4y);
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    dc.SetTextColor(platform::Rgb(0, 128, 0));
    dc.TextOut(Trunc(ox), Trunc(oy), text);
}

void DrawLabeledDottedLine(platform::Dc& dc, platform::IntPoint p1, platform::IntPoint p2,
                           std::string_view text, int h, platform::Color color) {
    const LineFrame f = FrameOf(p1, p2);
    render::ScopedPen pen(dc, {platform::PenStyle::Dot, 0, color});
    render::ScopedFont font(dc, render::FaceFont("Times", platform::FontFamily::Roman, h, 400, f.escapement));
    const platform::IntSize ext = dc.GetTextExtent(text);
    const double tw = ext.cx;
    if (f.len / 2 > tw) {
        dc.SetBkMode(platform::BackgroundMode::Transparent);
        dc.SetTextColor(color);
        double ox = 0.0, oy = 0.0;
        CentredOrigin(f, tw, ext.cy, ox, oy);
        dc.TextOut(Trunc(ox), Trunc(oy), text);
        dc.MoveTo(p1.x, p1.y);
        dc.LineTo(Trunc(f.mx - 0.6 * tw * f.ux), Trunc(f.my - 0.6 * tw * f.uy));
        dc.MoveTo(Trunc(f.mx + 0.6 * tw * f.ux), Trunc(f.my + 0.6 * tw * f.uy));
    } else {
        dc.MoveTo(p1.x, p1.y);
    }
    dc.LineTo(p2.x, p2.y);
}
