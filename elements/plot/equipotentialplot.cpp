// The contour drawing of the plot frames: levels from the frame's scale, one pen per level, the
// pieces of every cell turned with the frame, a heading above and a legend to the right.

#include "elements/plot/equipotentialplot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/programsettings.h"
#include "geometry/contourcell.h"
#include "geometry/contourlevels.h"
#include "render/colorramp.h"
#include "render/pixelrounding.h"
#include "solver/voltagegrid.h"

namespace {

using platform::IntPoint;

// Turns a point about (cx, cy) on a device whose y grows downwards, then rounds it to a pixel.
// With c = 0 and s = 1, a point 10 pixels right of the centre lands 10 pixels above it, so a
// positive angle runs counterclockwise on the screen.
struct Turn {
    double cx, cy, c, s;
    IntPoint operator()(const Point2D& p) const {
        const double x = c * (p.x - cx) + cx + s * (p.y - cy), y = cy - s * (p.x - cx) + c * (p.y - cy);
        return {render::PlusHalf(x), render::PlusHalf(y)};
    }
};

// Compares the bounding box of the piece with the client rectangle, edges included. A slanted
// piece may pass although it misses the rectangle; that costs a needless line but loses none. The
// clamped values serve this test alone, and DrawLevel draws with the unclamped points.
bool Overlaps(IntPoint a, IntPoint b, const platform::IntRect& client) {
    auto limit = [](int v) { return std::clamp(v, -4000, 4000); };
    return std::max(limit(a.x), limit(b.x)) >= client.left &&
           std::min(limit(a.x), limit(b.x)) <= client.right &&
           std::max(limit(a.y), limit(b.y)) >= client.top &&
           std::min(limit(a.y), limit(b.y)) <= client.bottom;
}

void DrawLevel(platform::Dc& dc, const VoltageGrid& grid, const EquipotentialPlotPlacement& at, double level,
               const Turn& turn) {
    // nx nodes span nx - 1 cells: 11 nodes over 500 pixels give 50 pixels a cell. Both counts must
    // be at least 2 here, which DrawEquipotentialPlot checks before it draws.
    const double px = (at.right - at.left) / (grid.nx - 1), py = (at.bottom - at.top) / (grid.ny - 1);
    for (int i = 0; i + 1 < grid.nx; ++i)
        for (int j = 0; j + 1 < grid.ny; ++j) {
            // The values of column i come first, then those of column i + 1. Row 0 lies at the
            // bottom, so the pixel y falls as j rises.
            const ContourCell cell{grid.Magnitude(i, j),     grid.Magnitude(i, j + 1),
                                   grid.Magnitude(i + 1, j), grid.Magnitude(i + 1, j + 1),
                                   at.left + i * px,         at.bottom - j * py,
                                   at.left + (i + 1) * px,   at.bottom - (j + 1) * py};
            // Infinity marks a node without a value. One such corner drops the whole cell, since
            // no crossing can be interpolated towards it, so the lines end at the edge of the
            // cells beside a gap.
            if (std::isinf(cell.g00) || std::isinf(cell.g01) || std::isinf(cell.g10) || std::isinf(cell.g11))
                continue;
            // The pieces are found in the upright rectangle and their ends turned afterwards, so
            // the cell arithmetic needs no angle. A cell that the level does not cross adds
            // nothing.
            const ContourPieces pieces = ContourCellPieces(cell, level);
            for (int k = 0; k < pieces.count; ++k) {
                const IntPoint a = turn(pieces.pieces[static_cast<std::size_t>(k)][0]);
                const IntPoint b = turn(pieces.pieces[static_cast<std::size_t>(k)][1]);
                if (!Overlaps(a, b, at.client))
                    continue;
                dc.MoveTo(a.x, a.y);
                dc.LineTo(b.x, b.y);
            }
        }
}

/// DrawLevel inside the placement's outline, when it has one; the clip is given back afterwards.
void DrawLevelInOutline(platform::Dc& dc, const VoltageGrid& grid, const EquipotentialPlotPlacement& at,
                        double level, const Turn& turn) {
    // Fewer than three points enclose no area, and clipping to them would hide the lines
    // altogether.
    if (at.outline.size() < 3) {
        DrawLevel(dc, grid, at, level, turn);
        return;
    }
    // The clip must be saved before it is narrowed, as RestoreClip is what undoes the polygon. The
    // winding mode has to be set when the polygon becomes a clip, and the caller's mode goes back
    // straight after.
    dc.SaveClip();
    const platform::PolyFillMode mode = dc.SetPolyFillMode(platform::PolyFillMode::Winding);
    dc.IntersectClipPolygon(at.outline);
    dc.SetPolyFillMode(mode);
    DrawLevel(dc, grid, at, level, turn);
    dc.RestoreClip();
}

/// The rectangular frame's heading: "Equi-<title> Plot", the subtitle when there is one, then the
/// permissible voltage (unless below 0) and the maximum.
std::vector<std::string> FrameHeading(const EquipotentialPlotStyle& style, double vmax) {
    const char* vperm = style.nativeSoil ? "Vperm = %.0f V (Native Soil), " : "Vperm = %.0f V, ";
    // A negative limit leaves this text empty, so the line then starts at "Vmax(+)"; 755.4 gives
    // "Vperm = 755 V, " in front of it.
    const std::string limit = style.vperm >= 0.0 ? common::CFormat(vperm, style.vperm) : std::string();
    std::vector<std::string> lines = {common::CFormat("Equi-%s Plot", style.quantityTitle.c_str()),
                                      limit + "Vmax(+) = " + FormatValueWithUnit(vmax, "V")};
    // The subtitle goes between the title and the voltages. The third line also lifts the heading,
    // because DrawEquipotentialPlot takes its raise from the number of lines.
    if (!style.subtitle.empty())
        lines.insert(lines.begin() + 1, style.subtitle);
    return lines;
}

// Two strokes one pixel apart make the sample in the legend easier to see than a single stroke of
// the same pen.
void LegendLine(platform::Dc& dc, int x0, int x1, int y) {
    dc.MoveTo(x0, y);
    dc.LineTo(x1, y);
    dc.MoveTo(x0, y + 1);
    dc.LineTo(x1, y + 1);
}

}  // namespace

