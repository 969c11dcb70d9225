// The voltages command's touch-voltage map: contours of a plot frame over axes, conductors and the
// marks of the largest voltages, so that a maximum can be found on site.

#include "tools/kyr-ground-file/touchmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/cformat.h"
#include "editor/groundsystemdrawing.h"
#include "elements/plot/equipotentialplot.h"
#include "platform/api/image.h"
#include "platform/api/services.h"
#include "platform/impl/qtpictures.h"
#include "solver/ccondseg.h"
#include "solver/groundsolution.h"
#include "solver/voltagegrid.h"
#include "tools/kyr-ground-file/offscreengui.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr platform::Color kAxis = platform::Rgb(64, 64, 64);
constexpr platform::Color kConductor = platform::Rgb(40, 40, 40);
constexpr platform::Color kStepMark = platform::Rgb(0, 90, 200);

/// Metres of the file's frame to pixels of the map (y up).
struct MapFrame {
    double left, bottom, scale, xmin, ymin;
    int X(double x) const { return static_cast<int>(std::lround(left + (x - xmin) * scale)); }
    int Y(double y) const { return static_cast<int>(std::lround(bottom - (y - ymin) * scale)); }
};

platform::Font MapFont(int height, int weight = 400) {
    platform::Font font;
    font.face = "Liberation Sans";
    font.height = -height;
    font.weight = weight;
    return font;
}

void Text(platform::Dc& dc, int x, int y, unsigned align, const std::string& text) {
    dc.SetTextAlign(align);
    dc.TextOut(x, y, text);
}

/// Ticks and coordinates along the bottom and the left side of the area, whole metres a round
/// step apart, and the axis captions.
void DrawAxes(platform::Dc& dc, const MapFrame& at, double w, double h) {
    using platform::TextAlign::kCenter;
    using platform::TextAlign::kRight;
    using platform::TextAlign::kTop;
    dc.SelectPen({platform::PenStyle::Solid, 1, kAxis});
    dc.SelectFont(MapFont(13));
    dc.SetTextColor(kAxis);
    const int right = at.X(at.xmin + w), top = at.Y(at.ymin + h);
    const int step = editor::ScaleBarStep(at.scale, right - at.X(at.xmin));
    const auto ticks = [step](double from, double to) {
        std::vector<double> values;
        for (double v = std::ceil(from / step) * step; v <= to + 1e-9; v += step)
            values.push_back(v);
        return values;
    };
    for (const double x : ticks(at.xmin, at.xmin + w)) {
        dc.MoveTo(at.X(x), static_cast<int>(at.bottom));
        dc.LineTo(at.X(x), static_cast<int>(at.bottom) + 6);
        Text(dc, at.X(x), static_cast<int>(at.bottom) + 8, kCenter | kTop, common::CFormat("%g", x));
    }
    for (const double y : ticks(at.ymin, at.ymin + h)) {
        dc.MoveTo(static_cast<int>(at.left), at.Y(y));
        dc.LineTo(static_cast<int>(at.left) - 6, at.Y(y));
        Text(dc, static_cast<int>(at.left) - 9, at.Y(y) - 7, kRight | kTop, common::CFormat("%g", y));
    }
    Text(dc, (at.X(at.xmin) + right) / 2, static_cast<int>(at.bottom) + 26, kCenter | kTop, "x (m)");
    Text(dc, 8, (static_cast<int>(at.bottom) + top) / 2 - 7, platform::TextAlign::kLeft | kTop, "y (m)");
    dc.SetTextAlign(platform::TextAlign::kLeft | kTop);
}

/// The buried conductors in plan: lines, and rods (whose ends meet in plan) as small rings.
void DrawConductors(platform::Dc& dc, const MapFrame& at, const GroundSolution& solution) {
    dc.SelectPen({platform::PenStyle::Solid, 2, kConductor});
    dc.SelectBrush({platform::BrushStyle::Null, 0});
    for (const CCondSeg& segment : solution.segments) {
        if (segment.iPlacement != CCondSeg::kBuried)
            continue;
        const int x1 = at.X(segment.ptEnd1.x), y1 = at.Y(segment.ptEnd1.y);
        const int x2 = at.X(segment.ptEnd2.x), y2 = at.Y(segment.ptEnd2.y);
        if (std::abs(x1 - x2) <= 1 && std::abs(y1 - y2) <= 1) {
            dc.Ellipse({x1 - 4, y1 - 4, x1 + 5, y1 + 5});
        } else {
            dc.MoveTo(x1, y1);
            dc.LineTo(x2, y2);
        }
    }
}

