#pragma once

#include "platform/api/dc.h"

namespace render {

/// Selects a pen for the scope and reselects the one it replaced on leaving, as every primitive
/// that makes its own pen does.
class ScopedPen {
public:
    ScopedPen(platform::Dc& dc, const platform::Pen& pen) : m_dc(dc), m_old(dc.SelectPen(pen)) {}
    ~ScopedPen() { m_dc.SelectPen(m_old); }
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

private:
    platform::Dc& m_dc;
    platform::Pen m_old;
};

class ScopedBrush {
public:
    ScopedBrush(platform::Dc& dc, const platform::Brush& brush) : m_dc(dc), m_old(dc.SelectBrush(brush)) {}
    ~ScopedBrush() { m_dc.SelectBrush(m_old); }
    ScopedBrush(const ScopedBrush&) = delete;
    ScopedBrush& operator=(const ScopedBrush&) = delete;

private:
    platform::Dc& m_dc;
    platform::Brush m_old;
};

class ScopedFont {
public:
    ScopedFont(platform::Dc& dc, const platform::Font& font) : m_dc(dc), m_old(dc.SelectFont(font)) {}
    ~ScopedFont() { m_dc.SelectFont(m_old); }
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    platform::Dc& m_dc;
    platform::Font m_old;
};

inline platform::Pen SolidPen(platform::Color color, int width = 0) {
    return {platform::PenStyle::Solid, width, color};
}
inline platform::Brush SolidBrush(platform::Color color) {
    return {platform::BrushStyle::Solid, color};
}
/// The hollow (null) stock brush.
inline platform::Brush HollowBrush() {
    return {platform::BrushStyle::Null, 0};
}
/// The black stock pen.
inline platform::Pen BlackPen() {
    return SolidPen(0);
}
inline platform::Pen WhitePen() {
    return SolidPen(0xFFFFFF);
}

/// A font with no face name: the family picks the face.
inline platform::Font FamilyFont(platform::FontFamily family, int height, int weight, int escapement = 0) {
    platform::Font f;
    f.face.clear();
    f.family = family;
    f.height = height;
    f.weight = weight;
    f.escapement = escapement;
    return f;
}

inline platform::Font FaceFont(const char* face, platform::FontFamily family, int height, int weight,
                               int escapement = 0) {
    platform::Font f = FamilyFont(family, height, weight, escapement);
    f.face = face;
    return f;
}

}  // namespace render
