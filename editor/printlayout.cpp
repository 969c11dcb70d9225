/*
 * Derives the projections for paper and for an enlarged bitmap from the window's own. Each starts
 * as a full copy of the screen's transform, so what is not overwritten carries over, and each
 * calls SetClipRect last, once rcClient has its final value.
 */
#include "editor/printlayout.h"

#include <algorithm>

#include "platform/api/dc.h"

namespace editor {

int PrintedPenWidth(int pixelsPerInch) {
    constexpr double kLineMm = 0.15;
    constexpr double kMmPerInch = 25.4;
    // At 600 pixels per inch this is 3.54 + 0.5, cut to 4 pixels; at 72 it is cut to 0 and raised
    // to 1.
    return std::max(1, static_cast<int>(pixelsPerInch * kLineMm / kMmPerInch + 0.5));
}

std::optional<ViewTransform> PrintProjection(const ViewTransform& screen, const platform::DeviceCaps& caps,
                                             bool drawingFrame) {
    const platform::IntRect& s = screen.rcClient;
    const int w = s.right - s.left;
    const int h = s.bottom - s.top;
    if (w < 1 || h < 1)
        return std::nullopt;
    ViewTransform print = screen;
    const int mx = static_cast<int>(caps.logPixelsX * 0.3);
    const int my = static_cast<int>(caps.logPixelsY * 0.3);
    print.rcClient = {mx, my, caps.horzRes - mx, caps.vertRes - my};
    platform::IntRect t = print.rcClient;
    if (drawingFrame) {
        const int ix = static_cast<int>(caps.logPixelsX * 0.25 + 0.5);
        const int iy = static_cast<int>(caps.logPixelsY * 0.25 + 0.5);
        t = {t.left + ix, t.top + iy, t.right - ix, t.bottom - iy};
    }
    // The smaller ratio keeps the proportions: a 1000 x 500 window in a 4000 x 3000 area gives
    // min(4, 6) = 4.
    const double k =
        std::min(static_cast<double>(t.right - t.left) / w, static_cast<double>(t.bottom - t.top) / h);
    print.iOutputFlag = 1;
    print.dPixelFactor = k;
    // The origin keeps its scaled distance from the centre: 100 in a window 0 to 1000, with k = 4
    // and an area 0 to 4000, becomes (100 - 500) * 4 + 2000 = 400.
    print.dOriginX = (screen.dOriginX - (s.left + s.right) / 2) * k + (t.left + t.right) / 2;
    print.dOriginY = (screen.dOriginY - (s.top + s.bottom) / 2) * k + (t.top + t.bottom) / 2;
    print.dScale = screen.dScale * k;
    print.iPenWidth = PrintedPenWidth(caps.logPixelsX);
    print.SetClipRect();
    return print;
}

ViewTransform CopyProjection(const ViewTransform& screen, int n) {
    ViewTransform copy = screen;
    copy.iPenWidth = n;
    copy.dPixelFactor = n;
    copy.dScale = screen.dScale * n;
    const platform::IntRect& s = screen.rcClient;
    copy.dOriginX = screen.dOriginX * n - s.left;
    copy.dOriginY = screen.dOriginY * n - s.top;
    // The left edge is subtracted unscaled: left -2, right 802 and n = 3 give a width of 2408.
    copy.rcClient = {0, 0, s.right * n - s.left, s.bottom * n - s.top};
    copy.SetClipRect();
    return copy;
}

}  // namespace editor
