/*
 * Draws sampled curves into a device context, with axis labels, a box of curve names, a legend and
 * a cross-hair that reads out values. DrawFrame derives the plot rectangles from rcOuter and has
 * to come before DrawCurves. DrawCurves finds the ranges, turns samples into pixels in one shared
 * buffer, draws curves and axes, and stores the reverse mapping. The cursor functions depend on
 * that mapping and on rcPlot to turn a pixel back into values. iPrintMode selects the paper
 * colours and the plain box throughout.
 */
#include "instrument/calibration/cscope.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/datetimetext.h"
#include "common/numberformat.h"

using platform::Brush;
using platform::BrushStyle;
using platform::Color;
using platform::Dc;
using platform::Font;
using platform::IntPoint;
using platform::IntRect;
using platform::Pen;
using platform::PenStyle;

namespace {

// Also the fill around the plot, so painting with it is how labels and the old name box are wiped
// out.
constexpr Color kLightGrey = 0xC0C0C0;
constexpr Color kDarkGrey = 0x808080;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;

// Step sizes of the nice scale: single-precision values widened, as the ranges were always made.
constexpr float kNiceSteps[] = {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.4f, 0.5f, 0.6f, 0.75f, 1.0f,  1.5f,
                                2.0f, 2.5f,  3.0f, 4.0f,  5.0f, 6.0f, 7.5f, 8.0f, 10.0f, 15.0f, 20.0f};
constexpr int kNiceStepCount = static_cast<int>(std::size(kNiceSteps));

// Entries 6 to 11 repeat 0 to 5; 12 to 15 are lighter (screen) or darker (paper) shades of their own
// so that plots of many curves never draw in an unset colour.
constexpr std::array<Color, CScope::SCOPE_MAX_CURVES> kScreenColors = {
    0x00FFE1, 0xFF00E1, 0xFFFF00, 0xFFFFFF, 0x0000E1, 0x00FF00, 0x00FFE1, 0xFF00E1,
    0xFFFF00, 0xFFFFFF, 0x0000E1, 0x00FF00, 0x80C0FF, 0xFFC080, 0xC080FF, 0x80FFC0};
// Serves the light screen background as well as paper; see GetCurveColor.
constexpr std::array<Color, CScope::SCOPE_MAX_CURVES> kPrintColors = {
    0x0000C0, 0x00C000, 0xFF0000, 0x007F7F, 0x7F007F, 0x7F7F00, 0x0000C0, 0x00C000,
    0xFF0000, 0x007F7F, 0x7F007F, 0x7F7F00, 0x004080, 0x804000, 0x400080, 0x408000};

/// Restores the selected pen, brush and font of a context when a drawing step ends.
class SelectionGuard {
public:
    explicit SelectionGuard(Dc& dc) : m_dc(dc) {}
    // Puts back only the kinds that were selected through this guard. The context must outlive it.
    ~SelectionGuard() {
        if (m_pen)
            m_dc.SelectPen(*m_pen);
        if (m_brush)
            m_dc.SelectBrush(*m_brush);
        if (m_font)
            m_dc.SelectFont(*m_font);
    }
    SelectionGuard(const SelectionGuard&) = delete;
    SelectionGuard& operator=(const SelectionGuard&) = delete;

