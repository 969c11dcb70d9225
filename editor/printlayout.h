#pragma once

#include <optional>

#include "render/viewtransform.h"

namespace platform {
struct DeviceCaps;
}

namespace editor {

/// The printed line width: 0.15 mm at the printer's resolution, at least one pixel.
int PrintedPenWidth(int pixelsPerInch);

/// The printer's projection: the window's picture scaled as a whole into the page inside margins of
/// 0.3 inch (and 0.25 inch more with the drawing frame) and centred there. Empty when the window
/// has no client area.
std::optional<ViewTransform> PrintProjection(const ViewTransform& screen, const platform::DeviceCaps& caps,
                                             bool drawingFrame);

/// The projection of a bitmap copy at `n` times the window's resolution, shifted so that the
/// projection's client rectangle (which reaches 2 pixels beyond the window) starts at (0, 0): every
/// pixel size n times larger. Its client rectangle is the bitmap's size.
ViewTransform CopyProjection(const ViewTransform& screen, int n);

}  // namespace editor
