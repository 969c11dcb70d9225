#include "render/phasorcharts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/api/dc.h"
#include "render/arrows.h"
#include "render/dcobjects.h"
#include "render/labelledarrows.h"
#include "render/pixelrounding.h"

using platform::IntPoint;
using platform::IntRect;
using render::Nearest;
using render::Trunc;

double g_PhasorCentreShift = 0.0;

namespace {

const platform::Color kAxisGrey = platform::Rgb(160, 160, 160);

/// Centre and half-sizes of a diagram rectangle.
struct Diagram {
    double hw = 0.0, hh = 0.0;
    double cx = 0.0, cy = 0.0;
    int icx = 0, icy = 0;
};

Diagram DiagramOf(const IntRect& r, bool leftWeighted, double shift) {
    Diagram d;
    d.hw = (r.right - r.left) / 2.0;
    d.hh = (r.bottom - r.top) / 2.0;
    d.cy = (r.top + r.bottom) / 2.0;
    d.cx = leftWeighted ? (r.right + 4.0 * r.left) / 5.0 : (r.left + r.right) / 2.0;
    d.cx += shift * d.hw;
    d.icx = Trunc(d.cx + 0.5);
    d.icy = Trunc(d.cy + 0.5);
    return d;
}

/// Fixed-point text with the given decimals, independent of the process locale.
std::string Fixed(double v, int decimals) {
    std::array<char, 64> buf{};
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals);
    return std::string(buf.data(), res.ptr);
}

double LargestMagnitude(std::span<const std::complex<double>> z, std::size_t m) {
    double largest = 0.0;
    for (std::size_t i = 0; i < m; ++i)
        largest = std::max(largest, std::abs(z[i]));
    return largest;
}

std::string_view LabelAt(std::span<const std::string> labels, std::size_t i) {
    return i < labels.size() ? std::string_view(labels[i]) : std::string_view();
}

void Line(platform::Dc& dc, int xa, int ya, int xb, int yb) {
    dc.MoveTo(xa, ya);
    dc.LineTo(xb, yb);
}

void Ring(platform::Dc& dc, const Diagram& d, double radius) {
    dc.Ellipse({Trunc(d.icx - radius), Trunc(d.icy - radius), Trunc(d.icx + radius), Trunc(d.icy + radius)});
}

void PhasorSet(platform::Dc& dc, platform::Color color, std::span<const std::complex<double>> z,
               std::span<const std::string> labels, std::size_t m, const Diagram& d, double largest,
               bool leader) {
    const double radius = 0.75 * std::min(d.hw, d.hh);
    const int fh = Trunc(std::max(18.0, 0.16 * radius));
    render::ScopedPen pen(dc, render::SolidPen(color, 2));
    render::ScopedBrush brush(dc, render::SolidBrush(color));
    dc.SetTextColor(color);
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    for (std::size_t i = 0; i < m; ++i) {
        const int tx = Trunc(d.cx + radius * z[i].real() / largest + 0.5);
        const int ty = Trunc(d.cy - radius * z[i].imag() / largest + 0.5);
        if (leader) {
            DrawArrowLeaderLabel(dc, d.icx, d.icy, tx, ty, radius, LabelAt(labels, i), fh);
        } else {
            DrawArrowAlongLabel(dc, d.icx, d.icy, tx, ty, radius, LabelAt(labels, i), fh);
        }
    }
    dc.SelectBrush(render::SolidBrush(0xFFFFFF));
    dc.Ellipse({d.icx - 3, d.icy - 3, d.icx + 4, d.icy + 4});
}

}  // namespace

void DrawPhasorArrow(platform::Dc& dc, int x0, int y0, int x1, int y1, int head, platform::Color color,
                     std::string_view label) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len < 10.0)
        return;
    {
        render::ScopedPen pen(dc, render::SolidPen(color, 1));
        render::ScopedBrush brush(dc, render::SolidBrush(color));
        Line(dc, x0, y0, x1, y1);
        DrawArrowHead(dc, x1 - Trunc(head * dx / len + 0.5), y1 - Trunc(head * dy / len + 0.5), x1, y1);
    }
    const int t = std::max(16, head);
    render::ScopedFont font(dc, render::FaceFont("Times", platform::FontFamily::Roman, t, 400));
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    dc.SetTextColor(platform::Rgb(128, 0, 128));
    dc.TextOut(Trunc(t * dx / len - t / 2 + x1), Trunc(t * dy / len - t / 2 + y1), label);
}

void DrawThreePhasors(platform::Dc& dc, const IntRect& rect, std::span<const std::complex<double>> z,
                      platform::Color color, std::span<const std::string> labels) {
    const Diagram d = DiagramOf(rect, false, 0.0);
    const double f = 0.8 * std::min(d.hw, d.hh);
    const int head = Trunc(f / 10 + 1);
    const std::size_t m = std::min<std::size_t>(3, z.size());
    const double largest = LargestMagnitude(z, m);
    if (largest <= 0.0)
        return;
    for (std::size_t i = 0; i < m; ++i) {
        DrawPhasorArrow(dc, d.icx, d.icy, Trunc(f * z[i].real() / largest + d.cx + 0.5),
                        Trunc(d.cy - f * z[i].imag() / largest + 0.5), head, color, LabelAt(labels, i));
    }
}

