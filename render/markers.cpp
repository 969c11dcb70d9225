#include "render/markers.h"

#include <algorithm>
#include <initializer_list>

#include "platform/api/dc.h"
#include "render/dcobjects.h"
#include "render/markerrules.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

using render::Nearest;
using render::PlusHalf;
using render::Trunc;

namespace {

platform::IntRect Box(int ix, int iy, int h) {
    return {ix - h, iy - h, ix + h + 1, iy + h + 1};
}

/// Strokes through the marker's centre, one along each direction (unit steps in x and y), each
/// drawn through its end pixel (a line leaves out its last pixel).
void DrawStrokeMarker(platform::Dc& dc, const ViewTransform& view, double x, double y, int n,
                      std::initializer_list<platform::IntPoint> directions) {
    if (!render::InsideClip(view, x, y))
        return;
    const int ix = Nearest(x);
    const int iy = Nearest(y);
    const int h = render::ScaledHalfSize(view, n);
    for (const platform::IntPoint d : directions) {
        dc.MoveTo(ix - h * d.x, iy - h * d.y);
        dc.LineTo(ix + (h + 1) * d.x, iy + (h + 1) * d.y);
    }
}

}  // namespace

void DrawSquareMarker(platform::Dc& dc, const ViewTransform& view, double x, double y, int n) {
    if (!render::InsideClip(view, x, y))
        return;
    dc.Rectangle(Box(PlusHalf(x), PlusHalf(y), render::ScaledHalfSize(view, n)));
}

void DrawCircleMarker(platform::Dc& dc, const ViewTransform& view, double x, double y, double r) {
    if (!render::InsideClip(view, x, y))
        return;
    dc.Ellipse(Box(Nearest(x), Nearest(y), Trunc(r * view.dPixelFactor + 0.5)));
}

void DrawCrossMarker(platform::Dc& dc, const ViewTransform& view, double x, double y, int n) {
    DrawStrokeMarker(dc, view, x, y, n, {{1, 0}, {0, 1}});
}

void DrawXMarker(platform::Dc& dc, const ViewTransform& view, double x, double y, int n) {
    DrawStrokeMarker(dc, view, x, y, n, {{1, 1}, {-1, 1}});
}

void DrawHandleLarge(platform::Dc& dc, const ViewTransform& view, int ix, int iy) {
    dc.Rectangle(Box(ix, iy, render::ScaledHalfSize(view, 5)));
}

void DrawHandleSmall(platform::Dc& dc, const ViewTransform& view, int ix, int iy) {
    dc.Rectangle(Box(ix, iy, render::ScaledHalfSize(view, 3)));
}

void DrawCircleHandle(platform::Dc& dc, const ViewTransform& view, int ix, int iy) {
    dc.Ellipse(Box(ix, iy, render::ScaledHalfSize(view, 5)));
}

void DrawScaledHandle(platform::Dc& dc, const ViewTransform& view, int ix, int iy) {
    const int k = std::min(3, Trunc(4.0 * view.dGlyphFactor * view.dScale + 1.0));
    dc.Rectangle(Box(ix, iy, Trunc(k * view.dPixelFactor)));
}

void DrawRectOutline(platform::Dc& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x1, y2);
    dc.LineTo(x2, y2);
    dc.LineTo(x2, y1);
    dc.LineTo(x1, y1);
}

void DrawRectOutlinePts(platform::Dc& dc, platform::IntPoint p1, platform::IntPoint p2) {
    DrawRectOutline(dc, p1.x, p1.y, p2.x, p2.y);
}

void DrawSquareOutline(platform::Dc& dc, int x, int y) {
    DrawRectOutline(dc, x - 4, y - 4, x + 4, y + 4);
}

void DrawSmallSquareOutline(platform::Dc& dc, int x, int y) {
    DrawRectOutline(dc, x - 2, y - 2, x + 2, y + 2);
}

void DrawCircleInt(platform::Dc& dc, platform::IntPoint p, int r) {
    dc.Ellipse({p.x - r, p.y - r, p.x + r, p.y + r});
}

void DrawHollowCircle(platform::Dc& dc, platform::IntPoint p, int r, platform::Color color) {
    render::ScopedPen pen(dc, render::SolidPen(color));
    dc.SelectBrush(render::HollowBrush());
    DrawCircleInt(dc, p, r);
}

void DrawCircleAt(platform::Dc& dc, double x, double y, double r) {
    dc.Ellipse({Trunc(x - r + 0.5), Trunc(y - r + 0.5), Trunc(x + r + 1.5), Trunc(y + r + 1.5)});
}
