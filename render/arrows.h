#pragma once

#include "platform/api/geometrytypes.h"

namespace platform {
class Dc;
}

/// Filled triangle with its tip at (tx, ty) and its base, two thirds of its length wide, centred on
/// (bx, by); current pen and brush.
void DrawArrowHead(platform::Dc& dc, int bx, int by, int tx, int ty);
/// Dimension-line head from the base (x1, y1) to the tip (x2, y2), 2/2.75 of its length wide; with
/// tick != 0 also a stroke across the tip. Current pen and brush.
void DrawDimensionArrow(platform::Dc& dc, double x1, double y1, double x2, double y2, int tick);
/// Line in the colour with a head of the given length at the second point. Coincident ends have no
/// direction and get no head.
void DrawArrowLine(platform::Dc& dc, int x1, int y1, int x2, int y2, int length, platform::Color color);
/// As DrawArrowLine with a head at both ends.
void DrawDoubleArrowLine(platform::Dc& dc, int x1, int y1, int x2, int y2, int length, platform::Color color);