void DrawWedge(platform::Dc& dc, int x0, int y0, int x1, int y1, double a) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len < 10.0 || a < 0.01)
        return;
    const double phi = std::atan2(dy, dx);
    const std::array<IntPoint, 4> pts{
        {{x0, y0},
         {Nearest(x0 + len * std::cos(phi + a)), Nearest(y0 + len * std::sin(phi + a))},
         {x1, y1},
         {Nearest(x0 + len * std::cos(phi - a)), Nearest(y0 + len * std::sin(phi - a))}}};
    dc.Polygon(pts);
}

void DrawPhasorWedges(platform::Dc& dc, const IntRect& rect, platform::Color color,
                      std::span<const std::complex<double>> z, std::span<const double> a, int n) {
    const Diagram d = DiagramOf(rect, n < 0, 0.0);
    const std::size_t m = std::min({static_cast<std::size_t>(std::abs(n)), z.size(), a.size()});
    const double radius = 0.75 * std::min(d.hw, d.hh);
    const double largest = LargestMagnitude(z, m);
    if (largest <= 0.0)
        return;
    render::ScopedPen pen(dc, render::SolidPen(color));
    render::ScopedBrush brush(dc, render::SolidBrush(color));
    dc.SetTextColor(color);
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    for (std::size_t i = 0; i < m; ++i) {
        DrawWedge(dc, d.icx, d.icy, Nearest(d.cx + radius * z[i].real() / largest),
                  Nearest(d.cy - radius * z[i].imag() / largest), a[i]);
    }
}

void DrawPhasorAxes(platform::Dc& dc, const IntRect& rect, double shift) {
    g_PhasorCentreShift = shift;
    const Diagram d = DiagramOf(rect, false, shift);
    const double radius = 0.75 * std::min(d.hw, d.hh);
    render::ScopedPen pen(dc, render::SolidPen(kAxisGrey));
    Ring(dc, d, radius);
    Line(dc, rect.left, d.icy, rect.right, d.icy);
    Line(dc, d.icx, rect.top, d.icx, rect.bottom);
    const double a = 0.5 * radius;
    const double b = 0.8660254 * radius;
    Line(dc, Trunc(d.cx - a), Trunc(d.cy - b), Trunc(d.cx - 1.15 * a), Trunc(d.cy - 1.15 * b));
    Line(dc, Trunc(d.cx - a), Trunc(d.cy + b), Trunc(d.cx - 1.15 * a), Trunc(d.cy + 1.15 * b));
}

void DrawPhasorDiagram(platform::Dc& dc, const IntRect& rect, platform::Color color,
                       std::span<const std::complex<double>> z, std::span<const std::string> labels, int n) {
    const bool leader = n < 0;
    const Diagram d = DiagramOf(rect, leader, g_PhasorCentreShift);
    const std::size_t m = std::min(static_cast<std::size_t>(std::abs(n)), z.size());
    if (m == 0)
        return;
    const double largest = LargestMagnitude(z, m);
    if (largest <= 0.0)
        return;
    PhasorSet(dc, color, z, labels, m, d, largest, leader);
}

void DrawPhasorDiagramScaled(platform::Dc& dc, const IntRect& rect, platform::Color color,
                             std::span<const std::complex<double>> z, std::span<const std::string> labels,
                             int n, double full) {
    const Diagram d = DiagramOf(rect, false, 0.0);
    const std::size_t m = n > 0 ? std::min(static_cast<std::size_t>(n), z.size()) : 0;
    if (m == 0 || !(full > 0.0))
        return;
    PhasorSet(dc, color, z, labels, m, d, full, false);
}

void DrawAngleDial(platform::Dc& dc, const IntRect& rect, double s) {
    const Diagram d = DiagramOf(rect, true, 0.0);
    const double radius = 0.75 * std::min(d.hw, d.hh);
    render::ScopedPen pen(dc, render::SolidPen(kAxisGrey));
    Ring(dc, d, radius);
    Line(dc, rect.left, d.icy, rect.right, d.icy);
    Line(dc, d.icx, Trunc(d.icy - radius), d.icx, Trunc(d.icy + radius));
    {
        render::ScopedFont font(dc,
                                render::FamilyFont(platform::FontFamily::Swiss, Trunc(0.175 * radius), 400));
        dc.SetTextColor(kAxisGrey);
        const std::string low = Fixed(-90.0 / s, 2);
        const platform::IntSize lowExt = dc.GetTextExtent(low);
        dc.TextOut(Trunc(d.cx - 0.5 * lowExt.cx), Trunc(lowExt.cy / 2 + radius + d.cy), low);
        const std::string high = Fixed(90.0 / s, 2);
        const platform::IntSize highExt = dc.GetTextExtent(high);
        dc.TextOut(Trunc(d.cx - 0.5 * highExt.cx), Trunc(d.cy - radius - 1.5 * highExt.cy), high);
    }
    for (int j = 0; j <= 10; ++j) {
        const double phi = j * 0.3141592653589793 + 1.5707963267948966;
        const double c = radius * std::cos(phi);
        const double e = radius * std::sin(phi);
        Line(dc, Nearest(d.cx - c), Nearest(d.cy - e), Nearest(d.cx - 1.1 * c), Nearest(d.cy - 1.1 * e));
    }
}

