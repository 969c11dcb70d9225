// The plot's renderer, cursor and mouse handling (the data and range side is in cxplot.cpp).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>
#include <vector>

#include "forms/axisscaling.h"
#include "forms/cxdialog.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/formdraw.h"
#include "forms/formnumberformat.h"
#include "platform/api/dc.h"

namespace {

/// Writes `text` from the top left of `box`, its lines (separated by "\r\n") broken between words
/// so that each fits the box's width; lines below the box are left out.
void DrawWrappedText(platform::Dc& dc, std::string_view text, const platform::IntRect& box) {
    const int lineHeight = dc.GetTextExtent("Xg").cy + 2;
    int y = box.top;
    // The first line is written even when the box is too low for it. y also advances for lines
    // left out, so once one is dropped the following ones are too.
    const auto emit = [&](std::string_view line) {
        if (y + lineHeight <= box.bottom || y == box.top)
            dc.TextOut(box.left, y, line);
        y += lineHeight;
    };
    // The <= lets an empty text still yield one empty line. For "a\r\nb" start goes 0, 3, 6: the
    // last paragraph ends at the text's size, and adding 2 passes it and ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find("\r\n", start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        std::size_t lineStart = 0;
        std::size_t lastBreak = std::string_view::npos;
        // k runs up to the size itself so that the last word is measured as well. When a candidate
        // is too wide, the line ends at the previous break and the current word opens the next
        // one. A single word wider than the box has no break to fall back on and sticks out.
        for (std::size_t k = 0; k <= paragraph.size(); ++k) {
            if (k < paragraph.size() && paragraph[k] != ' ')
                continue;
            const std::string_view candidate = paragraph.substr(lineStart, k - lineStart);
            if (dc.GetTextExtent(candidate).cx > box.right - box.left &&
                lastBreak != std::string_view::npos) {
                emit(paragraph.substr(lineStart, lastBreak - lineStart));
                lineStart = lastBreak + 1;
            }
            lastBreak = k;
        }
        emit(paragraph.substr(lineStart));
        start = end + 2;
    }
}

using platform::IntPoint;
using platform::IntRect;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::size_t kPolylineChunk = 256;

platform::Brush SolidBrush(std::uint32_t colour) {
    return {platform::BrushStyle::Solid, colour, platform::HatchStyle::Horizontal};
}

// Draws long polylines as pieces of at most 256 points, each starting at the end of the one before.
void PolylineChunked(platform::Dc& dc, std::span<const IntPoint> points) {
    // 300 points are drawn as 256 and then 45, because point 255 is in both pieces; without the
    // shared point a gap would show. Fewer than two points draw nothing.
    std::size_t start = 0;
    while (start + 1 < points.size()) {
        const std::size_t count = std::min(kPolylineChunk, points.size() - start);
        dc.Polyline(points.subspan(start, count));
        start += count - 1;
    }
}

// The extra 1 at the right and bottom makes boxes and ellipses 2a + 1 pixels across, so p lies in
// the middle. Types outside 1 to 4 get a T shape, which includes sums of type and flag above 4
// from DrawCurves.
void DrawMarker(platform::Dc& dc, IntPoint p, int type, int a) {
    const int x = p.x;
    const int y = p.y;
    const auto line = [&](int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    switch (type) {
        case 1:
            dc.Rectangle({x - a, y - a, x + a + 1, y + a + 1});
            break;
        case 2:
            dc.Ellipse({x - a, y - a, x + a + 1, y + a + 1});
            break;
        case 3:
            line(x - a, y, x + a, y);
            line(x, y - a, x, y + a);
            break;
        case 4:
            line(x - a, y - a, x + a, y + a);
            line(x - a, y + a, x + a, y - a);
            break;
        default:
            line(x - a, y - a, x + a, y - a);
            line(x, y - a, x, y + a);
            break;
    }
}

// Text placed with its top-left corner; `anchor` 0 left, 1 centred, 2 right of x; vertical
// centring when asked.
void PlaceText(platform::Dc& dc, int x, int y, const std::string& text, int anchor, bool centreY) {
    // The extent depends on the font selected at this moment, so callers must select the font
    // before calling.
    const platform::IntSize size = dc.GetTextExtent(text);
    if (anchor == 1)
        x -= size.cx / 2;
    else if (anchor == 2)
        x -= size.cx;
    if (centreY)
        y -= size.cy / 2;
    dc.TextOut(x, y, text);
}

}  // namespace

int CxPlot::MapX(double x) const {
    const IntRect& d = m_dataRect;
    if (m_xLogScaling)
        return static_cast<int>(
            d.left + std::log(x / m_windowMin) * (d.right - d.left) / std::log(m_windowMax / m_windowMin) +
            0.5);
    return static_cast<int>(d.left + (x - m_windowMin) * (d.right - d.left) / (m_windowMax - m_windowMin) +
                            0.5);
}

