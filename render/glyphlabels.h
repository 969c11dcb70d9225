#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/api/geometrytypes.h"
#include "render/glyphstate.h"

namespace platform {
class Dc;
}
struct ViewTransform;

/// Lines from (x1, y1) and (x2, y2) to the two pins of the glyph just drawn, shifted by (dx, dy),
/// in the current pen; then clears the override colour. Coinciding points do nothing at all.
void ConnectGlyphPins(render::GlyphDrawState& state, platform::Dc& dc, int x1, int y1, int x2, int y2, int dx,
                      int dy);
/// Caption in black Arial at the glyph origin shifted right by dx.
void DrawGlyphCaption(const render::GlyphDrawState& state, platform::Dc& dc, std::string_view text,
                      const ViewTransform& view, int dx);
/// Label in black Arial centred above the glyph last drawn on a line, turned with it.
void DrawGlyphLabel(const render::GlyphDrawState& state, platform::Dc& dc, std::string_view text,
                    const ViewTransform& view);
/// Up to four label lines (empty ones skipped) in the label colours, beside the first pin (side 1,
/// ending before it) or the second pin (side 2, starting after it); other sides draw nothing.
void DrawGlyphPinLabels(const render::GlyphDrawState& state, platform::Dc& dc,
                        const std::array<std::string, 4>& labels, int x1, int y1, int x2, int y2,
                        const ViewTransform& view, int side);
/// Up to four label lines inside the segment near its second end, always reading left to right.
void DrawConnectionLabels(platform::Dc& dc, const std::array<std::string, 4>& labels, int x1, int y1, int x2,
                          int y2, const ViewTransform& view);
/// A text record laid out like glyph type 6 whose word 14 picks its string from strings[0 .. count).
/// Returns 0 for a record shorter than 15 words, else 1 (also when skipped: highlight, an index out of
/// range).
int DrawGlyphIndexedText(const render::GlyphDrawState& state, platform::Dc& dc, VectorGlyph record,
                         const ViewTransform& view, int count, std::span<const std::string> strings);
/// A pin record as a small green dot; 0 for a record shorter than 7 words.
int DrawGlyphPin(const render::GlyphDrawState& state, platform::Dc& dc, VectorGlyph record);

/// 1 dark blue, 2 dark red, 3 black, others light grey.
platform::Color GlyphColourByIndex(int index);
/// Colour of a level: black below 200, then blue, cyan, magenta, and red from 650 on.
platform::Color ColourByLevel(double level);
/// Linear interpolation of y at x between (x1, y1) and (x2, y2), rounded half away from zero; the
/// mean of y1 and y2 when x1 and x2 are within half a unit.
int InterpolateInt(int x, int y1, int x1, int y2, int x2);
