#include "render/glyphstate.h"

#include <cmath>

#include "platform/api/dc.h"
#include "render/dcobjects.h"
#include "render/pixelrounding.h"

double g_GlyphDetail = 1.0;

namespace render {

void OrientGlyphPoint(const GlyphDrawState& state, double& u, double& v) {
    if (state.mirrorX)
        u = -u;
    if (state.mirrorY)
        v = -v;
    const double pu = u;
    const double pv = v;
    switch (state.quarterTurns) {
        case 1:
            u = -pv;
            v = pu;
            break;
        case 2:
            u = -pu;
            v = -pv;
            break;
        case 3:
            u = pv;
            v = -pu;
            break;
        default:
            break;
    }
}

platform::IntPoint GlyphToScreenPlain(const GlyphDrawState& state, double u, double v) {
    return {Trunc(state.originX + state.scaleH * u - state.scaleJ * v),
            Trunc(state.originY - state.scaleJ * u - state.scaleH * v)};
}

platform::IntPoint GlyphToScreen(const GlyphDrawState& state, double u, double v) {
    OrientGlyphPoint(state, u, v);
    return GlyphToScreenPlain(state, u, v);
}

void DrawGlyphText(platform::Dc& dc, platform::IntPoint anchor, int fontIndex, int height, int weight,
                   bool italic, platform::Color color, int escapement, std::string_view text) {
    platform::Font font;
    font.face.clear();
    // Fonts 0 to 3 name a family, higher ones the symbol face.
    constexpr platform::FontFamily kFamilies[] = {platform::FontFamily::Swiss, platform::FontFamily::Roman,
                                                  platform::FontFamily::Modern, platform::FontFamily::Script};
    if (fontIndex >= 0 && fontIndex < 4)
        font.family = kFamilies[fontIndex];
    else if (fontIndex > 3)
        font.face = "SYMBOL";
    font.height = height;
    font.weight = weight;
    font.italic = italic;
    font.escapement = escapement;
    ScopedFont selected(dc, font);
    dc.SetTextColor(color);
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    const platform::IntSize ext = dc.GetTextExtent(text);
    const double alpha = escapement * 0.00174532925199;
    const double sa = std::sin(alpha);
    const double ca = std::cos(alpha);
    dc.TextOut(Trunc(anchor.x - (ext.cy * sa + ext.cx * ca) * 0.5),
               Trunc(anchor.y + (ext.cx * sa - ext.cy * ca) * 0.5), text);
}

}  // namespace render
