// The properties form of the reference point: name, position, north arrow and label. Its
// coordinates, north angle and lock are shown only: they change through the GPS commands.

#include <string>

#include "common/angleunits.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/wholenumbers.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ref.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "platform/api/colordialogs.h"
#include "platform/api/services.h"

namespace {

// Items of the form.
constexpr int kNameBox = 0;
constexpr int kXBox = 1;
constexpr int kYBox = 2;
constexpr int kLabelHeightBox = 3;
constexpr int kLabelAngleBox = 4;
constexpr int kArrowCheck = 2;
constexpr int kLabelCheck = 3;
constexpr int kColourButton = 4;
constexpr int kLatitudeDegreesText = 0;
constexpr int kLatitudeMinutesText = 1;
constexpr int kLongitudeDegreesText = 2;
constexpr int kLongitudeMinutesText = 3;
constexpr int kNorthText = 4;
constexpr int kXUnitText = 5;
constexpr int kYUnitText = 6;

using P = GRD_Ref::Param;
using elementform::ShownUnit;
const elementform::ParameterField kFields[] = {
    {kXBox, P::kX, ShownUnit::Length, "%.3f", 1, "X coordinate"},
    {kYBox, P::kY, ShownUnit::Length, "%.3f", 1, "Y coordinate"},
    {kLabelHeightBox, P::kLabelHeight, ShownUnit::Plain, "%.3f", 1, "Label height"},
    {kLabelAngleBox, P::kLabelAngle, ShownUnit::Plain, "%.3f", 1, "Label angle"},
};

void ShowColour(CxDialog& form, platform::Color colour) {
    if (CxButton* button = form.Button(kColourButton))
        button->m_backColour = colour;
}

}  // namespace

int GRD_Ref::Properties() {
    using namespace elementform;
    PropertiesRun run(*this);
    auto& p = vParameters;
    // The colour chosen while the form is open, kept over a refusal; stored only with OK.
    auto colour = common::ColourValue(p[P::kLabelColour]);
    for (;;) {
        GeometryToParameters();
        auto form = Load("GRD_Ref_KYR.DFE", this, sName);
        if (!form)
            return 0;
        const std::string unit = common::CFormat("(%s)", LengthUnitWord());
        SetTextBox(*form, kXUnitText, unit);
        SetTextBox(*form, kYUnitText, unit);
        SetEditText(*form, kNameBox, sName);
        ShowFields(*form, p, kFields);
        if (CxButton* b = form->Button(kArrowCheck))
            b->SetCheck(p[P::kShowNorthArrow] != 0);
        if (CxButton* b = form->Button(kLabelCheck))
            b->SetCheck(p[P::kShowLabel] != 0);
        std::string degrees, minutes;
        FormatLatitudeDegMin(dLatitude, degrees, minutes);
        SetTextBox(*form, kLatitudeDegreesText, degrees);
        SetTextBox(*form, kLatitudeMinutesText, minutes);
        FormatLongitudeDegMin(dLongitude, degrees, minutes);
        SetTextBox(*form, kLongitudeDegreesText, degrees);
        SetTextBox(*form, kLongitudeMinutesText, minutes);
        SetTextBox(*form, kNorthText,
                   common::CFormat("North Direction is at %.3f Degrees",
                                   p[P::kNorthAngle] * kDegreesPerRadian / kAngleScale));
        ShowColour(*form, colour);
        OnClick(*form, kColourButton, [&colour](CxDialog* dialog, void*) {
            if (auto chosen = platform::GetColorDialogs().ChooseColor(colour, "Label Colour")) {
                colour = *chosen;
                ShowColour(*dialog, colour);
                Repaint(*dialog);
            }
        });
        run.ShowEntered(*form);
        if (form->DoModal() != 1)
            return run.Cancelled();
        if (!run.EnteredNumbers(*form, kFields))
            continue;
        sName = EditText(*form, kNameBox);
        ApplyFields(*form, p, kFields);
        p[P::kShowNorthArrow] = ButtonChecked(*form, kArrowCheck);
        p[P::kShowLabel] = ButtonChecked(*form, kLabelCheck);
        p[P::kLabelColour] = colour;
        ParametersToGeometry();
        return 1;
    }
}
