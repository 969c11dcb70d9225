#pragma once

#include <string>

#include "platform/api/image.h"

class M139View;

namespace editor {

/// The drawing as the window shows it, as an SVG document whose size in millimetres is the
/// window's size on a display of `pixelsPerInch`.
std::string DrawingSvg(M139View& view, int width, int height, int pixelsPerInch);

/// The drawing at `n` times the window's resolution: n (W + 2) + 2 pixels wide for a window W
/// wide, every pixel size n times larger. Empty when such a picture cannot be made.
platform::Image DrawingBitmap(M139View& view, int n);

/// Copy Drawing: a vector picture with `clipboardType` 0, else a bitmap at that many times the
/// window's resolution, put on the clipboard; says so when the picture cannot be made. True when
/// copied.
bool CopyDrawing(M139View& view, int clipboardType, int width, int height, int pixelsPerInch);

}  // namespace editor
