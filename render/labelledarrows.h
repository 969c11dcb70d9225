#pragma once

#include <string_view>

#include "platform/api/geometrytypes.h"

namespace platform {
class Dc;
}

// Arrows from (x0, y0) to (x1, y1) with a head of length int(0.15·size + 1) and a label at the tip,
// in the current pen, brush and text colour.

/// Label in the current font centred half its diagonal beyond the tip; nothing for coincident ends.
void DrawArrowWithEndLabel(platform::Dc& dc, int x0, int y0, int x1, int y1, double size,
                           std::string_view label);
/// A horizontal leader to the right of the tip with the label (Swiss, height h) at its end; an empty
/// label draws the plain arrow. Nothing for ends less than a pixel apart.
void DrawArrowLeaderLabel(platform::Dc& dc, int x0, int y0, int x1, int y1, double size,
                          std::string_view label, int h);
/// The label continuing beyond the tip along the arrow.
void DrawArrowAlongLabel(platform::Dc& dc, int x0, int y0, int x1, int y1, double size,
                         std::string_view label, int h);
/// The label across the arrow just beyond the tip.
void DrawArrowAcrossLabel(platform::Dc& dc, int x0, int y0, int x1, int y1, double size,
                          std::string_view label, int h);

/// Dimension line between p1 and p2 with the value (fine number format) and unit in dark green,
/// reading left to right; h sets the text height (at least 16) and the head length 1.5h. The black
/// stock pen and brush stay selected. Coincident points have no direction: nothing is drawn.
void DrawLinearDimension(platform::Dc& dc, platform::IntPoint p1, platform::IntPoint p2, int h, double value,
                         std::string_view unit);
/// Dotted line in the colour with the text (Times, height h) in its middle when it fits.
void DrawLabeledDottedLine(platform::Dc& dc, platform::IntPoint p1, platform::IntPoint p2,
                           std::string_view text, int h, platform::Color color);
