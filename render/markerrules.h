#pragma once

#include "render/pixelrounding.h"
#include "render/viewtransform.h"

namespace render {

/// The inside test of the markers and symbols: the anchor within the clip rectangle, bounds included.
inline bool InsideClip(const ViewTransform& view, double x, double y) {
    return view.dClipLeft <= x && x <= view.dClipRight && view.dClipTop <= y && y <= view.dClipBottom;
}

/// A half-size in pixels times the view's pixel factor, truncated.
inline int ScaledHalfSize(const ViewTransform& view, int n) {
    return Trunc(n * view.dPixelFactor);
}

}  // namespace render