EquipotentialPlotTexts DrawEquipotentialPlot(platform::Dc& dc, const VoltageGrid& grid,
                                             const EquipotentialPlotStyle& style,
                                             const EquipotentialPlotPlacement& at) {
    EquipotentialPlotTexts drawn;
    // A side with fewer than two nodes has no cell, and the pixel steps further down would divide
    // by zero.
    if (grid.nx < 2 || grid.ny < 2)
        return drawn;
    // The scale was checked when it was set; an unknown one draws as linear.
    const auto levels = ComputeContourLevels(
        grid.vmin, grid.vmax, style.levelCount,
        style.scale == kLogarithmicContours ? kLogarithmicContours : kLinearContours, style.decades);
    const int h = style.textHeight, hh = h / 2;
    // Contours and the cross go through this turn. The heading, legend and note are placed from
    // the unturned rectangle, so text stays level and keeps its place while the frame turns.
    const Turn turn{0.5 * (at.left + at.right), 0.5 * (at.top + at.bottom), at.cosine, at.sine};
    const int xl = render::Trunc(at.left), yt = render::Trunc(at.top);
    const int xr = render::Trunc(at.right) + at.legendShift.x;

    const bool text = h > 5;
    platform::Font previousFont;
    if (text) {
        platform::Font font;
        font.height = h;
        font.weight = 700;
        font.family = platform::FontFamily::Swiss;
        previousFont = dc.SelectFont(font);
        dc.SetBkMode(style.opaqueText ? platform::BackgroundMode::Opaque
                                      : platform::BackgroundMode::Transparent);
        if (style.opaqueText)
            dc.SetBkColor(kEquipotentialTextBackground);
        dc.SetTextColor(platform::Rgb(0, 0, 0));
        const std::vector<std::string> lines =
            style.heading.empty() ? FrameHeading(style, grid.vmax) : style.heading;
        // Without a headingRaise the lines end at the map's top: h = 16 and three lines give a
        // step of 16 and a raise of 48. An odd h = 15 gives a step of 14, because hh is a whole
        // number. With a headingRaise of 2.5 and h = 16 the raise is 40, however many lines there
        // are.
        const int lineStep = style.headingRaise > 0.0 ? h : 2 * hh;
        const int raise = style.headingRaise > 0.0 ? static_cast<int>(style.headingRaise * h)
                                                   : 2 * hh * static_cast<int>(lines.size());
        const int x = xl + at.headingShift.x;
        int y = yt - raise + at.headingShift.y;
        // The rectangle starts with no width and is widened to the longest line in the loop below.
        drawn.heading = {x, y, x, y + lineStep * static_cast<int>(lines.size())};
        for (const std::string& line : lines) {
            dc.TextOut(x, y, line);
            drawn.heading.right = std::max(drawn.heading.right, x + dc.GetTextExtent(line).cx);
            y += lineStep;
        }
    }

    // Legend columns are counted in half text heights from the map's right side: with h = 16 the
    // samples run from 8 to 32 pixels and the labels start at 40.
    const int textX = xr + 5 * hh;
    const int legendTop = yt + at.legendShift.y;
    int y = legendTop;
    int legendRight = textX;
    // The caller's pen is kept here and selected again at the very end; the pens chosen in between
    // need no keeping.
    const platform::Pen previousPen = dc.SelectPen({platform::PenStyle::Solid, style.penWidth, 0});
    if (levels && levels->Drawable()) {
        const int n = static_cast<int>(levels->levels.size());
        // This background must be painted before the loop, or it would cover the samples. It is as
        // high as the count of labelled levels, since the others take no row, and ends where the
        // labels begin. The null pen keeps a border from showing.
        if (style.opaqueText && style.labels && text) {
            // The legend's lines stand on the heading's background too.
            int labelled = 0;
            for (int k = 0; k < n; ++k)
                labelled += levels->Labelled(k) ? 1 : 0;
            const platform::Pen outline = dc.SelectPen({platform::PenStyle::Null, 0, 0});
            const platform::Brush fill =
                dc.SelectBrush({platform::BrushStyle::Solid, kEquipotentialTextBackground});
            dc.Rectangle({xr + hh, legendTop, xr + 5 * hh, legendTop + labelled * h});
            dc.SelectBrush(fill);
            dc.SelectPen(outline);
        }
        for (int k = 0; k < n; ++k) {
            // The contour and its legend sample share this pen, which is what ties a colour to its
            // voltage.
            dc.SelectPen({platform::PenStyle::Solid, style.penWidth, ColorRamp(k, n)});
            DrawLevelInOutline(dc, grid, at, levels->levels[static_cast<std::size_t>(k)], turn);
            // A level without a label still has its contour but leaves y alone, so the legend has
            // no empty rows.
            if (style.labels && text && levels->Labelled(k)) {
                const std::string label =
                    FormatValueWithUnit(levels->levels[static_cast<std::size_t>(k)], "V");
                dc.TextOut(textX, y, label);
                legendRight = std::max(legendRight, textX + dc.GetTextExtent(label).cx);
                LegendLine(dc, xr + hh, xr + 4 * hh, y + hh);
                y += h;
            }
        }
        // Drawn after the levels so that it lies over them. Its label stands apart from the
        // legend: with five rows of 16 pixels from 100, y is 180 and the label goes to 212.
        if (style.extraContour) {
            const int width = render::Trunc(3 * style.pixelFactor);
            dc.SelectPen({platform::PenStyle::Solid, width, kEquipotentialMarkColor});
            DrawLevelInOutline(dc, grid, at, style.extraLevel, turn);
            if (style.labels && text) {
                dc.TextOut(textX, y + 2 * h, FormatValueWithUnit(style.extraLevel, "V"));
                LegendLine(dc, xr + hh, xr + 4 * hh, y + 2 * h + hh);
            }
        }
    }
    if (text) {
        if (!style.note.empty()) {
            // The former colour is put back once the note is written, and the heading's font is
            // still selected here.
            const platform::Color colour = dc.SetTextColor(kEquipotentialNoteColor);
            dc.TextOut(xl, render::Trunc(at.bottom) + hh, style.note);
            dc.SetTextColor(colour);
        }
        dc.SelectFont(previousFont);
        if (y > legendTop)
            drawn.legend = {xr + hh, legendTop, legendRight, y};
    }

    // The maximum's cross.
    const double px = (at.right - at.left) / (grid.nx - 1), py = (at.bottom - at.top) / (grid.ny - 1);
    // The maximum's place is given in grid steps from the lower left node: maxU = 2 at 50 pixels a
    // step lies 100 pixels from the left side. Its centre turns with the frame, but the arms stay
    // upright.
    const IntPoint m = turn({at.left + grid.maxU * px, at.bottom - grid.maxV * py});
    const int r = render::Trunc(5 * style.pixelFactor);
    dc.SelectPen({platform::PenStyle::Solid, render::Trunc(3 * style.pixelFactor), kEquipotentialMarkColor});
    dc.MoveTo(m.x, m.y - r);
    dc.LineTo(m.x, m.y + r + 1);
    dc.MoveTo(m.x - r, m.y);
    dc.LineTo(m.x + r + 1, m.y);
    dc.SelectPen(previousPen);
    return drawn;
}