    // Only the first replaced pen is remembered. A drawing step may thus change pens as often as
    // it likes and the caller's own pen still comes back, not one of the step's.
    void Select(const Pen& pen) {
        Pen old = m_dc.SelectPen(pen);
        if (!m_pen)
            m_pen = old;
    }
    void Select(const Brush& brush) {
        Brush old = m_dc.SelectBrush(brush);
        if (!m_brush)
            m_brush = old;
    }
    void Select(const Font& font) {
        Font old = m_dc.SelectFont(font);
        if (!m_font)
            m_font = old;
    }

private:
    Dc& m_dc;
    std::optional<Pen> m_pen;
    std::optional<Brush> m_brush;
    std::optional<Font> m_font;
};

void Line(Dc& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void Line3(Dc& dc, IntPoint a, IntPoint b, IntPoint c) {
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
    dc.LineTo(c.x, c.y);
}

Font PlotFont(const char* face, int height, int weight, platform::FontFamily family) {
    Font font;
    font.face = face;
    font.height = height;
    font.weight = weight;
    font.family = family;
    return font;
}

// Cuts towards zero, so callers that want rounding add 0.5 to a positive coordinate first.
// Clamping comes before the cast because converting a double outside the range of int is
// undefined.
int Truncate(double v) {
    constexpr double kLimit = 1e9;  // far outside any device, and safe to convert
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

// Every curve gets its full SCOPE_MAX_POINTS entries at once, so loops that clamp their point
// count to that limit need no check of the vector sizes. They rely on nobody shrinking these
// vectors.
CScope::CScope() : vScreenColors(kScreenColors), vPrintColors(kPrintColors) {
    vInRange.fill(1);
    for (int i = 0; i < SCOPE_MAX_CURVES; ++i) {
        vX[static_cast<std::size_t>(i)].assign(SCOPE_MAX_POINTS, 0.0);
        vY[static_cast<std::size_t>(i)].assign(SCOPE_MAX_POINTS, 0.0);
    }
    pPixels.assign(SCOPE_MAX_POINTS, IntPoint{});
}

Color CScope::BackgroundColor() const {
    return g_LightScopeBackground ? iBackColorLight : iBackColorDark;
}

// The index is clamped, so a curve number out of range gets the first or last colour and never
// reads outside the table.
Color CScope::GetCurveColor(int curve) const {
    const auto i = static_cast<std::size_t>(std::clamp(curve, 0, SCOPE_MAX_CURVES - 1));
    return (iPrintMode || g_LightScopeBackground) ? vPrintColors[i] : vScreenColors[i];
}

void CScope::DrawFrame(Dc& dc) {
    // The wide left margin holds the y labels and the name box, the lower one the x labels and the
    // title of the x axis.
    rcFrame = {rcOuter.left + Scaled(90), rcOuter.top + Scaled(10), rcOuter.right - Scaled(20),
               rcOuter.bottom - Scaled(30)};
    if (!iPrintMode)
        dc.FillRect(rcOuter, kLightGrey);
    // The fill erased any name box: nothing of an earlier size is left to erase over the labels.
    rcNameBox = kNoNameBox;
    // The plot area lies slightly inside the frame, so curves clamped to its edge do not run over
    // the box lines.
    const int m = Scaled(2);
    rcPlot = {rcFrame.left + m, rcFrame.top + m, rcFrame.right - m, rcFrame.bottom - m};
}

// Widens lo..hi to `steps` equal steps of a round size. For 3 to 47 in 2 steps the raw step is 22,
// the decade 10 and the ratio 2.2; the next table entry is 2.5, so the step is 25 and the range 0
// to 50. Limits that are not finite, or fewer than one step, leave both values as they are.
void CScope::NiceScale(double& lo, double& hi, int steps) {
    if (steps < 1 || !std::isfinite(lo) || !std::isfinite(hi))
        return;
    double g = (hi - lo) / steps;
    // A span that is tiny beside the values, zero or negative gets a step of a tenth of lo, or 1
    // when lo is 0: 100 to 100.5 becomes 100 to 120. This also keeps the logarithm below away from
    // zero and negative arguments.
    if (std::max({std::fabs(hi), std::fabs(lo), 1e-12}) * 0.01 > g)
        g = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
    const double p = std::pow(10.0, std::floor(std::log10(g)));
    const double r = g / p;
    int k = 0;
    while (k < kNiceStepCount - 1 && static_cast<double>(kNiceSteps[k]) < r)
        ++k;
    double low = 0, high = 0;
    // Rounding lo down can leave hi above the top, so the next larger step is tried and lo rounded
    // anew. For 9 to 29 step 10 gives 0 to 20, which is too short, and step 15 gives 0 to 30. The
    // end of the table ends the search.
    for (;;) {
        const double step = static_cast<double>(kNiceSteps[k]) * p;
        low = lo == 0 ? 0.0 : std::floor(lo / step) * step;
        high = low + steps * step;
        if (hi > high && k + 1 < kNiceStepCount)
            ++k;
        else
            break;
    }
    lo = low;
    hi = high;
}

void CScope::ComputeRanges() {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Reversed infinities let the first finite sample set both limits; limits still reversed after
    // the loops mean that there was none.
    dXMin = dYMin = kInf;
    dXMax = dYMax = -kInf;
    const double f = GetBaseFrequency();
    const int curves = std::clamp(nCurves, 0, SCOPE_MAX_CURVES);
    for (int c = 0; c < curves; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        const int n = std::clamp(vPointCount[ci], 0, SCOPE_MAX_POINTS);
        const double* x = vX[ci].data();
        const double* y = vY[ci].data();
        for (int j = 0; j < n; ++j) {
            if (!std::isfinite(x[j]))
                continue;
            dXMin = std::min(dXMin, x[j]);
            dXMax = std::max(dXMax, x[j]);
        }
        // A curve left out of the y range still widens the x range, so all its points keep a place
        // along the axis.
        if (!vInRange[ci])
            continue;
        // Uses the x range gathered so far, which already includes this curve, as its x loop has
        // run.
        const bool clip = iClipHarmonics && f > dXMin && f < dXMax;
        for (int j = 0; j < n; ++j) {
            if (!std::isfinite(y[j]))
                continue;
            if (clip) {
                // Samples within a tenth of a whole multiple of the base frequency do not count
                // for the y range. With f = 50, x = 149 gives 2.98 and is skipped, while x = 140
                // gives 2.8 and counts. The samples are still drawn, clamped to the plot if they
                // stand out.
                const double h = x[j] / f;
                if (std::fabs(std::floor(h + 0.5) - h) < 0.1)
                    continue;
            }
            dYMin = std::min(dYMin, y[j]);
            dYMax = std::max(dYMax, y[j]);
        }
    }
    // Undefined scales (no point at all, or one x value) get a unit range so the axes still read.
    if (!(dXMin <= dXMax))
        dXMin = 0, dXMax = 1;
    else if (dXMin == dXMax)
        dXMin -= 0.5, dXMax += 0.5;
    if (!(dYMin <= dYMax))
        dYMin = 0, dYMax = 1;
    // Keeps a nearly flat curve from filling the whole height: 4.9 to 5.1 with a resolution of 1
    // is widened about its middle to 4.5 to 5.5.
    if (dYMax - dYMin < dYResolution) {
        const double middle = 0.5 * (dYMin + dYMax);
        dYMin = middle - 0.5 * dYResolution;
        dYMax = middle + 0.5 * dYResolution;
    }
    NiceScale(dYMin, dYMax, 2);
    // Zooming lowers only the top and follows the rounding, so the bottom stays on its round
    // value: 0 to 50 with a zoom of 5 shows 0 to 10. Factors below 1 have no effect.
    dYMax /= std::max(dVertZoom, 1.0);
    if (dYMax <= dYMin)  // a zoomed top may not fall to the bottom
        dYMax = dYMin + std::fabs(dYMin) * 1e-6 + 1e-12;
}

void CScope::DrawCurves(Dc& dc) {
    // Returning here leaves the ranges and the pixel mapping of the previous drawing in force.
    if (!iHasData || rcPlot.Width() < 10 || rcPlot.Height() < 10 || nCurves < 1)
        return;
    DrawPlotBox(dc, rcFrame, BackgroundColor(), true);
    // Must precede the scales below, which divide by the x and y spans; ComputeRanges makes sure
    // that neither is zero.
    ComputeRanges();
    const double w = rcPlot.Width(), h = rcPlot.Height();
    const double sx = w / (dXMax - dXMin);
    const double x0 = rcPlot.left - dXMin * sx + 0.5;
    // Pixels grow downwards, so y values are subtracted from y0. With 200 pixels for 0 to 50 there
    // are 4 per unit, and 50 lies 200 pixels above the bottom.
    const double sy = h / (dYMax - dYMin);
    const double y0 = dYMin * sy + rcPlot.bottom + 0.5;
    const int curves = std::min(nCurves, SCOPE_MAX_CURVES);
    for (int c = 0; c < curves; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        const int n = std::clamp(vPointCount[ci], 0, SCOPE_MAX_POINTS);
        for (int j = 0; j < n; ++j) {
            const double x = vX[ci][static_cast<std::size_t>(j)];
            const double y = vY[ci][static_cast<std::size_t>(j)];
            // NaN would pass through the clamp unchanged, so it is put on the bottom edge
            // beforehand. Values outside the y range, infinite ones included, end up on the nearer
            // edge.
            const double py = std::isnan(y) ? rcPlot.bottom : y0 - sy * y;
            pPixels[static_cast<std::size_t>(j)] = {
                Truncate(sx * x + x0 + 0.5),
                Truncate(std::clamp(py, static_cast<double>(rcPlot.top), static_cast<double>(rcPlot.bottom)) +
                         0.5)};
        }
        DrawCurve(dc, n, GetCurveColor(c), vPenStyle[ci]);
    }
    DrawAxes(dc);
    // The drawing equations solved for the values: x = (px - x0) / sx and y = (y0 - py) / sy, each
    // split into a constant and an amount per pixel. CursorReadOut uses them until the next
    // drawing.
    dXAtPixel0 = -x0 / sx;
    dXPerPixel = 1 / sx;
    dYAtPixel0 = y0 / sy;
    dYPerPixel = -1 / sy;
}

// Draws the first count entries of pPixels, which the next curve overwrites, so it has to be
// called straight after they are filled. On paper a solid curve is 3 wide; dashed ones keep width
// 0.
void CScope::DrawCurve(Dc& dc, int count, Color color, int penStyle) {
    if (count < 1)
        return;
    const bool solid = penStyle == 0;
    SelectionGuard guard(dc);
    guard.Select(Pen{solid ? PenStyle::Solid : PenStyle::Dash, iPrintMode && solid ? 3 : 0, color});
    dc.SetBkColor(BackgroundColor());
    dc.Polyline(std::span<const IntPoint>(pPixels.data(), static_cast<std::size_t>(count)));
}

void CScope::DrawAxes(Dc& dc) {
    if (nCurves < 1)
        return;
    const int h = rcPlot.Height();
    SelectionGuard guard(dc);
    // The dotted zero line is drawn only when zero lies strictly inside the range; at either limit
    // it would fall on the edge of the box.
    if (dYMax > 0 && 0 > dYMin) {
        guard.Select(Pen{PenStyle::Dot, 0, kLightGrey});
        dc.SetBkMode(platform::BackgroundMode::Transparent);
        const int y = Truncate(rcPlot.bottom - h * (0 - dYMin) / (dYMax - dYMin));
        Line(dc, rcPlot.left + 2, y, rcPlot.right - 2, y);
    }

    iFontHeight = Scaled(16);
    guard.Select(PlotFont("", iFontHeight, 600, platform::FontFamily::Swiss));
    // Opaque text paints over the label of the previous drawing, as DrawCurves does not clear the
    // margins. The blanks added to the labels widen that area, so a shorter number also covers a
    // longer one.
    dc.SetBkMode(platform::BackgroundMode::Opaque);
    if (iPrintMode) {
        dc.SetBkColor(kWhite);
        dc.SetTextColor(kBlack);
    } else {
        dc.SetBkColor(kLightGrey);
        dc.SetTextColor(iLabelHighlight ? kWhite : kBlack);
    }

    // Positions are passed as functions of the measured text size, because centred and
    // right-aligned labels can be placed only once their extent is known.
    auto text = [&](const std::string& s, auto x, auto y) {
        const platform::IntSize size = dc.GetTextExtent(s);
        dc.TextOut(x(size), y(size), s);
    };
    const int xMid = rcPlot.right + rcPlot.left;
    text(
        "   " + FormatValueWithUnit(dXMin, sXUnit) + "   ", [&](auto s) { return rcPlot.left - s.cx / 2; },
        [&](auto s) { return rcPlot.bottom + (2 * s.cy) / 3; });
    text(
        "       " + FormatValueWithUnit(dXMax, sXUnit),
        [&](auto s) { return rcPlot.right - s.cx + Scaled(15); },
        [&](auto s) { return rcPlot.bottom + (2 * s.cy) / 3; });
    text(
        sXTitle, [&](auto s) { return (xMid - s.cx) / 2; },
        [&](auto s) { return rcPlot.bottom + (2 * s.cy) / 3; });
    text(
        "       " + FormatValueWithUnit(dYMin, sYUnit),
        [&](auto s) { return rcPlot.left - s.cx - Scaled(10); },
        [&](auto s) { return rcPlot.bottom - s.cy / 2; });
    text(
        "       " + FormatValueWithUnit(dYMax, sYUnit),
        [&](auto s) { return rcPlot.left - s.cx - Scaled(10); },
        [&](auto s) { return rcPlot.top - s.cy / 2; });
    if (iPrintMode)
        text(
            sTitle, [&](auto s) { return (xMid - s.cx) / 2; },
            [&](auto s) { return rcPlot.top - (3 * s.cy) / 2; });

    // The curve-name box, centred in the left margin.
    const int curves = std::min(nCurves, SCOPE_MAX_CURVES);
    int mw = 0, mh = 0;
    std::array<platform::IntSize, SCOPE_MAX_CURVES> sizes{};
    for (int c = 0; c < curves; ++c) {
        // Measured in a pass of its own, since the box must be sized and drawn before the first
        // name is written into it.
        sizes[static_cast<std::size_t>(c)] = dc.GetTextExtent(vCurveNames[static_cast<std::size_t>(c)]);
        mw = std::max(mw, sizes[static_cast<std::size_t>(c)].cx);
        mh = std::max(mh, sizes[static_cast<std::size_t>(c)].cy);
    }
    const int cxB = (rcOuter.left + rcPlot.left) / 2;
    const int cyB = (rcPlot.top + rcPlot.bottom) / 2;
    // The box extends 5/6 of the widest name to each side, and half of all rows plus a quarter row
    // up and down. Three names, the widest 60 and the tallest 16, give half sizes of 50 and 28.
    const int hw = (5 * mw) / 6;
    const int hh = (curves * mh) / 2 + mh / 4;
    const IntRect box{cxB - hw, cyB - hh, cxB + hw, cyB + hh};
    if (!iPrintMode && box != rcNameBox) {
        // A box that moved or changed size would leave parts of the old one standing, so that is
        // painted over first, with a margin of 2 pixels. After DrawFrame there is no old box to
        // erase.
        if (rcNameBox != kNoNameBox) {
            guard.Select(Pen{PenStyle::Null, 0, 0});
            dc.FillRect({rcNameBox.left - 2, rcNameBox.top - 2, rcNameBox.right + 2, rcNameBox.bottom + 2},
                        kLightGrey);
        }
        rcNameBox = box;
    }
    // SelectionGuard restores pen, brush and font but not the background mode, so this mode
    // outlasts the function.
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    // The names are left out when their box would come within a text height of the plot's bottom,
    // where the lower y label sits in the same margin.
    if (box.bottom < rcPlot.bottom - iFontHeight) {
        if (!iPrintMode)
            DrawPlotBox(dc, box, BackgroundColor(), false);
        int y = box.top + mh / 4;
        for (int c = 0; c < curves; ++c) {
            const auto ci = static_cast<std::size_t>(c);
            dc.SetTextColor(GetCurveColor(c));
            dc.TextOut(cxB - sizes[ci].cx / 2, y, vCurveNames[ci]);
            y += sizes[ci].cy;
        }
    }
}

// Screen boxes are built from shaded lines, paper ones by DrawPrintBox, which ignores fill and
// ticks and always draws tick marks.
void CScope::DrawPlotBox(Dc& dc, const IntRect& r, Color fill, bool ticks) {
    if (iPrintMode) {
        DrawPrintBox(dc, r);
        return;
    }
    SelectionGuard guard(dc);
    guard.Select(Pen{PenStyle::Solid, 0, kDarkGrey});
    guard.Select(Brush{BrushStyle::Solid, fill});
    // Fills the interior as well, so it has to come before the edge lines.
    dc.Rectangle(r);
    const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    // White along the bottom and right, with black just inside the left and top, makes the box
    // look sunken.
    guard.Select(Pen{PenStyle::Solid, 0, kWhite});
    Line3(dc, {l, b}, {rt, b}, {rt, t});
    guard.Select(Pen{PenStyle::Solid, 0, kBlack});
    Line3(dc, {l + 1, b - 1}, {l + 1, t + 1}, {rt - 1, t + 1});
    guard.Select(Pen{PenStyle::Solid, 0, kLightGrey});
    Line3(dc, {l + 1, b - 1}, {rt - 1, b - 1}, {rt - 1, t + 1});
    if (!ticks)
        return;
    // Each tick is a white line beside a dark one, a pixel apart, to match the shaded edge.
    guard.Select(Pen{PenStyle::Solid, 0, kWhite});
    Line(dc, l - 1, t + 1, l - 7, t + 1);
    Line(dc, l - 1, b, l - 7, b);
    Line(dc, l, b + 1, l, b + 7);
    Line(dc, rt - 1, b + 1, rt - 1, b + 7);
    guard.Select(Pen{PenStyle::Solid, 0, kDarkGrey});
    Line(dc, l - 1, t, l - 7, t);
    Line(dc, l - 1, b - 1, l - 7, b - 1);
    Line(dc, l + 1, b + 1, l + 1, b + 7);
    Line(dc, rt, b + 1, rt, b + 7);
}

void CScope::DrawPrintBox(Dc& dc, const IntRect& r) {
    SelectionGuard guard(dc);
    guard.Select(Brush{BrushStyle::Solid, kWhite});
    guard.Select(Pen{PenStyle::Solid, 0, kBlack});
    const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    dc.MoveTo(l, t);
    dc.LineTo(l, b);
    dc.LineTo(rt, b);
    dc.LineTo(rt, t);
    dc.LineTo(l, t);
    // The ticks follow the device scale here, whereas the screen box uses fixed pixel lengths.
    const int a = Scaled(7);
    Line(dc, l, t, l - a, t);
    Line(dc, l, b, l - a, b);
    Line(dc, l, b, l, b + a);
    Line(dc, rt, b, rt, b + a);
}

// An empty read-out means the point is outside the plot, and then the cross-hair is only removed.
// Otherwise it moves to the point.
std::string CScope::GetCursorText(IntPoint point, Dc& dc) {
    std::string text = CursorReadOut(point);
    if (text.empty())
        DrawCrossHair(dc, std::nullopt);
    else
        DrawCrossHair(dc, point);
    return text;
}

std::string CScope::CursorReadOut(IntPoint point) const {
    // The right and bottom edges do not belong to the area.
    const bool inside =
        point.x >= rcPlot.left && point.x < rcPlot.right && point.y >= rcPlot.top && point.y < rcPlot.bottom;
    if (!inside)
        return {};
    // The slopes come from the last DrawCurves: with 8 pixels per unit, moving 8 pixels to the
    // right adds 1 to x.
    const double x = point.x * dXPerPixel + dXAtPixel0;
    const double y = point.y * dYPerPixel + dYAtPixel0;
    return FormatValueWithUnit(x, sXUnit) + ", " + FormatValueWithUnit(y, sYUnit);
}

void CScope::DrawCrossHair(Dc& dc, std::optional<IntPoint> point) {
    SelectionGuard guard(dc);
    // With this mode a black pen inverts the pixels beneath it, so drawing the same lines a second
    // time brings the picture back. The cross-hair can thus move without the curves being redrawn.
    const platform::RasterOp oldOp = dc.SetRop2(platform::RasterOp::NotXorPen);
    guard.Select(Pen{PenStyle::Solid, 0, kBlack});
    auto draw = [&](IntPoint p) {
        Line(dc, p.x, rcPlot.top, p.x, rcPlot.bottom);
        Line(dc, rcPlot.left, p.y, rcPlot.right, p.y);
    };
    // Drawn again at its stored place to erase it, before that place is overwritten. A negative x
    // means none is showing.
    if (ptCrossHair.x >= 0)
        draw(ptCrossHair);
    if (point) {
        ptCrossHair = *point;
        draw(*point);
    } else {
        ptCrossHair = {-1, -1};
    }
    // The raster mode is not covered by SelectionGuard and would make later drawing invert as
    // well.
    dc.SetRop2(oldOp);
}

void CScope::DrawLegend(Dc& dc) {
    const bool lines = nLines > 0 && nCurves > 0 && iHasData;
    if (tTimeStamp == 0 && !lines)
        return;
    SelectionGuard guard(dc);
    iFontHeight = Scaled(20);
    guard.Select(PlotFont("Times", iFontHeight, 400, platform::FontFamily::Roman));
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    const int y0 = rcPlot.top + Scaled(5);
    if (lines) {
        const int quantities = std::max(nQuantities, 1);
        const int perQuantity = std::max(nCurves / quantities, 1);
        const int columnWidth = (rcPlot.right - rcPlot.left) / 2;
        int x = rcPlot.left + Scaled(10), y = y0, column = 0;
        const int count = std::min(nLines, SCOPE_MAX_LINES);
        for (int i = 0; i < count && column < 2; ++i) {
            dc.SetTextColor(GetCurveColor(i % perQuantity));
            dc.TextOut(x, y, vLines[static_cast<std::size_t>(i)]);
            y += iFontHeight;
            // A full column continues at the top of the right half of the plot; once both are
            // full, the remaining lines are dropped.
            if (y > rcPlot.bottom - iFontHeight) {
                y = y0;
                x += columnWidth;
                ++column;
            }
        }
    }
    if (tTimeStamp > 0) {
        dc.SetTextColor(GetCurveColor(2));
        const std::string date = FormatTimeText(tTimeStamp, "%B %d, %Y");
        const std::string time = FormatTimeText(tTimeStamp, "%H:%M:%S");
        // Date and time are measured separately so that both end at the same distance from the
        // right edge.
        dc.TextOut(rcPlot.right - dc.GetTextExtent(date).cx - Scaled(10), y0, date);
        dc.TextOut(rcPlot.right - dc.GetTextExtent(time).cx - Scaled(10), y0 + iFontHeight, time);
    }
}
