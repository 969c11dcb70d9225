#pragma once

#include "render/viewtransform.h"

namespace render {

/// The near test of the text primitives: within 1000 pixels of the view's clip rectangle.
inline bool NearClip(const ViewTransform& view, double x, double y) {
    return view.dClipLeft - 1000 <= x && x <= view.dClipRight + 1000 && view.dClipTop - 1000 <= y &&
           y <= view.dClipBottom + 1000;
}

}  // namespace render
