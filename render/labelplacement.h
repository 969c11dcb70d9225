#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/api/geometrytypes.h"

namespace platform {
class Dc;
}
struct ViewTransform;

/// Labels placed since the last ResetLabelLayout, rectangles and texts in step (UI thread only).
extern std::vector<platform::IntRect> g_PlacedLabelRects;
extern std::vector<std::string> g_PlacedLabelTexts;

/// Forgets every placed label; the editor calls it whenever it starts drawing the model.
void ResetLabelLayout();

/// Writes a w × h label at (x, y) in the current font, moved down below each earlier label that it
/// overlaps (one pass in placement order), and records it. A text already placed is not written
/// again; a point farther than 1000 pixels from the clip rectangle writes nothing.
void DrawPlacedLabel(platform::Dc& dc, const ViewTransform& view, double x, double y, int w, int h,
                     std::string_view text);
