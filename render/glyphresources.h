#pragma once

#include "render/glyphstate.h"

namespace render {

/// The glyphs built into the program: 512 (a resistor with two pins) and 516 (an earth sign);
/// the null glyph for any other number.
VectorGlyph BuiltInGlyph(int number);

}  // namespace render
