#pragma once

#include "platform/api/geometrytypes.h"

/// Colours of the four glyph label positions, RGB(0, 0, 192) each until the application defaults
/// set them.
extern platform::Color g_GlyphLabelColors[4];
