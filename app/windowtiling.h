#pragma once

#include <vector>

#include "platform/api/geometrytypes.h"

/// The tiles of `count` windows over an area `width` x `height` pixels, in the order the windows
/// take them. The windows form about the square root of `count` groups: with `rowsFirst` the
/// groups are columns whose windows lie one under the other (Tile: one or two windows lie as full
/// rows), otherwise rows of windows side by side. A group with one window more than the others
/// comes last. Tiles touch and fill the area; empty for a count below 1 or an empty area.
std::vector<platform::IntRect> TileRectangles(int count, int width, int height, bool rowsFirst);
