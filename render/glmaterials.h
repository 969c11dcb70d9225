#pragma once

#include <cstdint>

/// COLORREF of the last opaque material SetGlMaterial applied; -1 when none is cached. One value
/// for the process, shared by every renderer (user-interface thread only).
extern int g_LastGlMaterialColor;

/// Opaque lit material of colour c for the front faces; does nothing when c is the cached colour.
/// Returns the former cached value, so that a caller can restore it.
int SetGlMaterial(int c);
/// Lit material of colour c and opacity a for both faces, blended; a above 0.99 counts as opaque.
/// Always clears the cache first.
void SetGlTranslucentMaterial(int c, double a);
/// Switches lighting off and sets the current colour to c.
void SetGlUnlitColor(int c);

/// COLORREF passed as the int the material cache holds.
inline int ColorRefArg(std::uint32_t c) {
    return static_cast<int>(c & 0xFFFFFFu);
}
