#include "render/screenint.h"

#include <cmath>

#include "render/pixelrounding.h"
#include "render/viewtransform.h"

using render::Nearest;
using render::Trunc;

platform::IntRect ClampRectToLimit(const ViewTransform& view, int left, int top, int right, int bottom) {
    const double limit = view.dCoordLimit;
    auto clamp = [limit](int v) {
        if (-limit > v)
            v = Trunc(-limit);
        if (v > limit)
            v = Trunc(limit);
        return v;
    };
    return {clamp(left), clamp(top), clamp(right), clamp(bottom)};
}

int ClipSegmentToViewInt(const ViewTransform& view, platform::IntPoint& a, platform::IntPoint& b) {
    double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    if (!ClipSegmentToView(view, x1, y1, x2, y2))
        return 0;
    a = {Trunc(x1), Trunc(y1)};
    b = {Trunc(x2), Trunc(y2)};
    return 1;
}

int IntersectLines2DInt(int x1, int x2, int& x3, int x4, int y1, int y2, int& y3, int y4) {
    double dx3 = x3;
    double dy3 = y3;
    if (!IntersectLines2D(x1, x2, dx3, x4, y1, y2, dy3, y4))
        return 0;
    x3 = Nearest(dx3);
    y3 = Nearest(dy3);
    return 1;
}

void ScreenToPlanarInt(platform::IntPoint& out, int x, int y, const ViewTransform& view) {
    if (view.dScale == 0.0 || !std::isfinite(view.dScale)) {
        out = {0, 0};
        return;
    }
    out = {Nearest((x - view.dOriginX) / view.dScale), Nearest((view.dOriginY - y) / view.dScale)};
}

void PlanarToScreenInt(platform::IntPoint& out, double u, double v, const ViewTransform& view) {
    out = {Nearest(view.dScale * u + view.dOriginX), Nearest(view.dOriginY - view.dScale * v)};
}

void PlanarIntToScreenInt(platform::IntPoint& out, int u, int v, const ViewTransform& view) {
    PlanarToScreenInt(out, u, v, view);
}
