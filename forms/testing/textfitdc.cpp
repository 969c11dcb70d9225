/*
 * Follows the drawing state that decides where a text lands (font, alignment, clip) while passing
 * the calls on to the inner context. Each setter keeps its own copy first and then forwards.
 * TextOut combines these copies with the inner context's measurements into one record for each
 * non-empty text. The copies are right only while font, alignment and clip are changed through
 * this wrapper, not on the inner context directly.
 */
#include "forms/testing/textfitdc.h"

#include <algorithm>

namespace forms::testing {

platform::Font TextFitDc::SelectFont(const platform::Font& font) {
    m_font = font;
    return m_inner.SelectFont(font);
}

unsigned TextFitDc::SetTextAlign(unsigned flags) {
    m_align = flags;
    return m_inner.SetTextAlign(flags);
}

void TextFitDc::SetClipRect(std::optional<platform::IntRect> rect) {
    m_clip = rect;
    m_inner.SetClipRect(rect);
}

namespace {

// Needs at least one point, since the first one seeds the box; both callers check the size before
// calling.
platform::IntRect BoxOf(std::span<const platform::IntPoint> points) {
    platform::IntRect box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const auto& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

}  // namespace

void TextFitDc::SetClipPolygon(std::span<const platform::IntPoint> points) {
    // Only the bounding box of a clip polygon is followed.
    if (points.empty())
        m_clip.reset();
    else
        m_clip = BoxOf(points);
    m_inner.SetClipPolygon(points);
}

void TextFitDc::IntersectClipPolygon(std::span<const platform::IntPoint> points) {
    // Fewer than three points enclose no area, so the followed clip stays as it was, though the
    // inner context still gets the call.
    if (points.size() >= 3) {
        platform::IntRect box = BoxOf(points);
        if (m_clip)
            box = {std::max(box.left, m_clip->left), std::max(box.top, m_clip->top),
                   std::min(box.right, m_clip->right), std::min(box.bottom, m_clip->bottom)};
        m_clip = box;
    }
    m_inner.IntersectClipPolygon(points);
}

void TextFitDc::SaveClip() {
    m_savedClips.push_back(m_clip);
    m_inner.SaveClip();
}

void TextFitDc::RestoreClip() {
    // A restore without a matching save keeps the current clip here and is still forwarded.
    if (!m_savedClips.empty()) {
        m_clip = m_savedClips.back();
        m_savedClips.pop_back();
    }
    m_inner.RestoreClip();
}

void TextFitDc::TextOut(int x, int y, std::string_view text) {
    m_inner.TextOut(x, y, text);
    if (text.empty())
        return;
    const platform::IntSize size = m_inner.GetTextExtent(text);
    // The centre value serves as the mask for the horizontal bits and the baseline value for the
    // vertical ones, so they must cover the bits of kRight and kBottom.
    const unsigned horizontal = m_align & platform::TextAlign::kCenter;
    const unsigned vertical = m_align & platform::TextAlign::kBaseline;
    int left = x;
    if (horizontal == platform::TextAlign::kCenter)
        left = x - size.cx / 2;
    else if (horizontal == platform::TextAlign::kRight)
        left = x - size.cx;
    // With y = 100 on the baseline, ascent 12, height 16 and internal leading 3, top is 88 and the
    // recorded box runs from 91 to 104.
    const platform::TextMetrics metrics = m_inner.GetTextMetrics();
    int top = y;
    if (vertical == platform::TextAlign::kBaseline)
        top = y - metrics.ascent;
    else if (vertical == platform::TextAlign::kBottom)
        top = y - size.cy;
    // The top of a line's cell is the room for accents over capitals; plain letters start below it.
    m_texts.push_back({std::string(text),
                       {left, top + metrics.internalLeading, left + size.cx, top + size.cy},
                       m_clip,
                       m_font.height});
}

}  // namespace forms::testing
