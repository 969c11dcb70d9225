// The properties form of the annotation text: the text itself (several lines), its point and
// height, angle, weight, style, font face, colour, the views it shows in and its layer.

#include <string>

#include "common/appglobals.h"
#include "common/speechvoice.h"
#include "elements/elementform.h"
#include "elements/grd_text.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "platform/api/colordialogs.h"
#include "platform/api/services.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kTextBox = 0;
constexpr int kFirstLengthBox = 1;  ///< x, y, z and height
constexpr int kLengthBoxes = 4;
constexpr int kAngleBox = 5;
constexpr int kNormalButton = 2;
constexpr int kBoldButton = 3;
constexpr int kItalicButton = 4;
constexpr int kUnderlineButton = 5;
constexpr int kFirstFaceButton = 6;
constexpr int kFaces = 3;
constexpr int kColourButton = 9;
constexpr int kFirstViewButton = 10;
constexpr int kViews = 5;
constexpr int kLayerButton = 15;
constexpr int kSpeakButton = 16;

using P = GRD_Text::Param;

void ShowColour(CxDialog& form, platform::Color colour) {
    if (CxButton* button = form.Button(kColourButton))
        button->m_backColour = colour;
}

void SetChecked(CxDialog& form, int button, bool on) {
    if (CxButton* b = form.Button(button))
        b->SetCheck(on);
}

/// The position among `count` buttons from `first` of the first one checked; 0 when none is.
int FirstChecked(CxDialog& form, int first, int count) {
    for (int i = 0; i < count; ++i)
        if (elementform::ButtonChecked(form, first + i))
            return i;
    return 0;
}

}  // namespace

int GRD_Text::Properties() {
    using namespace elementform;
    GeometryToParameters();
    auto form = Load("GRD_Text.DFE", this, sName);
    if (!form)
        return 0;
    // Cancel puts back everything the form changed at once, the layer among it.
    PropertiesRun run(*this);
    auto& p = vParameters;
    const double f = FeetToShown();
    SetTextBox(*form, kUnitText, std::string("* Coordinates & dimensions in ") + LengthUnitWord());
    SetEditText(*form, kTextBox, UnescapeText(sName));
    for (int i = 0; i < kLengthBoxes; ++i)
        SetEditNumber(*form, kFirstLengthBox + i, "%.3f", f * p[P::kX + static_cast<std::size_t>(i)]);
    SetEditNumber(*form, kAngleBox, "%.3f", p[P::kAngle]);
    SetChecked(*form, kNormalButton, iWeight == 0);
    SetChecked(*form, kBoldButton, iWeight == 1);
    SetChecked(*form, kItalicButton, bItalic != 0);
    SetChecked(*form, kUnderlineButton, bUnderline != 0);
    for (int i = 0; i < kFaces; ++i)
        SetChecked(*form, kFirstFaceButton + i, iFontFace == i);
    for (int i = 0; i < kViews; ++i)
        SetChecked(*form, kFirstViewButton + i, iPlacementView == i);
    // The colour chosen while the form is open counts only with OK.
    platform::Color colour = iColor;
    ShowColour(*form, colour);
    OnClick(*form, kColourButton, [&colour](CxDialog* dialog, void*) {
        if (auto chosen = platform::GetColorDialogs().ChooseColor(colour, "Text Colour")) {
            colour = *chosen;
            ShowColour(*dialog, colour);
            Repaint(*dialog);
        }
    });
    SetButtonLabel(*form, kLayerButton, GetLayerTitle());
    OnClick(*form, kLayerButton,
            [this](CxDialog* dialog, void*) { PickLayer(*dialog, *this, kLayerButton); });
    OnClick(*form, kSpeakButton,
            [](CxDialog* dialog, void*) { SpeakStatus(EditText(*dialog, kTextBox), 1); });
    if (form->DoModal() != 1)
        return run.Cancelled();
    sName = EscapeText(EditText(*form, kTextBox));
    for (int i = 0; i < kLengthBoxes; ++i)
        p[P::kX + static_cast<std::size_t>(i)] = EditNumber(*form, kFirstLengthBox + i) / f;
    p[P::kAngle] = EditNumber(*form, kAngleBox);
    p[P::kWeight] = ButtonChecked(*form, kBoldButton) && !ButtonChecked(*form, kNormalButton) ? 1 : 0;
    p[P::kItalic] = ButtonChecked(*form, kItalicButton) ? 1 : 0;
    p[P::kUnderline] = ButtonChecked(*form, kUnderlineButton) ? 1 : 0;
    p[P::kFontFace] = FirstChecked(*form, kFirstFaceButton, kFaces);
    p[P::kPlacementView] = FirstChecked(*form, kFirstViewButton, kViews);
    p[P::kColour] = colour;
    ParametersToGeometry();
    return 1;
}
