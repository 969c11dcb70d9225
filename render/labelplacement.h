#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/api/geometrytypes.h"

namespace platform {
class Dc;
}
struct ViewTransform;

/// The labels placed during one paint pass of a view, rectangles and texts in step. The painter
/// makes one for each pass (or the view keeps one and resets it when it starts drawing the model),
/// so that views and passes never move their labels around each other's.
class LabelLayout {
public:
    /// Writes a w × h label at (x, y) in the current font, moved down below each earlier label that
    /// it overlaps (one pass in placement order), and records it. A text already placed is not
    /// written again; a point farther than 1000 pixels from the clip rectangle writes nothing.
    void DrawPlacedLabel(platform::Dc& dc, const ViewTransform& view, double x, double y, int w, int h,
                         std::string_view text);
    /// Forgets every placed label.
    void Reset();

    const std::vector<platform::IntRect>& Rects() const { return m_rects; }
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    std::vector<platform::IntRect> m_rects;
    std::vector<std::string> m_texts;
};
