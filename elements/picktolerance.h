#pragma once

#include <cstdlib>

#include "geometry/segmentgeometry.h"
#include "platform/api/geometrytypes.h"

/// How far, in screen pixels, a click may lie from an element's drawn line, outline, handle or
/// vertex and still pick it. Every element's HitTest measures with it; a symbol drawn larger than
/// it (a rod's rings, a connector's square) is picked anywhere on the symbol as well.
inline constexpr int kPickTolerancePixels = 8;

/// A click reaches a drawn point (a vertex, a handle) when it lies less than `reach` pixels from
/// it in x and in y.
inline bool ReachesPoint(int screenX, int screenY, const platform::IntPoint& point,
                         int reach = kPickTolerancePixels) {
    return std::abs(point.x - screenX) < reach && std::abs(point.y - screenY) < reach;
}

/// A click reaches a drawn piece of line when it lies less than `reach` pixels from it.
inline bool ReachesPiece(int screenX, int screenY, const platform::IntPoint& a, const platform::IntPoint& b,
                         int reach = kPickTolerancePixels) {
    return PointSegmentDistance2D(screenX, screenY, a.x, a.y, b.x, b.y) < reach;
}
