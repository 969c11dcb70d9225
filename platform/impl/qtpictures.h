#pragma once

#include <functional>
#include <string>

#include "platform/api/dc.h"
#include "platform/api/image.h"

namespace platform {

/// Draws through a QtDc into an SVG document of `width` x `height` device units (the vector
/// picture a copy puts on the clipboard). Returns the document's text.
std::string PaintSvg(int width, int height, const std::function<void(Dc&)>& paint);

/// Draws through a QtDc into a picture of `width` x `height` pixels first filled with `background`
/// (the bitmap a copy puts on the clipboard). Empty when the size is not positive.
Image PaintImage(int width, int height, Color background, const std::function<void(Dc&)>& paint);

}  // namespace platform
