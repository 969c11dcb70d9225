#include "render/labelplacement.h"

#include <algorithm>

#include "platform/api/dc.h"
#include "render/pixelrounding.h"
#include "render/textnear.h"

std::vector<platform::IntRect> g_PlacedLabelRects;
std::vector<std::string> g_PlacedLabelTexts;

void ResetLabelLayout() {
    g_PlacedLabelRects.clear();
    g_PlacedLabelTexts.clear();
}

void DrawPlacedLabel(platform::Dc& dc, const ViewTransform& view, double x, double y, int w, int h,
                     std::string_view text) {
    if (!render::NearClip(view, x, y))
        return;
    platform::IntRect cand{render::Trunc(x), render::Trunc(y), render::Trunc(x + w), render::Trunc(y + h)};
    const std::size_t count = std::min(g_PlacedLabelRects.size(), g_PlacedLabelTexts.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (g_PlacedLabelTexts[i] == text)
            return;
        const platform::IntRect& r = g_PlacedLabelRects[i];
        const bool overlap = std::max(r.left, cand.left) < std::min(r.right, cand.right) &&
                             std::max(r.top, cand.top) < std::min(r.bottom, cand.bottom);
        if (overlap) {
            const int height = cand.bottom - cand.top;
            cand.top = r.bottom;
            cand.bottom = r.bottom + height;
        }
    }
    g_PlacedLabelRects.push_back(cand);
    g_PlacedLabelTexts.emplace_back(text);
    dc.TextOut(cand.left, cand.top, text);
}
