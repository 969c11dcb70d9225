// The properties form of the reference point: name, position, north arrow and label. Its
// coordinates, north angle and lock are shown only: they change through the GPS commands.

#include <string>

#include "common/angleunits.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/wholenumbers.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ref.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"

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
/// The texts of the geographic position, which the form shows only.
constexpr elementform::LatitudeLongitudeItems kGeographicTexts{
    .latitudeDegrees = 0, .latitudeMinutes = 1, .longitudeDegrees = 2, .longitudeMinutes = 3};

}  // namespace

int GRD_Ref::Properties() {
    using namespace elementform;
    auto& p = vParameters;
    // The colour chosen while the form is open, kept over a refusal; stored only with OK.
    auto colour = common::ColourValue(p[P::kLabelColour]);
    PropertiesForm form;
    form.file = "GRD_Ref_KYR.DFE";
    form.fields = kFields;
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [&](CxDialog& f) {
        const std::string unit = common::CFormat("(%s)", LengthUnitWord());
        SetTextBox(f, kXUnitText, unit);
        SetTextBox(f, kYUnitText, unit);
        SetEditText(f, kNameBox, sName);
        SetChecked(f, kArrowCheck, p[P::kShowNorthArrow] != 0);
        SetChecked(f, kLabelCheck, p[P::kShowLabel] != 0);
        ShowLatitudeLongitude(f, kGeographicTexts, dLatitude, dLongitude, false);
        SetTextBox(f, kNorthText,
                   common::CFormat("North Direction is at %.3f Degrees",
                                   p[P::kNorthAngle] * kDegreesPerRadian / kAngleScale));
        OfferColourChoice(f, kColourButton, colour, "Label Colour");
    };
    form.apply = [&](CxDialog& f) {
        sName = EditText(f, kNameBox);
        p[P::kShowNorthArrow] = ButtonChecked(f, kArrowCheck);
        p[P::kShowLabel] = ButtonChecked(f, kLabelCheck);
        p[P::kLabelColour] = colour;
        ParametersToGeometry();
        return true;
    };
    return RunPropertiesForm(*this, form);
}
