#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/api/geometrytypes.h"
#include "render/glyphstate.h"

namespace platform {
class Dc;
}
struct ViewTransform;

/// Connector colour of DrawVectorGlyphOnLine that keeps the current pen.
constexpr platform::Color kGlyphConnectorCurrentPen = 0xFFFFFFFF;

/// Reads a glyph file whole (little-endian words, a trailing odd byte ignored); nullopt when it
/// cannot be opened. Only the first 32767 words can ever be addressed, so no more are kept.
std::optional<std::vector<std::int16_t>> LoadVectorGlyphFile(const std::string& path);
/// One of the program's built-in glyphs (512, 516); the null glyph for any other number.
VectorGlyph LoadVectorGlyphResource(int number);

/// Draws the glyph at (x, y) in the view's scale times glyph factor; below half of g_GlyphDetail
/// pixels per unit only a small circle.
void DrawVectorGlyph(render::GlyphDrawState& state, platform::Dc& dc, VectorGlyph glyph, int x, int y,
                     const ViewTransform& view, int highlight, int colorMode);
/// The glyph centred on the segment and turned with it, with connector lines from the ends to its
/// two pins (the second in connectorColor, kGlyphConnectorCurrentPen for the current pen); a null
/// glyph draws the plain segment.
void DrawVectorGlyphOnLine(render::GlyphDrawState& state, platform::Dc& dc, VectorGlyph glyph, int x1, int y1,
                           int x2, int y2, const ViewTransform& view, int highlight, int colorMode,
                           platform::Color connectorColor);
/// The glyph centred on the segment, turned with it and scaled to the segment's horizontal extent
/// over the pin span; a null glyph draws the plain segment.
void DrawVectorGlyphBetween(render::GlyphDrawState& state, platform::Dc& dc, VectorGlyph glyph, int x1,
                            int y1, int x2, int y2);
/// The glyph at (x, y) scaled to about size pixels across.
void DrawVectorGlyphSized(render::GlyphDrawState& state, platform::Dc& dc, VectorGlyph glyph, int x, int y,
                          double size);
/// The same, with the glyph's texts (and pen widths) scaled along: a picture such as a logo that
/// keeps its lettering inside its outline at every size.
void DrawVectorGlyphSizedWhole(render::GlyphDrawState& state, platform::Dc& dc, VectorGlyph glyph, int x,
                               int y, double size);
/// The record interpreter behind the four drawings above, using the pass's drawing state.
void DrawVectorGlyphRecords(render::GlyphDrawState& state, platform::Dc& dc, VectorGlyph glyph,
                            const ViewTransform& view);

/// Nonzero draws small glyphs as a dot (g_GlyphDetail 1.0); zero always draws them in full.
void SetGlyphDetail(int flag);
/// Draws the following glyph (pens and texts) in the colour and its fills in a light tint of it.
void SetGlyphColour(render::GlyphDrawState& state, platform::Color color);
void SetGlyphOrientation(render::GlyphDrawState& state, int mirrorX, int mirrorY, int quarterTurns);
void ResetGlyphOrientation(render::GlyphDrawState& state);

int CountVectorGlyphPins(VectorGlyph glyph);
/// Largest minus smallest pin x; 1 when that is 0 or less (no pin or one pin column).
int VectorGlyphPinSpan(VectorGlyph glyph);
/// Sets the points to (0, 0), then stores each pin whose index lies in [0, size) at its index,
/// oriented but in glyph units; 0 for a null glyph or no points.
int GetVectorGlyphPins(const render::GlyphDrawState& state, VectorGlyph glyph,
                       std::span<platform::IntPoint> pins);
/// (x min, −y max, x max, −y min): the box with y downwards; 0 for a null glyph.
int GetVectorGlyphBox(VectorGlyph glyph, platform::IntRect& out);
int VectorGlyphScaledWidth(VectorGlyph glyph, const ViewTransform& view);
double VectorGlyphInnerRadius(VectorGlyph glyph, const ViewTransform& view);
/// Screen rectangles of the glyph placed at the plan point (x, y) in world units.
void VectorGlyphScreenRect(platform::IntRect& out, VectorGlyph glyph, int x, int y,
                           const ViewTransform& view);
void VectorGlyphScreenRectWide(platform::IntRect& out, VectorGlyph glyph, int x, int y,
                               const ViewTransform& view);
void VectorGlyphBoxRect(platform::IntRect& out, VectorGlyph glyph, int x, int y, const ViewTransform& view);
