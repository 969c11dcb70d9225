#pragma once

#include "platform/api/dc.h"

namespace render {

/// Selects a pen, brush or font for the scope and reselects the one it replaced on leaving, as
/// every primitive that makes its own does.
template <class Object, Object (platform::Dc::*Select)(const Object&)>
class ScopedObject {
public:
    ScopedObject(platform::Dc& dc, const Object& object) : m_dc(dc), m_old((dc.*Select)(object)) {}
    ~ScopedObject() { (m_dc.*Select)(m_old); }
    ScopedObject(const ScopedObject&) = delete;
    ScopedObject& operator=(const ScopedObject&) = delete;

private:
    platform::Dc& m_dc;
    Object m_old;
};

using ScopedPen = ScopedObject<platform::Pen, &platform::Dc::SelectPen>;
using ScopedBrush = ScopedObject<platform::Brush, &platform::Dc::SelectBrush>;
using ScopedFont = ScopedObject<platform::Font, &platform::Dc::SelectFont>;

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
