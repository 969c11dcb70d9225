// The plot's part of the form's mouse handling: cursor tracking, point picking, pan and zoom.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/formdraw.h"
#include "forms/formnumberformat.h"
#include "platform/api/dc.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// All four edges count as inside, so a point exactly on the right or bottom border still passes.
bool Inside(const platform::IntRect& r, platform::IntPoint p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace

// Draws the column line and curve markers from m_cursorColumn and each cursorRow. TrackCursor sets
// an inverting raster op first, so a second call with the same values removes the first drawing.
// Those fields must therefore not change between drawing and erasing.
void CxPlot::XorCursor(platform::Dc& dc) {
    const platform::IntRect& d = m_dataRect;
    const int column = m_cursorColumn;
    dc.MoveTo(column, d.top);
    dc.LineTo(column, d.bottom);
    // If either y axis has scale type 0, only the vertical line is drawn.
    if (m_y1ScaleType == 0 || m_y2ScaleType == 0)
        return;
    for (int k = 0; k < m_curveCount && k < kMaxCurves; ++k) {
        const PlotCurve& c = m_curves[static_cast<std::size_t>(k)];
        const int row = c.cursorRow;
        if (row < 0)
            continue;
        const int edge = c.rightAxis ? d.right : d.left;
        // The horizontal line stops 10 pixels short of the axis, where the arrow's base lies. With
        // the left edge at 40 it ends at 50, and the arrow tip touches 40.
        const int inner = c.rightAxis ? edge - 10 : edge + 10;
        dc.MoveTo(column, row);
        dc.LineTo(inner, row);
        dc.Ellipse({column - 3, row - 3, column + 4, row + 4});
        const platform::IntPoint arrow[] = {{edge, row}, {inner, row - 5}, {inner, row + 5}};
        dc.Polygon(arrow);
    }
}

// Moves, shows or hides the cursor; a null point hides it. The old cursor is erased from the
// stored position, the position is updated, and the same drawing is repeated. The hook runs after
// the raster op is restored, and receives infinity and a null point when the cursor is hidden.
void CxPlot::TrackCursor(platform::Dc& dc, std::span<CxTextBox* const> boxes,
                         const platform::IntPoint* point) {
    const platform::IntRect& d = m_dataRect;
    // An index outside the span, such as -1, yields null, which show ignores.
    const auto box = [&](int position) -> CxTextBox* {
        return position >= 0 && position < static_cast<int>(boxes.size())
                   ? boxes[static_cast<std::size_t>(position)]
                   : nullptr;
    };
    forms::DcScope scope(dc);
    scope.Pen({platform::PenStyle::Solid, 0, 0});
    scope.Brush(forms::kHollowBrush);
    const platform::RasterOp oldRop = dc.SetRop2(platform::RasterOp::NotXorPen);
    // Read-outs are painted at once in their last rectangles, so that the cursor stays drawn.
    const auto show = [&](CxTextBox* b, const std::string& text) {
        // Unchanged text is not repainted, which spares a redraw on mouse moves that leave the
        // reading the same.
        if (b == nullptr || text == b->m_text)
            return;
        b->m_text = text;
        // The box must overwrite its old pixels; under the inverting op the new text would mix
        // with them. The previous op is then put back for further cursor drawing.
        const platform::RasterOp rop = dc.SetRop2(platform::RasterOp::CopyPen);
        b->Draw(&dc, nullptr);
        dc.SetRop2(rop);
    };
    const auto finish = [&] { dc.SetRop2(oldRop); };

    if (m_contour || m_levelCursor) {
        const bool shown = m_contour ? m_crossPoint.x >= 0 : m_levelRow >= 0;
        // Toggles the lines at the stored position, so it serves for both erasing and drawing. A
        // negative position draws nothing, which makes the first call harmless when no cursor is
        // visible.
        const auto erase = [&] {
            if (m_contour && m_crossPoint.x >= 0) {
                dc.MoveTo(d.left, m_crossPoint.y);
                dc.LineTo(d.right, m_crossPoint.y);
                dc.MoveTo(m_crossPoint.x, d.top);
                dc.LineTo(m_crossPoint.x, d.bottom);
            } else if (!m_contour && m_levelRow >= 0) {
                dc.MoveTo(d.left, m_levelRow);
                dc.LineTo(d.right, m_levelRow);
            }
        };
        if (point == nullptr) {
            erase();
            m_crossPoint = {-1, -1};
            m_levelRow = -1;
            finish();
            if (m_cursorHook)
                m_cursorHook(&dc, m_form, m_owner, kInfinity, nullptr);
            return;
        }
        platform::IntPoint p = *point;
        // A hidden cursor appears only once the point enters the plot. A visible one keeps
        // following an outside point, clamped to the nearest edge.
        if (!shown && !Inside(d, p)) {
            finish();
            return;
        }
        p.x = std::clamp(p.x, d.left, d.right);
        p.y = std::clamp(p.y, d.top, d.bottom);
        erase();
        double yValue = 0;
        if (m_contour) {
            m_crossPoint = p;
            erase();
            // Fractions run from the left and from the bottom, since pixel rows grow downwards.
            // With edges 100 and 300, column 150 gives 0.25, which on an x range of 0 to 8 reads
            // 2.
            const double fx = d.right > d.left ? static_cast<double>(p.x - d.left) / (d.right - d.left) : 0;
            const double fy = d.bottom > d.top ? static_cast<double>(d.bottom - p.y) / (d.bottom - d.top) : 0;
            const double x = m_range[kXMin] + fx * (m_range[kXMax] - m_range[kXMin]);
            yValue = m_range[kY1Min] + fy * (m_range[kY1Max] - m_range[kY1Min]);
            const ContourGrid& g = *m_contour;
            show(box(m_xReadingBox), FormatReadout(x));
            show(box(m_curveReadingBox[0]), FormatReadout(yValue));
            if (g.nx >= 2 && g.ny >= 2 && static_cast<int>(g.z.size()) >= g.nx * g.ny) {
                const double gx = fx * (g.nx - 1);
                const double gy = fy * (g.ny - 1);
                // Capping the cell at nx - 2 keeps i + 1 within the grid. At the right edge with
                // nx = 5, gx is 4, i becomes 3 and u becomes 1, so the last column gets the full
                // weight.
                const int i = std::min(static_cast<int>(gx), g.nx - 2);
                const int j = std::min(static_cast<int>(gy), g.ny - 2);
                const double u = gx - i;
                const double v = gy - j;
                // Bilinear interpolation: the four corner weights sum to 1.
                const double z = (1 - u) * (1 - v) * g.At(i, j) + u * (1 - v) * g.At(i + 1, j) +
                                 (1 - u) * v * g.At(i, j + 1) + u * v * g.At(i + 1, j + 1);
                show(box(m_curveReadingBox[1]), FormatReadout(z));
            }
        } else {
            m_levelRow = p.y;
            erase();
            ShowLevelValues(boxes, p.y, &dc);
            const double f = static_cast<double>(p.y - d.bottom) / (d.top - d.bottom);
            // Type 1 interpolates linearly, other types by ratio: halfway up a range of 1 to 100
            // reads 50.5 in the first case and 10 in the second.
            yValue = m_y1ScaleType == 1
                         ? m_range[kY1Min] + f * (m_range[kY1Max] - m_range[kY1Min])
                         : m_range[kY1Min] * std::exp(std::log(m_range[kY1Max] / m_range[kY1Min]) * f);
        }
        finish();
        if (m_cursorHook)
            m_cursorHook(&dc, m_form, m_owner, yValue, &p);
        return;
    }

    if (point == nullptr) {
        if (m_cursorColumn >= 0)
            XorCursor(dc);
        m_cursorColumn = -1;
        finish();
        if (m_cursorHook)
            m_cursorHook(&dc, m_form, m_owner, kInfinity, nullptr);
        return;
    }
    platform::IntPoint p = *point;
    if (m_cursorColumn < 0) {
        const bool inside =
            p.x >= d.left && p.x <= d.right && (m_cursorAnyHeight || (p.y >= d.top && p.y <= d.bottom));
        if (!inside) {
            finish();
            return;
        }
    }
    p.x = std::clamp(p.x, d.left, d.right);
    // The old cursor must go before m_cursorColumn and the cursorRow values are overwritten below.
    if (m_cursorColumn >= 0)
        XorCursor(dc);
    double x = ColumnToX(p.x);
    double shownX = x;
    // Bar mode snaps the reading to the nearest point of the first curve, and a tie goes to the
    // later one: for x values 1, 2, 3 and a cursor at 1.5, index 1 wins. The x box then shows 2
    // while the hook receives the index 1. The drawn line stays at the mouse column.
    if (m_barMode && m_curveCount > 0 && m_curves[0].HasArrays() && m_curves[0].pointCount > 0) {
        const PlotCurve& c = m_curves[0];
        int best = 0;
        for (int i = 1; i < c.pointCount; ++i) {
            if (std::fabs(c.x[i] - x) <= std::fabs(c.x[best] - x))
                best = i;
        }
        x = c.x[best];
        shownX = best;
    }
    m_cursorColumn = p.x;
    for (int k = 0; k < m_curveCount && k < kMaxCurves; ++k) {
        PlotCurve& c = m_curves[static_cast<std::size_t>(k)];
        double value = 0;
        // A curve without a value at x gets row -1, so XorCursor skips its marker, and its box is
        // blanked.
        c.cursorRow = GetCurveValue(x, k, value) ? MapY(value, c.rightAxis) : -1;
        show(box(m_curveReadingBox[static_cast<std::size_t>(k)]),
             GetCurveValue(x, k, value) ? FormatReadout(value) : "");
    }
    XorCursor(dc);
    show(box(m_xReadingBox), FormatReadout(x));
    finish();
    if (m_cursorHook)
        m_cursorHook(&dc, m_form, m_owner, shownX, &p);
}

// Returns the index of the nearest point less than 10 pixels away, adding horizontal and vertical
// distance, or -1. An offset of 4 and 5 counts as 9 and qualifies. Ties keep the first point
// found. The index does not tell which curve it belongs to; a negative m_selectedCurve searches
// them all.
int CxPlot::PickPoint(platform::IntPoint point) const {
    int best = -1;
    int bestDistance = 10;
    for (int k = 0; k < m_curveCount && k < kMaxCurves; ++k) {
        if (m_selectedCurve >= 0 && k != m_selectedCurve)
            continue;
        const PlotCurve& c = m_curves[static_cast<std::size_t>(k)];
        if (!c.HasArrays())
            continue;
        for (int i = 0; i < c.pointCount; ++i) {
            const int px = MapX(c.x[i]);
            // Every curve is measured against the left y axis.
            const int py = MapY(c.y[i], 0);
            const int distance = std::abs(px - point.x) + std::abs(py - point.y);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
    }
    return best;
}

void CxPlot::PanStart(int x) {
    if (!m_windowActive)
        return;
    m_panStartX = x;
    m_panStartOffset = m_panOffset;
}

// Works from the values saved by PanStart, not from the previous move, so rounding does not build
// up during a drag. With a range of 0 to 100, width 500 and zoom 2, dragging 50 pixels right
// lowers the offset by 5.
bool CxPlot::PanMove(int x) {
    if (!m_windowActive || m_panStartX < 0)
        return false;
    const int width = m_dataRect.right - m_dataRect.left;
    if (width <= 0)
        return false;
    m_panOffset =
        m_panStartOffset - (m_range[kXMax] - m_range[kXMin]) * (x - m_panStartX) / (width * m_zoomFactor);
    return true;
}

bool CxPlot::Zoom(int wheelDelta) {
    if (!m_windowActive)
        return false;
    // A delta of 120 multiplies the zoom by 1.06. At a limit the clamp leaves the factor
    // unchanged, and the false result tells the caller so.
    const double zoom = std::clamp(m_zoomFactor * (1 + wheelDelta * 0.0005), 1.0, 256.0);
    if (zoom == m_zoomFactor)
        return false;
    m_zoomFactor = zoom;
    return true;
}
