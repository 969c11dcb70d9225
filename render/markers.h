#pragma once

#include "platform/api/geometrytypes.h"

namespace platform {
class Dc;
}
struct ViewTransform;

// Point markers: drawn only when the anchor lies inside the view's clip rectangle (bounds
// included), with the current pen and brush; half-sizes in pixels are scaled by the pixel factor.

/// Square of half-size n centred on the anchor taken by adding 0.5 and truncating.
void DrawSquareMarker(platform::Dc& dc, const ViewTransform& view, double x, double y, int n);
/// Circle of radius r around the nearest anchor pixel.
void DrawCircleMarker(platform::Dc& dc, const ViewTransform& view, double x, double y, double r);
/// "+" of half-size n.
void DrawCrossMarker(platform::Dc& dc, const ViewTransform& view, double x, double y, int n);
/// "x" of half-size n.
void DrawXMarker(platform::Dc& dc, const ViewTransform& view, double x, double y, int n);

// Edit handles on integer points (no inside test).
void DrawHandleLarge(platform::Dc& dc, const ViewTransform& view, int ix, int iy);
void DrawHandleSmall(platform::Dc& dc, const ViewTransform& view, int ix, int iy);
void DrawCircleHandle(platform::Dc& dc, const ViewTransform& view, int ix, int iy);
/// A handle that grows with the zoom up to half-size 3.
void DrawScaledHandle(platform::Dc& dc, const ViewTransform& view, int ix, int iy);

// Outlines and circles on integer points, with the current pen and brush.
void DrawRectOutline(platform::Dc& dc, int x1, int y1, int x2, int y2);
void DrawRectOutlinePts(platform::Dc& dc, platform::IntPoint p1, platform::IntPoint p2);
void DrawSquareOutline(platform::Dc& dc, int x, int y);
void DrawSmallSquareOutline(platform::Dc& dc, int x, int y);
void DrawCircleInt(platform::Dc& dc, platform::IntPoint p, int r);
/// Circle outline in its own pen; the hollow brush stays selected afterwards.
void DrawHollowCircle(platform::Dc& dc, platform::IntPoint p, int r, platform::Color color);
void DrawCircleAt(platform::Dc& dc, double x, double y, double r);
