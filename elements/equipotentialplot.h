#pragma once

#include <string>

#include "platform/api/dc.h"
#include "platform/api/geometrytypes.h"

struct VoltageGrid;

/// How a voltage map is drawn: the contour scale and legend of a plot frame.
struct EquipotentialPlotStyle {
    int scale = 0;  ///< 0 linear, 1 logarithmic (ContourScale)
    int levelCount = 10;
    int decades = 3;
    bool labels = true;
    int textHeight = 16;  ///< pixels; no heading and no legend at 5 or less
    int penWidth = 1;
    double pixelFactor = 1.0;
    bool extraContour = false;
    double extraLevel = 300.0;
    std::string quantityTitle;  ///< "Touch Voltage", ...
    double vperm = 0.0;         ///< the permissible voltage of the heading; below 0 the heading omits it
    bool nativeSoil = false;
};

/// Where the map lies on the device: the unrotated grid rectangle in pixels (left, right, top,
/// bottom; grid row 0 at the bottom), turned about its centre by the angle whose cosine and sine
/// are given, and the visible client rectangle.
struct EquipotentialPlotPlacement {
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    double cosine = 1.0, sine = 0.0;
    platform::IntRect client;
};

/// The orange of the extra contour and of the maximum's mark.
inline constexpr platform::Color kEquipotentialMarkColor = platform::Rgb(255, 150, 0);

/// Draws the grid's contour lines in the colours of the ramp, the heading, the legend of the
/// labelled levels, the optional extra contour and the maximum's cross. Nothing for an empty
/// grid; only the heading for a flat one.
void DrawEquipotentialPlot(platform::Dc& dc, const VoltageGrid& grid, const EquipotentialPlotStyle& style,
                           const EquipotentialPlotPlacement& placement);
