// The properties form of the civil cylinder: sizes in the user's units, the tilt, colour, layer,
// structural group and the mass properties with their recompute button.

#include <cmath>
#include <span>
#include <string>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_cylinder.h"
#include "elements/propertiesformrunner.h"
#include "elements/turnedsolidform.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"

namespace {

// Items of the form.
constexpr int kNameBox = 0;
constexpr int kSlicesBox = 1;
constexpr int kTopRadiusBox = 2;
constexpr int kSdaGroupBox = 8;
constexpr int kUnitText = 0;
constexpr int kTransverseTexts[] = {1, 2};
constexpr int kCentroidText = 3;
constexpr int kAxialText = 4;
constexpr int kEqualRadiiCheck = 0;
constexpr int kModeCheck = 3;
constexpr int kRecomputeButton = 4;
constexpr TurnedSolidItems kSolidItems{.turnCheck = 1,
                                       .angleBoxes = {10, 11, 12},
                                       .axisButtons = {6, 7, 8},
                                       .shieldingCheck = 2,
                                       .translucentCheck = 10,
                                       .colourButton = 9,
                                       .layerButton = 5};

/// Shown for mass properties that are undefined (no height, no radius, a bad slice count).
const char* const kNoValue = "n/a";

using elementform::ShownUnit;
using P = GRD_Cylinder::Param;
// The fifth column counts consecutive boxes and parameters, so the base centre takes boxes 4 to 6
// from kX, kY and kZ. The angles need a row each because an axis letter follows each of them in
// Param.
const elementform::ParameterField kFields[] = {
    {2, P::kTopRadius, ShownUnit::Length, "%.3f", 1, "Top radius"},
    {3, P::kBottomRadius, ShownUnit::Length, "%.3f", 1, "Bottom radius"},
    {4, P::kX, ShownUnit::Length, "%.3f", 3, "Base centre"},
    {7, P::kHeight, ShownUnit::Length, "%.3f", 1, "Height"},
    {9, P::kMass, ShownUnit::Plain, "%.3f", 1, "Mass"},
    {10, P::kAngle0, ShownUnit::Plain, "%.3f", 1, "First angle"},
    {11, P::kAngle1, ShownUnit::Plain, "%.3f", 1, "Second angle"},
    {12, P::kAngle2, ShownUnit::Plain, "%.3f", 1, "Third angle"},
};

// Fills the mass property texts from one result, or marks them all as undefined when there is
// none.
void ShowMassProperties(CxDialog& form, const std::optional<FrustumMassProperties>& m) {
    using namespace elementform;
    // Without properties the argument is ignored and kNoValue is shown, so the zeros in the calls
    // below merely keep an empty optional from being read.
    const auto number = [&](double v) { return m ? common::CFormat("%.3f", v) : std::string(kNoValue); };
    // A solid of revolution has equal inertia about its two transverse axes, hence one value for
    // two texts.
    for (int box : kTransverseTexts)
        SetTextBox(form, box, number(m ? m->transverseInertia : 0));
    // The centroid height is held in metres, so it is turned into feet and then into the unit
    // shown.
    SetTextBox(form, kCentroidText, number(m ? m->centroidHeight * kFeetPerMetre * FeetToShown() : 0));
    SetTextBox(form, kAxialText, number(m ? m->axialInertia : 0));
}

// Reads the state of the check box, so it must run after that box is set: once when the form is
// shown and again at each click.
void EnableTopRadius(CxDialog& form) {
    if (CxEditBox* box = form.EditBox(kTopRadiusBox))
        box->Enable(!elementform::ButtonChecked(form, kEqualRadiiCheck));
}

}  // namespace