std::vector<std::string> PolygonPlotHeading(const std::string& title, const std::string& subtitle,
                                            std::optional<double> area, const PermissibleVoltage& limit,
                                            double vmax) {
    std::vector<std::string> lines = {common::CFormat("Equi-%s Plot %s", title.c_str(), subtitle.c_str())};
    if (area) {
        // An area needs the length factor twice: 100 square metres are about 1076.4 square feet.
        const double squareFeet = *area * kFeetPerMetre * kFeetPerMetre;
        lines.push_back(g_EnglishUnits ? common::CFormat("Enclosed Area: %.1f  sq-feet", squareFeet)
                                       : common::CFormat("Enclosed Area: %.1f  sq-meters", *area));
    }
    std::string last = common::CFormat("Vperm = %.1f V", limit.volts);
    if (limit.nativeSoil)
        last += " (Native Soil)";
    last += ", Vmax(+) = " + FormatValueWithUnit(vmax, "V");
    // The margin is relative to the maximum: a limit of 600 V over 500 V gives 20.00%, and one of
    // 400 V gives -20.00%. A maximum of 0 would divide by zero, so the margin is then left out.
    if (vmax > 0.0)
        last += common::CFormat(", Margin: %.2f%%", 100.0 * (limit.volts - vmax) / vmax);
    lines.push_back(last);
    return lines;
}