void DrawHarmonicChart(platform::Dc& dc, platform::Color textColor, platform::Color background,
                       const IntRect& rect, std::span<const double> values, int n, int decades, int fill) {
    dc.SelectPen(render::BlackPen());
    dc.SelectBrush(render::SolidBrush(0));
    if (fill != 0) {
        dc.SelectBrush(render::SolidBrush(background));
        dc.Rectangle(rect);
        dc.SelectBrush(render::SolidBrush(0));
    }
    const int g = std::max(25, std::min(rect.Width(), rect.Height()) / 20);
    const IntRect plot{rect.left + 3 * g, rect.top + g, rect.right - g, rect.bottom - 2 * g};
    if (plot.Width() < 10 || plot.Height() < 10 || decades < 1)
        return;

    const double step = static_cast<double>(plot.Height()) / decades;
    const double base = plot.bottom + 0.5;
    const platform::Pen blackPen = dc.SelectPen(render::SolidPen(platform::Rgb(100, 100, 100)));
    const int fh = Trunc(0.75 * g);
    render::ScopedFont font(dc, render::FamilyFont(platform::FontFamily::Swiss, fh, 700));
    dc.SetTextColor(textColor);
    dc.SetBkMode(platform::BackgroundMode::Transparent);

    for (int j = 1; j <= decades; ++j) {
        const int yt = Trunc(base - j * step);
        const int yb = Trunc(yt + step);
        for (int v = 2; v <= 9; ++v) {
            const int y = Trunc(std::log10(static_cast<double>(v)) * (yt - yb) + yb + 0.5);
            Line(dc, plot.left, y, plot.right, y);
        }
    }

    dc.SelectPen(background == 0 ? render::WhitePen() : render::BlackPen());
    for (int i = 0; i <= decades; ++i) {
        const int y = Trunc(base - i * step);
        Line(dc, plot.left, y, plot.right, y);
        const std::string label = Fixed(std::pow(10.0, 2 - decades + i), 2) + "%";
        const platform::IntSize ext = dc.GetTextExtent(label);
        dc.TextOut(plot.left - ext.cx - 4, y - ext.cy / 2, label);
    }
    const std::string title = "Harmonic Order";
    const platform::IntSize titleExt = dc.GetTextExtent(title);
    dc.TextOut((plot.left + plot.right - titleExt.cx) / 2, rect.bottom - fh - 2, title);

    DrawHarmonicBars(dc, plot, values, n, decades);
    dc.SelectPen(blackPen);
}

void DrawHarmonicBars(platform::Dc& dc, const IntRect& plot, std::span<const double> values, int n,
                      int decades) {
    if (plot.Width() < 10 || plot.Height() < 10 || n < 1 || decades < 1)
        return;
    const double slot = static_cast<double>(plot.Width()) / n;
    const double q = 0.25 * slot;
    const double x0 = plot.left + 0.5 * slot;
    const double scale = static_cast<double>(plot.Height()) / decades;
    render::ScopedBrush brush(dc, render::SolidBrush(platform::Rgb(255, 0, 0)));
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    const int count = std::min(n, static_cast<int>(values.size()));
    for (int i = 0; i < count; ++i) {
        const int xc = Trunc(i * slot + x0);
        const int bl = Trunc(xc - q);
        const int br = Trunc(xc + q);
        const double v = values[static_cast<std::size_t>(i)];
        if (v < 0.1 && v > -decades) {
            dc.SelectPen(render::WhitePen());
            const int top = Trunc(plot.top - scale * v);
            dc.Rectangle({bl, top, br, plot.bottom});
            dc.SelectPen(render::BlackPen());
            dc.MoveTo(bl, plot.bottom - 1);
            dc.LineTo(br - 1, plot.bottom - 1);
            dc.LineTo(br - 1, top);
            Line(dc, br, plot.bottom - 2, br, top);
        }
        if (i % 2 == 0) {
            const std::string order = std::to_string(i);
            const platform::IntSize ext = dc.GetTextExtent(order);
            dc.TextOut(xc - ext.cx / 2, plot.bottom + 5, order);
        }
    }
}
