#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/api/geometrytypes.h"

class CxDialog;
class Electrode;
class M139Data;

// The common parameters form GRD_COMMON of several selected elements: what they share shown in its
// items, and what the user fills in read back and applied to each of them.
namespace editor {

/// Items of the common form by their positions.
namespace common_form {
inline constexpr int kLayerButton = 0;
inline constexpr int kCondNameButton = 2;
inline constexpr int kCondSizeButton = 3;
inline constexpr int kColorButton = 4;
inline constexpr int kApplyButton = 5;
/// The colour button's caption once the colour dialog gave it a colour to apply.
inline constexpr char kNewColorCaption[] = "New Color";
}  // namespace common_form

/// What the user filled in; an empty text or an absent number is not applied.
struct CommonValues {
    std::string name, group, sdaGroup, string1, string2, keyword;
    std::optional<double> valueB, valueC, gem, diameter, valueA, length, z, percent, option;
    /// Only after the colour dialog gave the colour button its caption "New Color".
    std::optional<platform::Color> colour;
    std::string condName, condSize;
};

/// Fills the form with the values the elements share (numbers within 0.001, the percentage within
/// 0.1; texts among the elements that have one) in the user's units, and sets g_EditorViews.commonLayer to
/// the shared layer or -1.
void ShowSharedValues(CxDialog& form, const std::vector<Electrode*>& elements, const M139Data& model);
/// Reads the form; nullopt after a message naming the first number field whose text is not a
/// number.
std::optional<CommonValues> ReadCommonValues(CxDialog& form);
/// Applies the values to one element in their fixed order, lengths converted from the user's units.
void ApplyCommonValues(Electrode& element, const CommonValues& values);

}  // namespace editor
