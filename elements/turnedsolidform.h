#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/api/geometrytypes.h"

class CxDialog;
class Electrode;

/// The items that the forms of the turned civil solids (the cylinder, the extruded polygon) share:
/// the turn (its check, the angle boxes and the axis buttons of the three steps), the lightning
/// shielding and translucency checks, and the colour and layer buttons.
struct TurnedSolidItems {
    int turnCheck;
    std::array<int, 3> angleBoxes;
    std::array<int, 3> axisButtons;
    int shieldingCheck;
    int translucentCheck;
    int colourButton;
    int layerButton;
};

/// One run of a turned solid's form: it shows the solid's turn and look and keeps the axis letters
/// and the colour chosen while the form is open, which count only when the form takes them.
class TurnedSolidForm {
public:
    explicit TurnedSolidForm(const TurnedSolidItems& items) : m_items(items) {}

    /// The turn check, the axis of each step (`turn`: the stored angle and axis pairs), the
    /// shielding (LSA type 2) and translucency checks, the colour (its chooser titled
    /// `colourTitle`) and the layer; the turn check enables the angle boxes.
    void Show(CxDialog& form, Electrode& solid, std::span<const double> turn, bool turned, bool translucent,
              platform::Color colour, const char* colourTitle);
    /// The angle boxes take input only while the turn check is set.
    void EnableAngles(CxDialog& form) const;

    int Axis(std::size_t step) const { return m_axes[step]; }
    platform::Color Colour() const { return m_colour; }
    bool Turned(CxDialog& form) const;
    bool Translucent(CxDialog& form) const;
    /// 2 (shielding) while the shielding check is set, else 1.
    int LsaType(CxDialog& form) const;

private:
    TurnedSolidItems m_items;
    std::array<int, 3> m_axes{};
    platform::Color m_colour = 0;
};
