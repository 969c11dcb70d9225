// The properties form of the annotation text: the text itself (several lines), its point and
// height, angle, weight, style, font face, colour, the views it shows in and its layer.

#include <string>

#include "common/appglobals.h"
#include "common/speechvoice.h"
#include "elements/elementform.h"
#include "elements/grd_text.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kTextBox = 0;
// These boxes take four consecutive parameters starting at kX, so their order must match that of
// Param.
constexpr int kFirstLengthBox = 1;  ///< x, y, z and height
constexpr int kLengthBoxes = 4;
constexpr int kAngleBox = 5;
constexpr int kNormalButton = 2;
constexpr int kBoldButton = 3;
constexpr int kItalicButton = 4;
constexpr int kUnderlineButton = 5;
// Buttons 6, 7 and 8 stand for the iFontFace values 0, 1 and 2.
constexpr int kFirstFaceButton = 6;
constexpr int kFaces = 3;
constexpr int kColourButton = 9;
// Buttons 10 to 14 stand for the iPlacementView values 0 to 4.
constexpr int kFirstViewButton = 10;
constexpr int kViews = 5;
constexpr int kLayerButton = 15;
constexpr int kSpeakButton = 16;

using P = GRD_Text::Param;

}  // namespace

int GRD_Text::Properties() {
    using namespace elementform;
    auto& p = vParameters;
    // Read once and used both to fill the boxes and to read them back, so the two conversions
    // cancel out.
    const double f = FeetToShown();
    // The colour chosen while the form is open counts only with OK.
    platform::Color colour = iColor;
    PropertiesForm form;
    form.file = "GRD_Text.DFE";
    // The form mixes parameters and fields, so the parameters are first brought into line with the
    // fields.
    form.begin = [this] { GeometryToParameters(); };
    form.show = [&](CxDialog& dialog) {
        SetTextBox(dialog, kUnitText, std::string("* Coordinates & dimensions in ") + LengthUnitWord());
        // Shown with real line breaks; applying the form escapes them again.
        SetEditText(dialog, kTextBox, UnescapeText(sName));
        for (int i = 0; i < kLengthBoxes; ++i)
            SetEditNumber(dialog, kFirstLengthBox + i, "%.3f", f * p[P::kX + static_cast<std::size_t>(i)]);
        SetEditNumber(dialog, kAngleBox, "%.3f", p[P::kAngle]);
        const char* const lengths[kLengthBoxes] = {"X", "Y", "Z", "Text height"};
        for (int i = 0; i < kLengthBoxes; ++i)
            dialog.ExpectNumber(kFirstLengthBox + i, lengths[i]);
        dialog.ExpectNumber(kAngleBox, "Angle");
        SetChecked(dialog, kNormalButton, iWeight == 0);
        SetChecked(dialog, kBoldButton, iWeight == 1);
        SetChecked(dialog, kItalicButton, bItalic != 0);
        SetChecked(dialog, kUnderlineButton, bUnderline != 0);
        for (int i = 0; i < kFaces; ++i)
            SetChecked(dialog, kFirstFaceButton + i, iFontFace == i);
        for (int i = 0; i < kViews; ++i)
            SetChecked(dialog, kFirstViewButton + i, iPlacementView == i);
        // The choice is kept in the local variable, which the form's handlers need for as long as
        // the form runs.
        OfferColourChoice(dialog, kColourButton, colour, "Text Colour");
        ShowLayerButton(dialog, *this, kLayerButton);
        // Speaks what the box holds at that moment, including edits not yet applied.
        OnClick(dialog, kSpeakButton, [](CxDialog* d, void*) { SpeakStatus(EditText(*d, kTextBox), 1); });
    };
    form.apply = [&](CxDialog& dialog) {
        // Escaping keeps a text of several lines within the single line a name may take.
        sName = EscapeText(EditText(dialog, kTextBox));
        // Division by the factor returns to feet: with metres shown, 3.048 / 0.3048 gives 10.
        for (int i = 0; i < kLengthBoxes; ++i)
            p[P::kX + static_cast<std::size_t>(i)] = EditNumber(dialog, kFirstLengthBox + i) / f;
        p[P::kAngle] = EditNumber(dialog, kAngleBox);
        // Bold counts when it is checked and Normal is not; with both or neither checked the
        // weight is 0.
        p[P::kWeight] = ButtonChecked(dialog, kBoldButton) && !ButtonChecked(dialog, kNormalButton) ? 1 : 0;
        p[P::kItalic] = ButtonChecked(dialog, kItalicButton) ? 1 : 0;
        p[P::kUnderline] = ButtonChecked(dialog, kUnderlineButton) ? 1 : 0;
        p[P::kFontFace] = ChosenOption(dialog, kFirstFaceButton, kFaces, 0);
        p[P::kPlacementView] = ChosenOption(dialog, kFirstViewButton, kViews, 0);
        p[P::kColour] = colour;
        // Everything but the name was written to the parameters, so the fields used for drawing
        // change here.
        ParametersToGeometry();
        return true;
    };
    return RunPropertiesForm(*this, form);
}
