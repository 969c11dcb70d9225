#pragma once

#include "platform/api/geometrytypes.h"

struct ViewTransform;

/// Each value clamped to ± the view's coordinate limit (truncated), in argument order.
platform::IntRect ClampRectToLimit(const ViewTransform& view, int left, int top, int right, int bottom);

/// Clips the integer segment a-b to the view's clip rectangle: 1 with the clipped ends (truncated
/// toward zero), or 0 with both points unchanged when nothing is visible.
int ClipSegmentToViewInt(const ViewTransform& view, platform::IntPoint& a, platform::IntPoint& b);

/// IntersectLines2D on integer points; the new P3 is rounded half away from zero.
int IntersectLines2DInt(int x1, int x2, int& x3, int x4, int y1, int y2, int& y3, int y4);

/// Screen pixel to the planar world point in whole metres (halves away from zero). The view's
/// projection type and centre are ignored: world (0, 0) sits at the origin. A view without a
/// usable scale gives (0, 0).
void ScreenToPlanarInt(platform::IntPoint& out, int x, int y, const ViewTransform& view);
/// Planar world point to the screen pixel (halves away from zero), ignoring type and centre.
void PlanarToScreenInt(platform::IntPoint& out, double u, double v, const ViewTransform& view);
void PlanarIntToScreenInt(platform::IntPoint& out, int u, int v, const ViewTransform& view);
