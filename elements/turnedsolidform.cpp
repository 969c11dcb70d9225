/*
 * Loads a turned solid's state into the checks and buttons of a dialog and reads the checks back
 * on request. The checks live in the dialog, while the axes and colour live in this object, so
 * Axis and Colour mean something only after Show.
 */
#include "elements/turnedsolidform.h"

#include "common/wholenumbers.h"
#include "elements/electrode.h"
#include "elements/elementform.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"

void TurnedSolidForm::Show(CxDialog& form, Electrode& solid, std::span<const double> turn, bool turned,
                           bool translucent, platform::Color colour, const char* colourTitle) {
    using namespace elementform;
    SetChecked(form, m_items.turnCheck, turned);
    SetChecked(form, m_items.shieldingCheck, solid.iLsaType == 2);
    SetChecked(form, m_items.translucentCheck, translucent);
    // `turn` must hold at least six values: the axes sit at indexes 1, 3 and 5, behind their
    // angles.
    for (std::size_t k = 0; k < 3; ++k)
        OfferAxisChoice(form, m_items.axisButtons[k], m_axes[k],
                        common::TruncatedWholeNumber(turn[2 * k + 1]));
    m_colour = colour;
    OfferColourChoice(form, m_items.colourButton, m_colour, colourTitle);
    ShowLayerButton(form, solid, m_items.layerButton);
    // The handler keeps `this`, so this object must outlive the clicks on the form.
    OnClick(form, m_items.turnCheck, [this](CxDialog* dialog, void*) {
        EnableAngles(*dialog);
        Repaint(*dialog);
    });
}

void TurnedSolidForm::EnableAngles(CxDialog& form) const {
    // The check is read from the dialog each time, and an item without an edit box is passed over.
    for (const int k : m_items.angleBoxes)
        if (CxEditBox* box = form.EditBox(k))
            box->Enable(Turned(form));
}

bool TurnedSolidForm::Turned(CxDialog& form) const {
    return elementform::ButtonChecked(form, m_items.turnCheck) != 0;
}

bool TurnedSolidForm::Translucent(CxDialog& form) const {
    return elementform::ButtonChecked(form, m_items.translucentCheck) != 0;
}

int TurnedSolidForm::LsaType(CxDialog& form) const {
    return elementform::ButtonChecked(form, m_items.shieldingCheck) ? 2 : 1;
}
