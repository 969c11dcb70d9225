#pragma once

#include "platform/api/geometrytypes.h"

namespace platform {
class Dc;
}

// What the library's drawings (cable cross-sections and towers) share.

namespace library {

/// Dimension arrows and their labels: RGB(0, 150, 0).
inline constexpr platform::Color kDimensionGreen = 0x009600;
/// Titles: RGB(200, 0, 0).
inline constexpr platform::Color kTitleRed = 0x0000C8;

/// The ground surface at pixel row y0 from x = xa to xb: hatch strokes every 5 pixels, each from
/// (x + 5, y0) down to (x, y0 + 5), then the line from xa to the end of the last stroke; current pen.
void DrawHatchedGround(platform::Dc& dc, int xa, int xb, int y0);

}  // namespace library
