/*
 * Draws a diagnostics plot in three passes over one DiagnPlot. The grid pass has to come first
 * after a resize, because it stores the plot rectangle that the trace and text passes read. Traces
 * are scaled from data ranges to that rectangle, and texts are placed from its left and bottom
 * edges. Pens and fonts are set between a save and a restore of the painter.
 */
#include "instrument/calibration/ui/diagnplotdrawing.h"

#include <QPainter>
#include <QPoint>

#include <vector>

#include "instrument/calibration/diagnplot.h"

namespace {

constexpr int kMinimumSize = 10;

QColor ColourOf(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

bool Drawable(const DiagnPlot& plot) {
    return plot.right - plot.left >= kMinimumSize && plot.bottom - plot.top >= kMinimumSize;
}

}  // namespace

// The rectangle is stored even when the grid is then skipped for being under 10 pixels or having
// no divisions. A 420 by 220 client at the origin gives left 10, top 10, right 410 and bottom 210.
void DrawDiagnGrid(QPainter& painter, const QRect& client, DiagnPlot& plot) {
    plot.left = client.left() + 10;
    plot.top = client.top() + 10;
    plot.right = client.left() + client.width() - 10;
    plot.bottom = client.top() + client.height() - 10;
    if (!Drawable(plot) || plot.hDivisions <= 0 || plot.vDivisions <= 0)
        return;
    painter.save();
    const double w = plot.right - plot.left, h = plot.bottom - plot.top;
    const double dx = w / plot.hDivisions, dy = h / plot.vDivisions;
    // Width 0 is Qt's cosmetic pen, one pixel wide under any transform.
    painter.setPen(QPen(QColor(64, 64, 64), 0));
    for (int i = 0; i < plot.hDivisions; ++i) {
        // With left 10 and divisions 40 pixels wide, the first division starts at 10 and its minor
        // lines fall at 14, 18 up to 46.
        const int xi = static_cast<int>(i * dx + plot.left + 0.5);
        for (int j = 1; j <= 9; ++j) {
            const int x = static_cast<int>(xi + j * dx / 10);
            painter.drawLine(x, plot.top, x, plot.bottom);
        }
    }
    for (int i = 1; i <= plot.vDivisions; ++i) {
        // Rows count up from the bottom, but the minor lines run down from the upper edge of each
        // row, so i starts at 1 here.
        const int yi = static_cast<int>(plot.bottom + 0.5 - i * dy);
        for (int j = 1; j <= 9; ++j) {
            const int y = static_cast<int>(yi + j * dy / 10);
            painter.drawLine(plot.left, y, plot.right, y);
        }
    }
    // Major lines come last so that they cover any minor line rounded onto the same pixel.
    painter.setPen(QPen(QColor(128, 128, 128), 0));
    for (int i = 0; i <= plot.hDivisions; ++i) {
        const int x = static_cast<int>(plot.left + 0.5 + i * dx);
        painter.drawLine(x, plot.top, x, plot.bottom);
    }
    for (int i = 0; i <= plot.vDivisions; ++i) {
        const int y = static_cast<int>(plot.bottom + 0.5 - i * dy);
        painter.drawLine(plot.left, y, plot.right, y);
    }
    painter.restore();
}

void DrawDiagnTraces(QPainter& painter, const DiagnPlot& plot) {
    // The shortest array sets the limit, so one index list is valid for x and both traces.
    const int n = std::min({plot.points, static_cast<int>(plot.x.size()),
                            static_cast<int>(plot.trace1.size()), static_cast<int>(plot.trace2.size())});
    if (n < 2 || !Drawable(plot) || plot.xMax == plot.xMin)
        return;
    const double w = plot.right - plot.left, h = plot.bottom - plot.top;
    const double sx = w / (plot.xMax - plot.xMin), ox = plot.left - plot.xMin * sx + 0.5;
    int i0 = 0;
    // Both scans stop at the first x past their limit, so x must be in rising order. A point
    // exactly at xMin is left out, one exactly at xMax is kept.
    while (i0 < n && !(plot.x[static_cast<std::size_t>(i0)] > plot.xMin))
        ++i0;
    int i1 = i0;
    while (i1 < n && !(plot.x[static_cast<std::size_t>(i1)] > plot.xMax))
        ++i1;
    const int m = i1 - i0;
    if (m < 2)
        return;
    // Thinning keeps at most 1024 vertices: 1023 points give step 1, 2047 give step 2 and 1024
    // vertices, 3000 give step 3 and 1000. Peaks between the chosen points are not drawn.
    const int step = m / 1024 + 1;
    std::vector<int> columns;
    std::vector<int> indexes;
    for (int i = i0; i < i1; i += step) {
        columns.push_back(static_cast<int>(sx * plot.x[static_cast<std::size_t>(i)] + ox));
        indexes.push_back(i);
    }
    auto draw = [&](const std::vector<double>& values, double yMin, double yMax, std::uint32_t colour) {
        if (yMax == yMin)
            return;
        // Maps yMin to the bottom and yMax to the top. With height 200, bottom 210 and a range of
        // -5 to 5, s is 20 and o is 110.5, so 5 lands on row 10 and 0 on row 110.
        const double s = h / (yMax - yMin), o = yMin * s + plot.bottom + 0.5;
        std::vector<QPoint> points;
        points.reserve(indexes.size());
        for (std::size_t k = 0; k < indexes.size(); ++k)
            points.emplace_back(columns[k],
                                static_cast<int>(o - s * values[static_cast<std::size_t>(indexes[k])]));
        painter.setPen(QPen(ColourOf(colour), 0));
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    };
    painter.save();
    if (plot.showTrace1)
        draw(plot.trace1, plot.y1Min, plot.y1Max, plot.colour1);
    if (plot.showTrace2)
        draw(plot.trace2, plot.y2Min, plot.y2Max, plot.colour2);
    painter.restore();
}

void DrawDiagnTexts(QPainter& painter, const DiagnPlot& plot) {
    painter.save();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    // Three rows of 20 pixels end exactly at the bottom edge. An empty text takes no row, so later
    // ones move up.
    int y = plot.bottom - 60;
    const int x = plot.left + 20;
    auto line = [&](const std::string& text, QColor colour) {
        if (text.empty())
            return;
        painter.setPen(colour);
        painter.drawText(QRect(x, y, plot.right - x, 20), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(text));
        y += 20;
    };
    line(plot.title, Qt::white);
    line(plot.text1, ColourOf(plot.colour1));
    line(plot.text2, ColourOf(plot.colour2));
    painter.restore();
}
