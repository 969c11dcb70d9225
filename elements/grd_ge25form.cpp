// The properties form of the overhead conductor: the support table with the sag, the insulators
// and the lightning switch.

#include "common/lengthunits.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge25.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"

namespace {

// Items of the form besides the vertex table's.
constexpr int kUnitWordText = 1;
constexpr int kSagBox = 3;
constexpr int kInsulatorBox = 4;
/// Items the form holds for other uses, hidden here.
constexpr int kHiddenGroup = 1;
/// Edit boxes outside the vertex table that must hold numbers at OK.
const elementform::ParameterField kNumberBoxes[] = {
    {kSagBox, 0, elementform::ShownUnit::Plain, "%.3f", 1, "Sag"},
    {kInsulatorBox, 0, elementform::ShownUnit::Plain, "%.3f", 1, "Insulator length"},
};

}  // namespace

int GRD_GE25::Properties() {
    using namespace elementform;
    VertexFormSteps steps;
    steps.show = [this](CxDialog& f) {
        f.ShowGroup(kHiddenGroup, 0);
        SetTextBox(f, kUnitWordText, LengthUnitWord());
        SetEditNumber(f, kSagBox, "%.3f", dSagFraction * 100.0);
        SetEditNumber(f, kInsulatorBox, "%.3f", dInsulatorLength * kFeetPerMetre * FeetToShown());
        if (CxButton* item = f.Button(kLightningButton))
            item->SetCheck(iLsaType - 1 > 0 ? 1 : 0);
    };
    steps.checkedBoxes = kNumberBoxes;
    steps.apply = [this](CxDialog& f, std::vector<double>& values) {
        // Out-of-range sag and insulator lengths are clamped when the parameters are decoded.
        values.insert(values.end(), {EditNumber(f, kSagBox), EditNumber(f, kInsulatorBox) / FeetToShown()});
        iLsaType = ButtonChecked(f, kLightningButton) + 1;
    };
    return RunVertexForm("GRD_GE25.DFE", steps);
}
