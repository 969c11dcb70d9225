// The properties form of the sphere: name, radius, centre, mass and its moment of inertia, the
// structural group, the layer and the colour.

#include <string>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/wholenumbers.h"
#include "elements/elementform.h"
#include "elements/grd_sphere.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "platform/api/colordialogs.h"
#include "platform/api/services.h"

namespace {

// Items of the form.
constexpr int kNameBox = 0;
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

void ShowInertia(CxDialog& form, double inertia) {
    for (int i = 0; i < kInertiaTexts; ++i)
        elementform::SetTextBox(form, kFirstInertiaText + i, common::CFormat("%.3f", inertia));
}

void ShowColour(CxDialog& form, platform::Color colour) {
    if (CxButton* button = form.Button(kColourButton))
        button->m_backColour = colour;
}

}  // namespace

void GRD_Sphere::ApplyForm(CxDialog& form) {
    using namespace elementform;
    const double f = 1.0 / FeetToShown();
    sName = EditText(form, kNameBox);
    sSdaGroup = EditText(form, kSdaGroupBox);
    auto& p = vParameters;
    p[P::kRadius] = EditNumber(form, kRadiusBox) * f;
    p[P::kCentreX] = EditNumber(form, kCentreXBox) * f;
    p[P::kCentreY] = EditNumber(form, kCentreYBox) * f;
    p[P::kCentreZ] = EditNumber(form, kCentreZBox) * f;
    p[P::kMass] = EditNumber(form, kMassBox);
    ParametersToGeometry();
}

int GRD_Sphere::Properties() {
    using namespace elementform;
    GeometryToParameters();
    ComputeMassProperties();
    auto form = Load("GRD_Sphere.DFE", this, sName);
    if (!form)
        return 0;
    auto& p = vParameters;
    const double u = FeetToShown();
    SetTextBox(*form, kUnitText, LengthUnitWord());
    SetEditText(*form, kNameBox, sName);
    SetEditNumber(*form, kRadiusBox, "%.3f", u * p[P::kRadius]);
    SetEditNumber(*form, kCentreXBox, "%.3f", u * p[P::kCentreX]);
    SetEditNumber(*form, kCentreYBox, "%.3f", u * p[P::kCentreY]);
    SetEditNumber(*form, kCentreZBox, "%.3f", u * p[P::kCentreZ]);
    SetEditNumber(*form, kMassBox, "%.3f", p[P::kMass]);
    SetEditText(*form, kSdaGroupBox, sSdaGroup);
    ShowInertia(*form, dInertia);
    SetButtonLabel(*form, kLayerButton, GetLayerTitle());
    OnClick(*form, kLayerButton,
            [this](CxDialog* dialog, void*) { PickLayer(*dialog, *this, kLayerButton); });
    OnClick(*form, kMassButton, [this](CxDialog* dialog, void*) {
        ApplyForm(*dialog);
        ComputeMassProperties();
        ShowInertia(*dialog, dInertia);
        Repaint(*dialog);
    });
    // The colour goes to its parameter at once, so that it survives a Cancel.
    ShowColour(*form, common::ColourValue(p[P::kColour]));
    OnClick(*form, kColourButton, [this](CxDialog* dialog, void*) {
        const auto initial = common::ColourValue(vParameters[P::kColour]);
        const platform::Color chosen =
            platform::GetColorDialogs().ChooseColor(initial, "Colour").value_or(initial);
        vParameters[P::kColour] = chosen;
        ShowColour(*dialog, chosen);
        Repaint(*dialog);
    });
    if (form->DoModal() != 1)
        return 0;
    ApplyForm(*form);
    return 1;
}