int GRD_Cylinder::Properties() {
    using namespace elementform;
    auto& p = vParameters;
    // The axis letters and the colour chosen while the form is open are stored only with OK.
    TurnedSolidForm solid(kSolidItems);
    // The slice count is no parameter: a count that is not a whole number in bounds refuses the
    // form before anything is taken.
    const auto slicesFit = [](CxDialog& f) {
        // Rounded just as in takeItems, so the count tested is the count stored: 99.6 passes as
        // 100.
        const long slices = std::lround(EditNumber(f, kSlicesBox));
        if (slices >= kMinInertiaSlices && slices <= kMaxInertiaSlices)
            return true;
        Refuse(common::CFormat("ERROR: Number of slices must be from %d to %d.", kMinInertiaSlices,
                               kMaxInertiaSlices));
        return false;
    };
    // The form's values besides the bound fields.
    const auto takeItems = [&](CxDialog& f) {
        nInertiaSlices = static_cast<int>(std::lround(EditNumber(f, kSlicesBox)));
        sName = EditText(f, kNameBox);
        sSdaGroup = EditText(f, kSdaGroupBox);
        // Angles and axes alternate in Param, so the three axes lie two positions apart, at 10, 12
        // and 14.
        for (std::size_t k = 0; k < 3; ++k)
            p[P::kAxis0 + 2 * k] = solid.Axis(k);
        // The box states the opposite of the parameter: ticked stores 0 (equal radii), unticked
        // stores 1.
        p[P::kFreeTopRadius] = 1 - ButtonChecked(f, kEqualRadiiCheck);
        p[P::kRotated] = solid.Turned(f);
        p[P::kMode] = ButtonChecked(f, kModeCheck);
        p[P::kTranslucent] = solid.Translucent(f);
        p[P::kColour] = solid.Colour();
        iLsaType = solid.LsaType(f);
        // Must follow the stores above, so that the geometry is built from the new parameters.
        ParametersToGeometry();
        return true;
    };
    PropertiesForm form;
    form.file = "GRD_Cylinder.DFE";
    form.fields = kFields;
    // The fields are filled from vParameters, so these are first brought up to date with the
    // element's points.
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [&](CxDialog& f) {
        SetTextBox(f, kUnitText, g_EnglishUnits ? "All Dimensions in Feet" : "All Dimensions in Meters");
        SetEditText(f, kNameBox, sName);
        SetEditText(f, kSdaGroupBox, sSdaGroup);
        SetEditNumber(f, kSlicesBox, "%.0f", nInertiaSlices);
        ShowMassProperties(f, ComputeMassProperties());
        SetChecked(f, kEqualRadiiCheck, p[P::kFreeTopRadius] == 0);
        SetChecked(f, kModeCheck, p[P::kMode] != 0);
        // The six values from kAngle0 are the three pairs of angle and axis, positions 9 to 14.
        solid.Show(f, *this, std::span<const double>(p).subspan(P::kAngle0, 6), p[P::kRotated] != 0,
                   p[P::kTranslucent] != 0, iColor, "Cylinder Colour");
        OnClick(f, kEqualRadiiCheck, [](CxDialog* dialog, void*) {
            EnableTopRadius(*dialog);
            Repaint(*dialog);
        });
        OnClick(f, kRecomputeButton, [&](CxDialog* dialog, void*) {
            // Both tests run before anything is stored, so a refused entry leaves the element
            // unchanged.
            if (!FieldsHoldNumbers(*dialog, kFields) || !slicesFit(*dialog))
                return;
            // The bound fields go in before takeItems, whose closing ParametersToGeometry would
            // otherwise work from the old sizes.
            ApplyFields(*dialog, p, kFields);
            takeItems(*dialog);
            ShowMassProperties(*dialog, ComputeMassProperties());
            Repaint(*dialog);
        });
    };
    form.shown = [&solid](CxDialog& f) {
        EnableTopRadius(f);
        solid.EnableAngles(f);
    };
    // The form and the recompute button share one test and one way of storing, so they accept and
    // take the same values.
    form.validate = slicesFit;
    form.apply = takeItems;
    return RunPropertiesForm(*this, form);
}
