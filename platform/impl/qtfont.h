#pragma once

#include "platform/api/dc.h"

class QFont;
class QPaintDevice;

namespace platform {

/// The Qt font for a GDI logical font: Windows faces map to their metric-compatible Liberation
/// faces; a negative height is the character (em) height in device pixels, a positive one the cell
/// height, 0 the default; the width, when positive, is the average character width. Kerning is off
/// so that advances add up as in GDI. Escapement is left to the caller (a rotation of the painter).
QFont MakeQFont(const Font& font, const QPaintDevice* device);

/// The face name Qt should look for in place of a Windows face name.
const char* SubstituteFace(const std::string& face);

}  // namespace platform