/// A ring and a cross on the step maximum (the touch maximum carries the plot's own cross).
void DrawStepMark(platform::Dc& dc, int x, int y) {
    dc.SelectPen({platform::PenStyle::Solid, 2, kStepMark});
    dc.SelectBrush({platform::BrushStyle::Null, 0});
    dc.Ellipse({x - 8, y - 8, x + 9, y + 9});
    dc.MoveTo(x - 12, y);
    dc.LineTo(x + 13, y);
    dc.MoveTo(x, y - 12);
    dc.LineTo(x, y + 13);
}

}  // namespace

bool DrawTouchMap(int argc, char** argv, const GroundSolution& solution, const VoltageGrid& touch,
                  const VoltageGrid& step, const std::string& out) {
    const OffscreenGui gui(argc, argv);
    // The area fitted below the heading, left of the legend and above the lines naming the
    // maxima, square metres square pixels.
    const double w = touch.dx * (touch.nx - 1), h = touch.dy * (touch.ny - 1);
    const double scale = std::min(700.0 / w, 540.0 / h);
    EquipotentialPlotPlacement placement;
    placement.left = 90.0;
    placement.top = 100.0;
    placement.right = placement.left + scale * w;
    placement.bottom = placement.top + scale * h;
    placement.client = {0, 0, kWidth, kHeight};
    const MapFrame at{placement.left, placement.bottom, scale, touch.xmin, touch.ymin};
    EquipotentialPlotStyle style;
    style.quantityTitle = PlotQuantityTitle(kTouchVoltage);
    style.textHeight = 18;
    style.vperm = -1.0;  // no safety limit is computed here
    const platform::Image image =
        platform::PaintImage(kWidth, kHeight, platform::Rgb(255, 255, 255), [&](platform::Dc& dc) {
            dc.SetBkMode(platform::BackgroundMode::Transparent);
            dc.SelectPen({platform::PenStyle::Solid, 2, platform::Rgb(192, 192, 192)});
            dc.SelectBrush({platform::BrushStyle::Null, 0});
            dc.Rectangle({static_cast<int>(placement.left), static_cast<int>(placement.top),
                          static_cast<int>(placement.right) + 1, static_cast<int>(placement.bottom) + 1});
            DrawAxes(dc, at, w, h);
            // Conductors on the area's edge (the default area is their extent) are drawn whole.
            constexpr int kEdge = 6;
            dc.SetClipRect(platform::IntRect{
                static_cast<int>(placement.left) - kEdge, static_cast<int>(placement.top) - kEdge,
                static_cast<int>(placement.right) + kEdge, static_cast<int>(placement.bottom) + kEdge});
            DrawConductors(dc, at, solution);
            dc.SetClipRect(std::nullopt);
            DrawEquipotentialPlot(dc, touch, style, placement);
            const double sx = step.XAt(step.imax), sy = step.YAt(step.jmax);
            DrawStepMark(dc, at.X(sx), at.Y(sy));
            dc.SelectFont(MapFont(15, 700));
            const int lines = static_cast<int>(placement.bottom) + 50;
            dc.SetTextColor(kEquipotentialMarkColor);
            Text(dc, static_cast<int>(placement.left), lines,
                 platform::TextAlign::kLeft | platform::TextAlign::kTop,
                 common::CFormat("+ Largest touch voltage %.6g V at x = %.3f m, y = %.3f m", touch.vmax,
                                 touch.XAt(touch.imax), touch.YAt(touch.jmax)));
            dc.SetTextColor(kStepMark);
            Text(dc, static_cast<int>(placement.left), lines + 22,
                 platform::TextAlign::kLeft | platform::TextAlign::kTop,
                 common::CFormat("o Largest step voltage %.6g V from x = %.3f m, y = %.3f m", step.vmax, sx,
                                 sy));
        });
    return !image.IsNull() && platform::GetImageCodec().Save(image, out);
}
