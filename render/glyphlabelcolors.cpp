/*
 * Defines the changeable text colours that label drawing picks by position.
 */
#include "render/glyphlabelcolors.h"

platform::Color g_GlyphLabelColors[4] = {platform::Rgb(0, 0, 192), platform::Rgb(0, 0, 192),
                                         platform::Rgb(0, 0, 192), platform::Rgb(0, 0, 192)};
