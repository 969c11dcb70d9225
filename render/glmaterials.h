#pragma once

#include <cstdint>

/// The material state of one GL context as far as its drawing set it: the colour of the last opaque
/// material, so that asking for the same colour again issues no GL call. Every context keeps its
/// own material state, so every renderer (one per context) owns one cache; sharing one between
/// contexts would skip a colour that only the other context holds. User-interface thread only.
class GlMaterialCache {
public:
    /// Opaque lit material of colour c for the front faces in the current context; does nothing
    /// when c is the cached colour. Returns the former cached value, so that a caller can restore it.
    int SetMaterial(int c);
    /// Lit material of colour c and opacity a for both faces, blended; a above 0.99 counts as opaque.
    /// Always clears the cache first.
    void SetTranslucentMaterial(int c, double a);
    /// Forgets the cached colour, for a context whose material someone else changed.
    void Forget() { m_lastColor = -1; }
    /// COLORREF of the cached opaque material; -1 when none is cached.
    int CachedColor() const { return m_lastColor; }

private:
    int m_lastColor = -1;
};

/// Switches lighting off and sets the current colour to c.
void SetGlUnlitColor(int c);

/// COLORREF passed as the int the material cache holds.
inline int ColorRefArg(std::uint32_t c) {
    return static_cast<int>(c & 0xFFFFFFu);
}