// Rows grow downwards, so top - bottom is negative and larger values land higher: with rows
// 50..250 and a range of 0..10, y = 2.5 gives row 200. It uses the whole y range, as zooming
// changes x only.
int CxPlot::MapY(double y, int rightAxis) const {
    const IntRect& d = m_dataRect;
    const double y0 = m_range[rightAxis ? kY2Min : kY1Min];
    const double y1 = m_range[rightAxis ? kY2Max : kY1Max];
    if (m_yLogScaling) {
        if (y <= 0)
            return -1;
        return static_cast<int>(d.bottom + std::log(y / y0) * (d.top - d.bottom) / std::log(y1 / y0) + 0.5);
    }
    return static_cast<int>(d.bottom + (y - y0) * (d.top - d.bottom) / (y1 - y0) + 0.5);
}

// The inverse of MapX: column 150 of 100..300 with a window of 0..10 gives 2.5. The logarithmic
// branch can use the full range because Render opens no zoom window on such an axis. A rectangle
// without width yields the left end.
double CxPlot::ColumnToX(int column) const {
    const IntRect& d = m_dataRect;
    const double f = d.right > d.left ? static_cast<double>(column - d.left) / (d.right - d.left) : 0.0;
    if (m_xLogScaling)
        return m_range[kXMin] * std::pow(m_range[kXMax] / m_range[kXMin], f);
    return m_windowMin + f * (m_windowMax - m_windowMin);
}

bool CxPlot::Draw(platform::Dc* dc, const forms::FormTransform* t) {
    if (!m_visible)
        return true;
    if (!m_loaded || dc == nullptr || t == nullptr)
        return false;
    // Render takes its layout from m_pixelRect alone, so the rectangle has to be set before the
    // call.
    m_pixelRect = {t->X(m_design.x1), t->Y(m_design.y1), t->X(m_design.x2), t->Y(m_design.y2)};
    // The off-screen buffer of an interactive plot starts in the button face colour; printers
    // draw directly.
    if (m_interactive && !dc->GetDeviceCaps().isPrinter)
        dc->FillRect(m_pixelRect, forms::kButtonFaceColour);
    return Render(dc, t);
}

