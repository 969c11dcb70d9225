#pragma once

#include <string>

#include "platform/api/geometrytypes.h"
#include "platform/api/image.h"

class CxDialog;

namespace forms::ui {

/// A form's picture, or why there is none.
struct FormImage {
    platform::Image image;
    /// Empty when the picture was drawn; otherwise what stops it, to follow the form's name
    /// ("has no visible items").
    std::string problem;
};

/// Paints a loaded form off screen as its copy looks (background filled, controls drawn as
/// pictures) into a picture `width` pixels wide (32 to platform::kMaxDevicePixels), the height following
/// the form's proportions.
/// Needs no window. No picture when the form has no visible items, or when its proportions would
/// make it taller than platform::kMaxDevicePixels pixels at that width.
FormImage RenderFormImage(CxDialog& form, int width);

}  // namespace forms::ui
