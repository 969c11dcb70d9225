#pragma once

#include "platform/api/image.h"

class CxDialog;

namespace forms::ui {

/// Paints a loaded form off screen as its copy looks (background filled, controls drawn as
/// pictures) into a picture `width` pixels wide, the height following the form's proportions.
/// Needs no window; an empty picture when the form has no visible items.
platform::Image RenderFormImage(CxDialog& form, int width);

}  // namespace forms::ui
