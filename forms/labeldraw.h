#pragma once

#include <cstdint>
#include <string>

#include "forms/formdraw.h"
#include "platform/api/dc.h"

namespace forms {

/// What a status box or text box paints: a text with '^' markup on an optional background.
struct LabelStyle {
    std::uint32_t textColour = 0;
    std::uint32_t backColour = 0xC0C0C0;
    int frameStyle = 3;
    bool fill = true;
    int alignment = 0;
    FontCodes font;
    /// The horizontal margin in units of the vertical one (1 status box, 2 text box).
    int marginFactor = 1;
};

/// Paints a label in `rect` with a font of `fontHeight` pixels and a margin of `margin` pixels.
void DrawLabel(platform::Dc& dc, const platform::IntRect& rect, const std::string& text,
               const LabelStyle& style, int fontHeight, int margin);

}  // namespace forms
