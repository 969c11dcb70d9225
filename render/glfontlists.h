#pragma once

#include <string>

struct GlyphMetricsFloat;

// OpenGL display lists of the glyphs of the Arial substitute (Liberation Sans, found through
// fontconfig), read with FreeType. The lists take the Windows-1252 code of their character
// relative to the base, and each ends by moving the pen by the glyph's advance, as the Windows
// font-list builders do. Codes with no glyph (controls, unassigned codes) get a list that draws
// nothing and does not move. The current context receives the lists.

/// Path of the font file the glyph lists are built from; empty when fontconfig finds none.
std::string GlyphFontFile();
/// Flat, filled outline glyphs one em high in the z = 0 plane with normal +z, for codes 0 to
/// count − 1 into lists base .. base + count − 1; metrics[code] receives each glyph's metrics in
/// em units. tolerance: largest chord error of curved outlines in em units (at least one design
/// unit). Returns 0, leaving metrics and lists untouched, when the font cannot be read.
int BuildOutlineGlyphLists(int base, int count, double tolerance, GlyphMetricsFloat* metrics);
/// Bitmap glyphs of pixelHeight pixels per em for codes 0 to count − 1 into lists base ..
/// base + count − 1 (glBitmap with the advance as the raster move). Returns 0 when the font
/// cannot be read.
int BuildBitmapGlyphLists(int base, int count, int pixelHeight);
