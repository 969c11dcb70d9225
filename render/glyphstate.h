#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/api/geometrytypes.h"

namespace platform {
class Dc;
}

/// A vector glyph: a view of its signed 16-bit words (word 0 the word count, words 1-4 the box, then
/// the records). An empty view is the null glyph. Every reader stays inside the view, whatever the
/// words claim.
using VectorGlyph = std::span<const std::int16_t>;

/// 1.0 draws small glyphs as a dot, 0.0 always draws them in full (see SetGlyphDetail).
extern double g_GlyphDetail;

namespace render {

/// The drawing state that the glyph routines share within one paint pass: the painter makes one and
/// hands it to every glyph call of the pass, so that passes of different views (or a print beside
/// the screen) never see each other's orientation, override colour or pins. Orientation and the
/// override colour persist until changed; every drawing entry point sets highlight, colour mode,
/// scale pair, origin and pin count afresh.
struct GlyphDrawState {
    int colorMode = 1;   ///< 1 the glyph's own colours, 0 greys
    int highlight = 1;   ///< green outlines, no fills, no texts
    int overrideOn = 0;  ///< pens and texts in overrideColor, fills in overrideFill
    platform::Color overrideColor = platform::Rgb(198, 0, 0);
    platform::Color overrideFill = platform::Rgb(225, 127, 127);
    int mirrorX = 0;
    int mirrorY = 0;
    int quarterTurns = 0;  ///< 0-3 counter-clockwise; other values count as 0
    double originX = 0.0;  ///< screen point of the glyph's (0, 0), already plus 0.5
    double originY = 0.0;
    double scaleH = 0.0;   ///< s·cos θ
    double scaleJ = 0.0;   ///< s·sin θ
    double scale = 0.0;    ///< the glyph scale s
    double lineSin = 0.0;  ///< direction of the last on-line drawing
    double lineCos = 0.0;
    double boxYMax = 0.0;  ///< header words 4 and 2 of the last glyph drawn on a line
    double boxYMin = 0.0;
    int pinCount = 0;
    platform::IntPoint pins[2]{};
    int gradient = 1;  ///< 0 fills gradient records flat while printing
};

/// Glyph units to a screen point through the state's mirroring, quarter turns, origin and scale pair
/// (truncated toward zero).
platform::IntPoint GlyphToScreen(const GlyphDrawState& state, double u, double v);
/// The same without mirroring and turns.
platform::IntPoint GlyphToScreenPlain(const GlyphDrawState& state, double u, double v);
/// Mirroring and quarter turns only (glyph units).
void OrientGlyphPoint(const GlyphDrawState& state, double& u, double& v);

/// Writes a glyph text centred on its anchor: font by index (0 swiss, 1 roman, 2 modern, 3 script,
/// above 3 the face "SYMBOL"), transparent background; the previous font is restored.
void DrawGlyphText(platform::Dc& dc, platform::IntPoint anchor, int fontIndex, int height, int weight,
                   bool italic, platform::Color color, int escapement, std::string_view text);

}  // namespace render
