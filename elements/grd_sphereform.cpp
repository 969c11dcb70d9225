// The properties form of the sphere: name, radius, centre, mass and its moment of inertia, the
// structural group, the layer and the colour.

#include <optional>
#include <string>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/wholenumbers.h"
#include "elements/elementform.h"
#include "elements/grd_sphere.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "platform/api/colordialogs.h"
#include "platform/api/services.h"

namespace {

// Items of the form.
constexpr int kNameBox = 0;
// Edit boxes, texts and buttons are numbered separately, each kind from its own zero, so kNameBox
// and kUnitText can both be 0.
constexpr int kRadiusBox = 1;
constexpr int kCentreXBox = 2;
constexpr int kCentreYBox = 3;
constexpr int kCentreZBox = 4;
constexpr int kMassBox = 5;
constexpr int kSdaGroupBox = 6;
constexpr int kUnitText = 0;
constexpr int kFirstInertiaText = 1;
constexpr int kInertiaTexts = 3;
constexpr int kLayerButton = 2;
constexpr int kMassButton = 3;
constexpr int kColourButton = 4;

using P = GRD_Sphere::Param;

// Texts 1 to 3 get the same figure, because a solid ball has one moment of inertia about every
// axis through its centre.
void ShowInertia(CxDialog& form, double inertia) {
    for (int i = 0; i < kInertiaTexts; ++i)
        elementform::SetTextBox(form, kFirstInertiaText + i, common::CFormat("%.3f", inertia));
}

void ShowColour(CxDialog& form, platform::Color colour) {
    if (CxButton* button = form.Button(kColourButton))
        button->m_backColour = colour;
}

}  // namespace

// Shared by the Mass button and the form's apply step. Lengths are converted to feet, while the
// mass is stored as typed because its parameter is kept in the user's unit.
void GRD_Sphere::ApplyForm(CxDialog& form) {
    using namespace elementform;
    // Feet per shown unit, the inverse of the factor used when the form is filled. With metres
    // shown, FeetToShown() is 0.3048 and a typed radius of 3.048 is stored as 10 feet.
    const double f = 1.0 / FeetToShown();
    sName = EditText(form, kNameBox);
    sSdaGroup = EditText(form, kSdaGroupBox);
    auto& p = vParameters;
    p[P::kRadius] = EditNumber(form, kRadiusBox) * f;
    p[P::kCentreX] = EditNumber(form, kCentreXBox) * f;
    p[P::kCentreY] = EditNumber(form, kCentreYBox) * f;
    p[P::kCentreZ] = EditNumber(form, kCentreZBox) * f;
    p[P::kMass] = EditNumber(form, kMassBox);
    // The geometry is rebuilt last, once all parameters hold their new values.
    ParametersToGeometry();
}

int GRD_Sphere::Properties() {
    using namespace elementform;
    auto& p = vParameters;
    // The colour goes to its parameter at once, and a Cancel keeps it there.
    std::optional<platform::Color> chosenColour;
    PropertiesForm form;
    form.file = "GRD_Sphere.DFE";
    // The parameters are refreshed from the geometry first, since the boxes are filled from them,
    // and the mass properties are computed so that dInertia is current when the form shows it.
    form.begin = [this] {
        GeometryToParameters();
        ComputeMassProperties();
    };
    form.show = [&](CxDialog& f) {
        const double u = FeetToShown();
        SetTextBox(f, kUnitText, LengthUnitWord());
        SetEditText(f, kNameBox, sName);
        SetEditNumber(f, kRadiusBox, "%.3f", u * p[P::kRadius]);
        SetEditNumber(f, kCentreXBox, "%.3f", u * p[P::kCentreX]);
        SetEditNumber(f, kCentreYBox, "%.3f", u * p[P::kCentreY]);
        SetEditNumber(f, kCentreZBox, "%.3f", u * p[P::kCentreZ]);
        SetEditNumber(f, kMassBox, "%.3f", p[P::kMass]);
        f.ExpectNumber(kRadiusBox, "Radius");
        f.ExpectNumber(kCentreXBox, "Centre x");
        f.ExpectNumber(kCentreYBox, "Centre y");
        f.ExpectNumber(kCentreZBox, "Centre z");
        f.ExpectNumber(kMassBox, "Mass");
        SetEditText(f, kSdaGroupBox, sSdaGroup);
        ShowInertia(f, dInertia);
        ShowLayerButton(f, *this, kLayerButton);
        OnClick(f, kMassButton, [this](CxDialog* dialog, void*) {
            // Values that are not accepted leave the element and the shown inertia as they were.
            if (!dialog->AcceptValues())
                return;
            // The inertia depends on radius and mass, so the boxes must reach the element before
            // it is computed. This writes to the element while the form is still open.
            ApplyForm(*dialog);
            ComputeMassProperties();
            ShowInertia(*dialog, dInertia);
            Repaint(*dialog);
        });
        ShowColour(f, common::ColourValue(p[P::kColour]));
        OnClick(f, kColourButton, [&](CxDialog* dialog, void*) {
            const auto initial = common::ColourValue(p[P::kColour]);
            // Leaving the colour dialog without a choice yields the initial colour, so the
            // assignments below then change nothing visible.
            const platform::Color chosen =
                platform::GetColorDialogs().ChooseColor(initial, "Colour").value_or(initial);
            p[P::kColour] = chosen;
            // The handler refers to this local variable and to p by reference, so it may run no
            // longer than Properties() itself does.
            chosenColour = chosen;
            ShowColour(*dialog, chosen);
            Repaint(*dialog);
        });
    };
    form.apply = [this](CxDialog& f) {
        ApplyForm(f);
        return true;
    };
    form.cancel = [&] {
        // Without a visit to the colour dialog the optional is empty, and cancelling writes no
        // colour.
        if (chosenColour)
            p[P::kColour] = *chosenColour;
    };
    return RunPropertiesForm(*this, form);
}
