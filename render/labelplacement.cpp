#include "render/labelplacement.h"

#include <algorithm>

#include "platform/api/dc.h"
#include "render/pixelrounding.h"
#include "render/textnear.h"

void LabelLayout::Reset() {
    m_rects.clear();
    m_texts.clear();
}

void LabelLayout::DrawPlacedLabel(platform::Dc& dc, const ViewTransform& view, double x, double y, int w,
                                  int h, std::string_view text) {
    if (!render::NearClip(view, x, y))
        return;
    platform::IntRect cand{render::Trunc(x), render::Trunc(y), render::Trunc(x + w), render::Trunc(y + h)};
    for (std::size_t i = 0; i < m_rects.size(); ++i) {
        if (m_texts[i] == text)
            return;
        const platform::IntRect& r = m_rects[i];
        const bool overlap = std::max(r.left, cand.left) < std::min(r.right, cand.right) &&
                             std::max(r.top, cand.top) < std::min(r.bottom, cand.bottom);
        if (overlap) {
            const int height = cand.bottom - cand.top;
            cand.top = r.bottom;
            cand.bottom = r.bottom + height;
        }
    }
    m_rects.push_back(cand);
    m_texts.emplace_back(text);
    dc.TextOut(cand.left, cand.top, text);
}
