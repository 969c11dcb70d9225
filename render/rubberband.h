#pragma once

#include "platform/api/geometrytypes.h"

namespace platform {
class Dc;
}

/// The rectangle selection band of one editor view: its fixed corner and the corner drawn last.
/// Each view owns its band, so that a band dragged in one view never erases into another.
class RubberBand {
public:
    /// Inverting (NOTXOR) dashed rectangle between the anchor and a corner. start != 0 sets the
    /// anchor and corner to the point and draws nothing; a move erases the band drawn last and
    /// draws the one to the point; a null point only erases.
    void Draw(platform::Dc& dc, const platform::IntPoint* point, int start);

    platform::IntPoint Anchor() const { return m_anchor; }
    platform::IntPoint Corner() const { return m_corner; }

private:
    platform::IntPoint m_anchor{};
    platform::IntPoint m_corner{};
};
