#pragma once

#include <array>
#include <string>

#include "common/appglobals.h"
#include "platform/api/geometrytypes.h"

// Defaults of new ground elements, their transfer formats and the colours of their drawing.

extern std::string g_DefaultNodeName;           ///< "MAIN-GND"
extern std::string g_DefaultSdaName;            ///< "MAIN-SDA"
extern std::string g_DefaultConductorMaterial;  ///< "COPPER"
extern std::string g_DefaultConductorSize;      ///< "4/0"
extern std::string g_EditorConductorSize;       ///< "1/0"
extern std::string g_EditorConductorMaterial;   ///< "COPPER"
/// Burial depth of new elements in feet (1.5).
extern double g_DefaultBurialDepth;

/// The element transfer formats, in index order; the platform's clipboard addresses a format by
/// its name, so the names are the identifiers (index 1 is the editor's element format).
extern std::array<std::string, 4> g_ClipboardFormats;

/// Eight colours of the element highlight drawing, set by SetColorPreset.
extern std::array<platform::Color, 8> g_ColorPreset;
inline auto& g_HighlightColors = g_ColorPreset;
/// Colours of the element glyphs (four times RGB(0, 0, 192)).
extern std::array<platform::Color, 4> g_GlyphColors;
inline auto& g_GlyphLabelColors = g_GlyphColors;
extern int g_GlyphScopeFlag;
inline auto& g_SymbolFactor = g_SymbolScale;

/// 0 all black, 1 the eight highlight colours, 2 all white; other numbers change nothing.
void SetColorPreset(int preset);

/// Every default above back to its start-up value, with colour preset 1.
void ResetElementDefaults();
