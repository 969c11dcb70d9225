#pragma once

#include <string_view>

#include "platform/api/geometrytypes.h"

namespace platform {
class Dc;
}
struct ViewTransform;

// Texts are Windows-1252 bytes, written with the alignment the caller left in the device context;
// the positions are the reference points of that alignment.

/// Bold Arial of height max(16, h), vertically centred on y; align −1 ends the text at x, 0 centres
/// it on x, any other value starts it at x. Leaves the text colour and transparent background set.
void DrawTextAligned(platform::Dc& dc, int x, int y, int h, platform::Color color, int align,
                     std::string_view text);
/// Arial of height h centred on (x, y).
void DrawTextCentred(platform::Dc& dc, int x, int y, int h, platform::Color color, std::string_view text);
/// Times of height max(16, h) at (x, y).
void DrawTextSerif(platform::Dc& dc, int x, int y, int h, platform::Color color, std::string_view text);
/// The text in the current font, colour and background at (x, y) when the point lies within 1000
/// pixels of the view's clip rectangle.
void DrawTextAt(platform::Dc& dc, const ViewTransform& view, double x, double y, std::string_view text);
/// Sketch of a bundle of n sub-conductors (circles of radius r, c half their spacing) around (x, y)
/// with the text beside it in the current font; n other than 2-4 gives one circle.
void DrawBundleSymbol(platform::Dc& dc, double x, double y, double c, double r, int n, std::string_view text);