// The steps build on each other: the layout sets m_dataRect, ComputeRanges sets m_range and the
// log flags, and the zoom window is cut from m_range. Only then can MapX, the curves and the axis
// labels be right. The early returns for small items and messages leave the window as it was.
bool CxPlot::Render(platform::Dc* dc, const forms::FormTransform* t) {
    if (!m_visible)
        return true;
    if (!m_loaded || dc == nullptr)
        return false;
    const double pixelFactor = t != nullptr ? t->pixelFactor : 1.0;
    // The cursor is drawn by inverting pixels, and a fresh picture holds none. Keeping the old
    // column would make DrawCursor "erase" a line that is gone and so paint it.
    m_cursorColumn = -1;
    m_levelRow = -1;
    m_crossPoint = {-1, -1};
    const IntRect item = m_pixelRect;
    const int W = item.Width();
    const int H = item.Height();
    forms::DcScope scope(*dc);
    if (W < 50 || H < 50) {
        scope.Pen({platform::PenStyle::Solid, 0, 0});
        scope.Brush(forms::kHollowBrush);
        dc->Rectangle(item);
        return true;
    }
    // The text unit drives margins, labels and titles. An item of 400 by 300 with size class 1
    // gives min(100, 75) / 5 = 15. The inner max avoids division by zero from class 6 on, and
    // units below 12 are raised to 12.
    int tu = std::min(W / 4, H / 4) / std::max(1, 6 - m_textSizeClass);
    tu = std::max(tu, 12);
    m_textUnit = tu;
    const int q = tu / 4;
    // A y axis that is drawn gets 5.5 units for its labels and turned title, others 1.5: 82 or 22
    // pixels at a unit of 15.
    const int marginLeft = static_cast<int>((m_y1ScaleType > 0 ? 5.5 : 1.5) * tu);
    const int marginRight = static_cast<int>((m_y2ScaleType > 0 ? 5.5 : 1.5) * tu);
    const int marginBottom = static_cast<int>((m_xScaleType > 1 ? 3.0 : m_xScaleType == 1 ? 2.5 : 1.5) * tu);
    const int marginTop = m_title.empty() ? tu : 2 * tu;
    m_axesBox = {item.left + marginLeft, item.top + marginTop, item.right - marginRight,
                 item.bottom - marginBottom};
    // Bars are centred on their samples, so the outermost ones reach beyond the first and last x;
    // the data area is drawn in by 10 scaled pixels per curve on each side to make room.
    const int barExtra = m_barMode ? static_cast<int>(m_curveCount * 10 * pixelFactor) : 0;
    m_dataRect = {m_axesBox.left + q + barExtra, m_axesBox.top + q, m_axesBox.right - q - barExtra,
                  m_axesBox.bottom - q};
    const IntRect& d = m_dataRect;

    scope.Brush(SolidBrush(m_areaColour));
    dc->Rectangle(m_axesBox);
    scope.Pen(forms::kNullPen);
    scope.Brush(SolidBrush(0xFFFFFF));
    // This call comes before the curves, so what the hook paints lies under them. m_dataRect is
    // already new here, but m_range and the window still date from an earlier pass, so MapX and
    // MapY do not yet match the coming picture.
    if (m_drawHook)
        m_drawHook(dc, m_form, m_owner, this);
    forms::DrawFrameEdge(*dc, item, m_frameStyle);
    dc->DrawEdge(m_axesBox, platform::EdgeStyle::Sunken, platform::EdgeSides::kRect);

    if (!m_dataProblem.empty()) {
        DrawWrappedText(*dc, m_dataProblem, {d.left + 8, d.top + 8, d.right - 8, d.bottom - 8});
        return true;
    }
    if (!m_contour) {
        if (const char* error = ComputeRanges()) {
            dc->TextOut(d.left + 8, d.top + 8, error);
            return true;
        }
    } else {
        // Contour plots have no samples to range, so the axes use what m_range already holds,
        // joined with the limit store.
        MergeLimitStore();
    }
    if (m_gridShown)
        DrawGrid(*dc);
    int barHalf = 1;
    if (m_barMode && m_curveCount > 0 && m_curves[0].pointCount > 0) {
        // Each bar gets a slot of 2 * (barHalf + 1) pixels. A width of 600 with 20 points and one
        // curve gives 600 / 40 - 1 = 14: a bar of 29 pixels in a slot of 30. The first curve's
        // point count stands for all of them, and zooming widens the bars with the window.
        barHalf = static_cast<int>(m_zoomFactor * m_barWidthFactor * (d.right - d.left) /
                                       (m_curves[0].pointCount * m_curveCount * 2.0) -
                                   1);
        barHalf = std::max(barHalf, 1);
    }
    if (m_xAscending && m_interactive && m_xLogScaling == 0) {
        // m_panOffset is the window's centre measured from the left end, and w is half the
        // window's width. For 0..100 at zoom 4, h is 50 and w 12.5, so the offset is held within
        // 12.5..87.5: an offset of 0 shows 0..25 and one of 95 shows 75..100. The corrected offset
        // is stored, so later panning starts from a position that was really shown.
        const double h = (m_range[kXMax] - m_range[kXMin]) / 2;
        const double w = h / m_zoomFactor;
        const double maxAllowed = 2 * h - w;
        m_panOffset = std::max(std::min(maxAllowed, m_panOffset), w);
        m_windowMin = m_range[kXMin] + m_panOffset - w;
        m_windowMax = m_range[kXMin] + m_panOffset + w;
        m_windowActive = 1;
    } else {
        // Descending, logarithmic and non-interactive plots show the whole range; the cleared flag
        // makes VisibleSpan return all points without searching.
        m_windowMin = m_range[kXMin];
        m_windowMax = m_range[kXMax];
        m_windowActive = 0;
    }
    if (m_contour)
        DrawContours(*dc);
    else
        DrawCurves(*dc, pixelFactor, barHalf);

    const platform::Color oldColour = dc->SetTextColor(m_textColour);
    const platform::BackgroundMode oldMode = dc->SetBkMode(platform::BackgroundMode::Transparent);
    DrawAxes(*dc);
    if (!m_title.empty())
        forms::DrawTextLine(*dc, {item.left, item.top, item.right, item.top + static_cast<int>(1.6 * tu)},
                            m_title, m_font, 1);
    if (m_legendPosition >= 1 && m_legendPosition <= 4) {
        const int s = static_cast<int>(1.3 * tu);
        // A legend at the bottom starts one line height per curve above the lower edge, so that
        // its last line ends there.
        int top = m_legendPosition <= 2 ? d.top : d.bottom - m_curveCount * s;
        const int alignment = (m_legendPosition == 1 || m_legendPosition == 3) ? 0 : 2;
        for (int i = 0; i < m_curveCount && i < kMaxCurves; ++i) {
            const PlotCurve& c = m_curves[static_cast<std::size_t>(i)];
            dc->SetTextColor(c.colour);
            forms::DrawTextLine(*dc, {d.left, top, d.right, top + s}, c.name, m_font, alignment);
            top += s;
        }
    } else if (m_drawHook) {
        // Without a legend the hook is called a second time, now on top of the finished curves and
        // axes. A hook must therefore cope with two calls in one Render.
        m_drawHook(dc, m_form, m_owner, this);
    }
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
    return true;
}

