#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/api/dc.h"

namespace forms {

/// Font families of the form's face codes.
enum class FontFamily { Swiss, Roman, Modern, DontCare, Script };

/// A form item's font face code: 0 "Arial" (Swiss), 1 "Times" (Roman), 2 "Courier" (Modern),
/// 3 "Symbol", 4 "Script MT Bold" (no family), any other value an empty face of the Script family.
struct FontFace {
    std::string name;
    FontFamily family;
};
FontFace FontFaceOf(int code);

/// A form item's font weight code: 0 normal (400), 1 semibold (600), 2 bold (700), others heavy (900).
int FontWeightOf(int code);

/// The edge drawn round an item for its frame style: 0 bump, 1 etched, 2 raised, 3 sunken; any
/// other value draws no edge.
std::optional<platform::EdgeStyle> EdgeStyleOf(int frameStyle);

/// Colour 0xC0C0C0 (light grey) in a record stands for the system button face.
inline constexpr std::uint32_t kLightGrey = 0xC0C0C0;

}  // namespace forms
