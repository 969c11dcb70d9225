// The properties form of the dimension line: ends and sizes in the user's units, the label, line,
// arrow and font choices, the colour and the layer.

#include <array>
#include <span>
#include <string>

#include "common/programsettings.h"
#include "common/wholenumbers.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_dimension.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "platform/api/colordialogs.h"
#include "platform/api/services.h"

namespace {

// Items of the form.
constexpr int kNameBox = 0;
constexpr int kDecimalsBox = 1;
constexpr int kLineWidthBox = 10;
constexpr int kUnitTexts = 3;
// Check boxes, push buttons and radio buttons share one run of numbers: the radio groups below use
// 0 to 6, 9 to 11 and 17 to 24, and these constants fit in between. Edit boxes and texts are
// counted apart, so 0 is at once the name box, the first unit text and the first units choice.
constexpr int kBoldCheck = 7;
constexpr int kItalicCheck = 8;
constexpr int kColourButton = 12;
constexpr int kLayerButton = 13;
constexpr int kLayerColourButton = 16;

using P = GRD_Dimension::Param;

/// The radio groups and the parameter each one sets.
struct RadioGroup {
    std::array<int, 5> buttons;
    // Entries of `buttons` in use. The unused tail is zero, and 0 is a real button of the units
    // group, so a span over the whole array would pull that button into the shorter groups.
    int count;
    std::size_t parameter;
};
const RadioGroup kRadioGroups[] = {
    {{17, 18, 19, 20}, 4, P::kLineStyle}, {{21, 22, 23, 24}, 4, P::kArrowStyle}, {{5, 6}, 2, P::kFontFace},
    {{0, 1, 2, 3, 4}, 5, P::kUnits},      {{9, 10, 11}, 3, P::kTextMode},
};

using elementform::ShownUnit;
// Each row ties an edit box to a parameter. The rows with count 3 cover neighbouring boxes, Start
// 2 to 4 and End 6 to 8, which is why the rows after them begin at 5 and 9.
const elementform::ParameterField kFields[] = {
    {1, P::kDecimals, ShownUnit::Count, "%.0f", 1, "Decimals"},
    {2, P::kStartX, ShownUnit::Length, "%.3f", 3, "Start"},
    {5, P::kTextHeight, ShownUnit::Length, "%.3f", 1, "Text height"},
    {6, P::kEndX, ShownUnit::Length, "%.3f", 3, "End"},
    {9, P::kArrowSize, ShownUnit::Length, "%.3f", 1, "Arrow size"},
    {10, P::kLineWidth, ShownUnit::Count, "%.0f", 1, "Line width"},
};

void ShowColour(CxDialog& form, int colour) {
    CxButton* b = form.Button(kColourButton);
    if (!b)
        return;
    // Any negative value stands for the layer's colour, shown as a caption on black. A real colour
    // fills the button and needs no caption.
    if (colour < 0) {
        b->m_backColour = platform::Rgb(0, 0, 0);
        b->m_textColour = platform::Rgb(255, 255, 255);
        b->m_caption = "Layer Color";
    } else {
        b->m_backColour = b->m_textColour = static_cast<platform::Color>(colour);
        b->m_caption.clear();
    }
}

}  // namespace

// Fills a PropertiesForm with callbacks and hands it to RunPropertiesForm. The callbacks refer to
// the local `colour` and to this element's parameters, so they must not be kept beyond this call.
int GRD_Dimension::Properties() {
    using namespace elementform;
    auto& p = vParameters;
    // The colour chosen while the form is open; stored only with OK.
    int colour = 0;
    PropertiesForm form;
    form.file = "GRD_DIMENSION.DFE";
    form.fields = kFields;
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [&](CxDialog& f) {
        const std::string unit = std::string("(") + LengthUnitWord() + ")";
        for (int i = 0; i < kUnitTexts; ++i)
            SetTextBox(f, i, unit);
        SetEditText(f, kNameBox, sName);
        for (const RadioGroup& g : kRadioGroups)
            f.SetRadioSelection(std::span(g.buttons.data(), static_cast<std::size_t>(g.count)),
                                common::TruncatedWholeNumber(p[g.parameter]));
        if (CxButton* b = f.Button(kBoldCheck))
            b->SetCheck(p[P::kBold] != 0);
        if (CxButton* b = f.Button(kItalicCheck))
            b->SetCheck(p[P::kItalic] != 0);
        // Taken from the parameters each time `show` runs, which drops a colour that was picked
        // but not stored.
        colour = common::TruncatedWholeNumber(p[P::kLineColour]);
        ShowColour(f, colour);
        OnClick(f, kColourButton, [&colour](CxDialog* dialog, void*) {
            // The colour dialog needs a real colour to start from, so the layer setting, -1, opens
            // it at black.
            const auto start = static_cast<platform::Color>(colour < 0 ? 0 : colour);
            if (auto chosen = platform::GetColorDialogs().ChooseColor(start, "Dimension Color")) {
                colour = static_cast<int>(*chosen);
                ShowColour(*dialog, colour);
                Repaint(*dialog);
            }
        });
        OnClick(f, kLayerColourButton, [&colour](CxDialog* dialog, void*) {
            colour = -1;
            ShowColour(*dialog, colour);
            Repaint(*dialog);
        });
        ShowLayerButton(f, *this, kLayerButton);
    };
    form.apply = [&](CxDialog& f) {
        sName = EditText(f, kNameBox);
        // A group the user left without a choice keeps the element's last valid one.
        for (const RadioGroup& g : kRadioGroups) {
            const int k = f.GetRadioSelection(std::span(g.buttons.data(), static_cast<std::size_t>(g.count)));
            if (k >= 0)
                p[g.parameter] = k;
        }
        p[P::kBold] = ButtonChecked(f, kBoldCheck);
        p[P::kItalic] = ButtonChecked(f, kItalicCheck);
        p[P::kLineColour] = colour;
        // Comes last because the geometry is derived from vParameters, which must hold the new
        // choices by then.
        ParametersToGeometry();
        return true;
    };
    return RunPropertiesForm(*this, form);
}