// Lines are placed by segment number and not by value, so they stay put while zooming and meet the
// ticks that DrawAxes places at the same fractions. On logarithmic axes the segment lines are 2
// wide to stand out from the finer lines between them.
void CxPlot::DrawGrid(platform::Dc& dc) {
    const IntRect& d = m_dataRect;
    forms::DcScope scope(dc);
    const int width = (m_xLogScaling || m_yLogScaling) ? 2 : 1;
    scope.Pen({platform::PenStyle::Solid, width, m_gridColour});
    const int xs = std::max(1, m_xSegments);
    const int ys = std::max(1, m_ySegments);
    const auto line = [&](int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    // Bar mode also draws the first and last vertical line, since the data area is then set in
    // from the axes box and its ends would otherwise be unmarked.
    for (int i = m_barMode ? 0 : 1; i <= (m_barMode ? xs : xs - 1); ++i) {
        const int x = d.left + i * (d.right - d.left) / xs;
        line(x, d.top, x, d.bottom);
    }
    for (int j = 1; j <= ys - 1; ++j) {
        const int y = d.top + j * (d.bottom - d.top) / ys;
        line(d.left, y, d.right, y);
    }
    scope.Pen({platform::PenStyle::Solid, 1, m_gridColour});
    // Each segment is taken as one decade, with lines for 2 to 9 times its start. With 200 pixels
    // and two decades, the line for 2 lies 30 pixels into its decade and the one for 9 lies 95.
    if (m_xLogScaling) {
        for (int i = 0; i < xs; ++i) {
            for (int k = 2; k <= 9; ++k) {
                const int x = static_cast<int>(
                    static_cast<int>(d.left + i * static_cast<double>(d.right - d.left) / xs) +
                    std::log10(k) * (d.right - d.left) / xs);
                line(x, d.top, x, d.bottom);
            }
        }
    }
    // The same spacing as for x, but measured upwards from the bottom, hence the minus signs.
    if (m_yLogScaling) {
        for (int j = 0; j < ys; ++j) {
            for (int k = 2; k <= 9; ++k) {
                const int y = static_cast<int>(
                    static_cast<int>(d.bottom - j * static_cast<double>(d.bottom - d.top) / ys) -
                    std::log10(k) * (d.bottom - d.top) / ys);
                line(d.left, y, d.right, y);
            }
        }
    }
}

// The curve needs at least one point, or the clamps would get an upper bound of -1; DrawCurves
// checks that first. The searches need ascending x, which an active window implies. If no sample
// lies in the window, first can end up greater than last.
void CxPlot::VisibleSpan(const PlotCurve& c, int& first, int& last) const {
    first = 0;
    last = c.pointCount - 1;
    if (!m_windowActive)
        return;
    // The slack of a thousandth of the window keeps samples on its edge despite rounding. For a
    // window of 0..10 and x = {-1, 0, 5, 10, 11}, the limits -0.01 and 10.01 give first = 1 and
    // last = 3.
    const double slack = 0.001 * (m_windowMax - m_windowMin);
    const auto begin = c.x.begin();
    const auto end = c.x.begin() + c.pointCount;
    first = static_cast<int>(std::upper_bound(begin, end, m_windowMin - slack) - begin);
    last = static_cast<int>(std::upper_bound(begin, end, m_windowMax + slack) - begin) - 1;
    first = std::clamp(first, 0, c.pointCount - 1);
    last = std::clamp(last, 0, c.pointCount - 1);
}

void CxPlot::DrawCurves(platform::Dc& dc, double pixelFactor, int barHalf) {
    for (int k = 0; k < m_curveCount && k < kMaxCurves; ++k) {
        const PlotCurve& c = m_curves[static_cast<std::size_t>(k)];
        // ComputeRanges accepts a plot when one curve has data, and contour plots bypass it, so
        // curves with missing or short arrays can still turn up here.
        if (c.pointCount <= 0 || !c.HasArrays() || static_cast<int>(c.x.size()) < c.pointCount ||
            static_cast<int>(c.y.size()) < c.pointCount)
            continue;
        int first = 0;
        int last = 0;
        VisibleSpan(c, first, last);
        if (m_barMode) {
            // The offsets spread the curves' bars evenly around the sample: three curves with
            // barHalf 4 get -10, 0 and 10.
            DrawBars(dc, c, first, last, (2 * k - m_curveCount + 1) * (barHalf + 1), barHalf);
            continue;
        }
        forms::DcScope scope(dc);
        const int width = static_cast<int>(c.lineWidth * pixelFactor);
        platform::Pen pen{platform::PenStyle::Solid, width, c.colour};
        if (width == -3)
            pen = {platform::PenStyle::DashDot, 1, c.colour};
        else if (width == -2)
            pen = {platform::PenStyle::Dash, 1, c.colour};
        else if (width == -1)
            pen = {platform::PenStyle::Dot, 1, c.colour};
        scope.Pen(pen);
        // A single visible point draws nothing, not even its marker.
        if (last - first + 1 < 2)
            continue;
        std::vector<IntPoint> points;
        std::vector<int> index;
        // Ends the current run of connected points. A run of one point is dropped, and the list is
        // emptied in either case so that the next run starts afresh.
        const auto flush = [&] {
            if (points.size() >= 2)
                PolylineChunked(dc, points);
            points.clear();
        };
        if (c.markerType <= 0) {
            for (int i = first; i <= last; ++i) {
                // With m_connectedCurve off, a repeated x starts a new piece: x = 1, 2, 2, 3 draws
                // 1 to 2 and 2 to 3 without the vertical step between them. The test is for exact
                // equality.
                const bool cut = !m_connectedCurve && i > first && c.x[i] == c.x[i - 1];
                if (cut)
                    flush();
                const int row = MapY(c.y[i], c.rightAxis);
                // Values of 0 or less on a logarithmic axis leave a gap instead of a line to row
                // -1. Linear values that map above row 0 break the line in the same way.
                if (row < 0) {
                    flush();
                    continue;
                }
                points.push_back({MapX(c.x[i]), row});
            }
            flush();
            continue;
        }
        // Markers scale with the plot: 640 pixels of width give a half size of 5.
        const int m = std::max(1, (m_dataRect.right - m_dataRect.left) / 128);
        // The highlighted point gets a marker of twice the size first, and the loop below then
        // draws its normal marker over it.
        if (c.highlightedPoint >= first && c.highlightedPoint <= last) {
            const int row = MapY(c.y[c.highlightedPoint], c.rightAxis);
            if (row >= 0)
                DrawMarker(dc, {MapX(c.x[c.highlightedPoint]), row}, c.markerType, 2 * m);
        }
        for (int i = first; i <= last; ++i) {
            const int row = MapY(c.y[i], c.rightAxis);
            if (row < 0)
                continue;
            // A flag changes both shape and size: type 1 with flag 1 is drawn as type 2 at twice
            // the half size. Points beyond the end of the flags array count as flag 0.
            const int flag = i < static_cast<int>(c.flags.size()) ? c.flags[i] : 0;
            DrawMarker(dc, {MapX(c.x[i]), row}, c.markerType + flag, m * (flag + 1));
        }
    }
}

void CxPlot::DrawBars(platform::Dc& dc, const PlotCurve& c, int first, int last, int offset, int half) {
    if (c.pointCount < 2)
        return;
    forms::DcScope scope(dc);
    scope.Pen(forms::kNullPen);
    scope.Brush(SolidBrush(c.colour));
    const double yMin = m_range[c.rightAxis ? kY2Min : kY1Min];
    // Linear bars stand on the zero line, so negative values hang down from it. A logarithmic axis
    // has no zero, so its bars stand on the bottom edge.
    const int base = m_yLogScaling ? m_dataRect.bottom : MapY(0.0, c.rightAxis);
    for (int i = first; i <= last; ++i) {
        // Such bars would reach below the data area. With a positive lower limit this also drops
        // values of 0 or less, for which MapY returns -1 and which would otherwise become bars up
        // to the top.
        if (m_yLogScaling && c.y[i] < yMin)
            continue;
        const int px = MapX(c.x[i]);
        const int top = MapY(c.y[i], c.rightAxis);
        // Rows grow downwards and a bar may lie on either side of the base, so min and max put top
        // and bottom in order.
        const IntRect bar{px + offset - half, std::min(top, base), px + offset + half + 1,
                          std::max(top, base)};
        dc.Rectangle(bar);
        dc.DrawEdge(bar, platform::EdgeStyle::Raised, platform::EdgeSides::kRect);
    }
}

// For each level, every grid cell is checked for edges the level crosses, the crossing points are
// found by linear interpolation, and they are joined inside the cell. The grid is spread evenly
// over the data rectangle without MapX, so the zoom window does not move the lines.
void CxPlot::DrawContours(platform::Dc& dc) {
    const ContourGrid& g = *m_contour;
    if (g.nx < 2 || g.ny < 2 || static_cast<int>(g.z.size()) < g.nx * g.ny)
        return;
    const IntRect& d = m_dataRect;
    forms::DcScope scope(dc);
    scope.Pen({platform::PenStyle::Solid, 2, 0x0000C0});
    int memory = 0;
    const auto line = [&](IntPoint a, IntPoint b) {
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
    };
    for (int k = 0; k < g.levelCount; ++k) {
        // Logarithmic levels grow by a constant factor of exp(levelStep): a base of 1 and a step
        // of 0.6931 give about 1, 2 and 4. Linear ones grow by levelStep itself.
        const double level =
            g.logarithmicLevels ? g.levelBase * std::exp(k * g.levelStep) : g.levelBase + k * g.levelStep;
        for (int i = 0; i < g.nx - 1; ++i) {
            const double x0 = d.left + i * static_cast<double>(d.right - d.left) / (g.nx - 1);
            const double x1 = d.left + (i + 1) * static_cast<double>(d.right - d.left) / (g.nx - 1);
            for (int j = 0; j < g.ny - 1; ++j) {
                const double y0 = d.bottom - j * static_cast<double>(d.bottom - d.top) / (g.ny - 1);
                const double y1 = d.bottom - (j + 1) * static_cast<double>(d.bottom - d.top) / (g.ny - 1);
                const double z00 = g.At(i, j);
                const double z01 = g.At(i, j + 1);
                const double z10 = g.At(i + 1, j);
                const double z11 = g.At(i + 1, j + 1);
                // A corner of +infinity takes the whole cell out, which leaves a hole in the lines
                // and keeps infinity out of the interpolation.
                if (z00 == kInfinity || z01 == kInfinity || z10 == kInfinity || z11 == kInfinity)
                    continue;
                IntPoint found[4];
                int n = 0;
                const auto edge = [&](double a, double b, double xa, double ya, double xb, double yb) {
                    // An edge counts when exactly one of its ends is at or below the level: at
                    // level 5, the edge 5 to 8 counts and 2 to 5 does not. Going round the cell,
                    // the side can only change an even number of times, so n is 0, 2 or 4 and
                    // found never overflows. It also rules out a == b in the division.
                    if (!((level >= a && level < b) || (level >= b && level < a)))
                        return;
                    const double u = (level - a) / (b - a);
                    found[n++] = {static_cast<int>(xa + u * (xb - xa) + 0.5),
                                  static_cast<int>(ya + u * (yb - ya) + 0.5)};
                };
                // The order left, right, bottom, top matters: the joining of four crossings below
                // relies on these positions in found.
                edge(z00, z01, x0, y0, x0, y1);
                edge(z10, z11, x1, y0, x1, y1);
                edge(z00, z10, x0, y0, x1, y0);
                edge(z01, z11, x0, y1, x1, y1);
                if (n == 2) {
                    line(found[0], found[1]);
                    // LineTo in the GDI manner leaves out the end pixel; drawing back as well sets
                    // both ends, so that lines of neighbouring cells meet.
                    line(found[1], found[0]);
                    const bool xBelow = found[0].x < found[1].x;
                    const bool yBelow = found[0].y < found[1].y;
                    // Remembers the slope on screen: 1 when the line falls to the right, since
                    // rows grow downwards, and -1 otherwise.
                    memory = xBelow == yBelow ? 1 : -1;
                } else if (n == 4) {
                    // Four crossings can be joined in two ways, and the last plain line's slope
                    // decides: 1 joins left with bottom and right with top, both falling to the
                    // right, while -1 joins left with top and right with bottom. Until a plain
                    // crossing has been seen, memory is 0 and nothing is drawn.
                    if (memory == 1) {
                        line(found[0], found[2]);
                        line(found[1], found[3]);
                    } else if (memory == -1) {
                        line(found[0], found[3]);
                        line(found[1], found[2]);
                    }
                }
            }
        }
    }
}

void CxPlot::DrawAxes(platform::Dc& dc) {
    const IntRect& d = m_dataRect;
    const int tu = m_textUnit;
    forms::DcScope scope(dc);
    scope.Pen({platform::PenStyle::Solid, 1, m_tickColour});
    platform::Font font = forms::ItemFont(m_font, tu);
    scope.Font(font);
    platform::Font turned = font;
    // Escapement counts tenths of a degree, so 900 makes the y titles run upwards.
    turned.escapement = 900;
    const auto line = [&](int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    // x axis: the data rectangle with its bottom at the axes box's bottom.
    if (m_xScaleType == 1 || m_xScaleType == 2) {
        const IntRect r{d.left, d.top, d.right, m_axesBox.bottom};
        const int W = r.Width();
        const int H = r.Height();
        std::string title = m_xTitle;
        // The title and the ends are copies, so AppendAxisUnit works on these and the plot's own
        // title and window stay as they are. The labels below are computed from lo and hi as they
        // stand after that call, so the order matters.
        double lo = m_windowMin;
        double hi = m_windowMax;
        AppendAxisUnit(title, m_xUnit, lo, hi);
        if (m_xScaleType == 1) {
            // Ticks and gaps scale with the longer side: an area of 600 by 400 gives e = 0.6, a
            // gap of 1 and a tick of 6 pixels.
            const double e = std::max(W, H) / 1000.0;
            const int gap = static_cast<int>(2 * e + 0.5);
            const int tick = static_cast<int>(10 * e + 0.5);
            const int n = std::max(1, m_xSegments);
            for (int i = 0; i <= n; ++i) {
                const int x = static_cast<int>(r.left + i * static_cast<double>(W) / n);
                line(x, r.bottom, x, r.bottom + tick);
                // The labels follow the zoom window while the ticks stay in place: a window of
                // 0..25 with five segments reads 0, 5, 10, 15, 20, 25.
                const double v = lo + i * (hi - lo) / n;
                std::string label;
                if (m_integerXLabels) {
                    char buffer[64];
                    std::snprintf(buffer, sizeof buffer, "%.0f", v);
                    label = buffer;
                } else {
                    label = FormatXAxisLabel(v);
                }
                PlaceText(dc, x, r.bottom + tick + gap, label, 1, false);
            }
            PlaceText(dc, (r.left + r.right) / 2, r.bottom + gap + tick + tu, title, 1, false);
        } else {
            const double e = std::min(W, H) / 750.0;
            const int gap = static_cast<int>(2 * e + 0.5);
            const int tick = static_cast<int>(10 * e + 0.5);
            const int n = std::max(1, m_xSegments);
            double v = m_range[kXMin];
            // Each segment stands for a decade, so the label value is multiplied by 10 per step: a
            // range from 0.1 with three segments reads 0.1, 1, 10, 100. The segment count has to
            // match the decades in the range or the labels would not fit the curves.
            for (int i = 0; i <= n; ++i, v *= 10) {
                const int x = static_cast<int>(r.left + i * static_cast<double>(W) / n);
                line(x, r.bottom, x, r.bottom + 2 * tick);
                PlaceText(dc, x, r.bottom + 2 * tick + gap, FormatDecadeLabel(v), 1, false);
                if (i < n) {
                    for (int k = 2; k <= 9; ++k) {
                        const int xm = static_cast<int>(x + std::log10(k) * W / n);
                        line(xm, r.bottom, xm, r.bottom + tick);
                    }
                }
            }
            PlaceText(dc, (r.left + r.right) / 2, r.bottom + 6 * gap + tick + tu, m_xTitle, 1, false);
        }
    }
    const auto yAxis = [&](int side, int type, double lo, double hi, std::string title,
                           const std::string& unit) {
        if (type != 1 && type != 2)
            return;
        // The rectangle takes its outer side from the axes box, so ticks start at the visible
        // border, but its height from the data area, so they line up with the rows MapY returns.
        const IntRect r = side == 0 ? IntRect{m_axesBox.left, d.top, d.right, d.bottom}
                                    : IntRect{d.left, d.top, m_axesBox.right, d.bottom};
        const int W = r.Width();
        const int H = r.Height();
        const int n = std::max(1, m_ySegments);
        const int tick = static_cast<int>(std::max(H, W) / 1000.0 * 10 + 0.5);
        if (type == 1) {
            AppendAxisUnit(title, unit, lo, hi);
            const int gap = static_cast<int>(5 * std::max(H, W) / 1000.0 + 0.5);
            for (int i = 0; i <= n; ++i) {
                // Counts from the bottom up, so that i = 0 carries the lower limit.
                const int y = static_cast<int>(r.bottom - i * static_cast<double>(H) / n);
                const std::string label = FormatYAxisLabel(lo + i * (hi - lo) / n);
                if (side == 0) {
                    line(r.left, y, r.left - tick, y);
                    PlaceText(dc, r.left - tick - gap, y, label, 2, true);
                } else {
                    line(r.right, y, r.right + tick, y);
                    PlaceText(dc, r.right + tick + gap, y, label, 0, true);
                }
            }
        } else {
            const int g = tu / 6;
            double v = lo;
            for (int i = 0; i <= n; ++i, v *= 10) {
                const int y = static_cast<int>(r.bottom - i * static_cast<double>(H) / n);
                if (side == 0) {
                    line(r.left, y, r.left - 2 * tick, y);
                    PlaceText(dc, r.left - 2 * tick - g, y, FormatDecadeLabel(v), 2, true);
                } else {
                    line(r.right, y, r.right + 2 * tick, y);
                    PlaceText(dc, r.right + 2 * tick + g, y, FormatDecadeLabel(v), 0, true);
                }
                if (i < n) {
                    for (int k = 2; k <= 9; ++k) {
                        const int ym = static_cast<int>(y - std::log10(k) * H / n);
                        if (side == 0)
                            line(r.left, ym, r.left - tick, ym);
                        else
                            line(r.right, ym, r.right + tick, ym);
                    }
                }
            }
        }
        dc.SelectFont(turned);
        const int titleWidth = title.empty() ? 0 : dc.GetTextExtent(title).cx;
        int x = 0;
        // Turned text extends to the right of x, so the title on the left starts further out than
        // the one on the right.
        if (type == 1)
            x = side == 0 ? r.left - 4 * tu : r.right + 3 * tu;
        else
            x = side == 0 ? static_cast<int>(r.left - 4.25 * tu) : static_cast<int>(r.right + 3.75 * tu);
        // The text runs upwards from its start row. With a height of 300 and a title 100 long, it
        // starts 100 above the bottom and ends 200 above it, which centres it.
        if (!title.empty())
            dc.TextOut(x, r.bottom - (H - titleWidth) / 2, title);
        // The upright font must come back, because the right axis draws its labels after the left
        // axis has drawn its turned title.
        dc.SelectFont(font);
    };
    yAxis(0, m_y1ScaleType, m_range[kY1Min], m_range[kY1Max], m_y1Title, m_y1Unit);
    yAxis(1, m_y2ScaleType, m_range[kY2Min], m_range[kY2Max], m_y2Title, m_y2Unit);
}

void CxPlot::DrawCursor(platform::Dc& dc, std::span<CxTextBox* const> boxes, double x) {
    // Positions that are negative or past the end of the list give null, which the code below
    // treats as no box.
    const auto box = [&](int position) -> CxTextBox* {
        return position >= 0 && position < static_cast<int>(boxes.size())
                   ? boxes[static_cast<std::size_t>(position)]
                   : nullptr;
    };
    // In level mode the reading comes from the stored row; x is only passed on to the hook.
    if (m_levelCursor) {
        ShowLevelValues(boxes, m_levelRow, &dc);
    } else {
        if (CxTextBox* b = box(m_xReadingBox)) {
            b->m_text = FormatReadout(x);
            b->Draw(&dc, nullptr);
        }
        for (int k = 0; k < m_curveCount && k < kMaxCurves; ++k) {
            double value = 0;
            CxTextBox* b = box(m_curveReadingBox[static_cast<std::size_t>(k)]);
            // A curve that has no value at x leaves its box with the previous text.
            if (b != nullptr && GetCurveValue(x, k, value)) {
                b->m_text = FormatReadout(value);
                b->Draw(&dc, nullptr);
            }
        }
        const IntRect& d = m_dataRect;
        const int column =
            m_windowMax != m_windowMin
                ? static_cast<int>((x - m_windowMin) / (m_windowMax - m_windowMin) * (d.right - d.left) +
                                   d.left)
                : d.left;
        forms::DcScope scope(dc);
        scope.Pen({platform::PenStyle::Solid, 0, 0});
        // Drawing the same line twice in this mode restores the pixels, so the old cursor is
        // erased by drawing it again. m_cursorColumn must therefore match what is on the screen,
        // and the raster operation is put back so that later drawing is not inverted.
        const platform::RasterOp old = dc.SetRop2(platform::RasterOp::NotXorPen);
        if (m_cursorColumn >= 0) {
            dc.MoveTo(m_cursorColumn, d.top);
            dc.LineTo(m_cursorColumn, d.bottom);
        }
        dc.MoveTo(column, d.top);
        dc.LineTo(column, d.bottom);
        m_cursorColumn = column;
        dc.SetRop2(old);
    }
    if (m_cursorHook)
        m_cursorHook(&dc, m_form, m_owner, x, nullptr);
}

void CxPlot::ShowLevelValues(std::span<CxTextBox* const> boxes, int row, platform::Dc* dc) {
    const IntRect& d = m_dataRect;
    if (d.top == d.bottom)
        return;
    // Undoes MapY for the left axis: row 200 between top 50 and bottom 250 gives f = 0.25, which
    // is 2.5 on a linear range of 0..10 and about 3.16 on a logarithmic one of 1..100.
    const double f = static_cast<double>(row - d.bottom) / (d.top - d.bottom);
    const double y0 = m_range[kY1Min];
    const double y1 = m_range[kY1Max];
    const double v = m_y1ScaleType == 1 ? y0 + f * (y1 - y0) : y0 * std::exp(std::log(y1 / y0) * f);
    const auto box = [&](int position) -> CxTextBox* {
        return position >= 0 && position < static_cast<int>(boxes.size())
                   ? boxes[static_cast<std::size_t>(position)]
                   : nullptr;
    };
    const auto show = [&](CxTextBox* b, const std::string& text) {
        // An unchanged reading is not painted again, so small cursor moves within one reading cost
        // no drawing.
        if (text == b->m_text)
            return;
        b->m_text = text;
        if (dc != nullptr) {
            // The box must replace its old pixels even if the caller has an inverting mode set, so
            // copy mode is set around the drawing and the caller's mode is put back.
            const platform::RasterOp rop = dc->SetRop2(platform::RasterOp::CopyPen);
            b->Draw(dc, nullptr);
            dc->SetRop2(rop);
        } else
            b->Redraw(true);
    };
    if (CxTextBox* b = box(m_xReadingBox))
        show(b, FormatReadout(v));
    for (int k = 0; k < m_curveCount && k < kMaxCurves; ++k) {
        const PlotCurve& c = m_curves[static_cast<std::size_t>(k)];
        CxTextBox* b = box(m_curveReadingBox[static_cast<std::size_t>(k)]);
        // The curve's samples are its first point-count values.
        const auto n = static_cast<std::size_t>(
            std::clamp(c.pointCount, 0, static_cast<int>(std::min(c.x.size(), c.y.size()))));
        int lo = 0;
        int hi = 0;
        // Here the curve is read backwards: the bracket is searched in y to find x, which needs y
        // to rise or fall steadily. If the level lies outside the curve, the box keeps its text.
        if (b == nullptr || n == 0 || !FindBracket(v, std::span<const double>(c.y.data(), n), lo, hi))
            continue;
        const auto l = static_cast<std::size_t>(lo);
        const auto h = static_cast<std::size_t>(hi);
        // Two equal values, or a single sample where lo and hi coincide, would divide by zero
        // below.
        if (c.y[h] == c.y[l])
            continue;
        // Between the points (1, 10) and (3, 20) a level of 12.5 reads x = 1 + 2 / 10 * 2.5 = 1.5.
        show(b, FormatReadout(c.x[l] + (c.x[h] - c.x[l]) / (c.y[h] - c.y[l]) * (v - c.y[l])));
    }
}
