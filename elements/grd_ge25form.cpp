// The properties form of the overhead conductor: the support table, sag and insulators, names,
// conductor, layer and the lightning switch.

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge25.h"
#include "elements/propertiesformrunner.h"
#include "elements/vertextable.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kUnitWordText = 1;
constexpr int kNameBox = 0;
constexpr int kFirstZBox = 1;
constexpr int kGroupBox = 2;
constexpr int kSagBox = 3;
constexpr int kInsulatorBox = 4;
constexpr int kInsertButton = 2;
constexpr int kDeleteButton = 3;
constexpr int kLightningButton = 4;
constexpr int kTypeButton = 5;
constexpr int kSizeButton = 6;
constexpr int kLayerButton = 7;
constexpr int kSetZButton = 8;
/// Items the form holds for other uses, hidden here.
constexpr int kHiddenGroup = 1;
const elementform::CommonItems kCommonItems{kNameBox, kGroupBox, kTypeButton, kSizeButton, kLayerButton};
/// Edit boxes outside the vertex table that must hold numbers at OK.
const elementform::ParameterField kNumberBoxes[] = {
    {kSagBox, 0, elementform::ShownUnit::Plain, "%.3f", 1, "Sag"},
    {kInsulatorBox, 0, elementform::ShownUnit::Plain, "%.3f", 1, "Insulator length"},
};

}  // namespace

int GRD_GE25::Properties() {
    using namespace elementform;
    VertexTable table;
    PropertiesForm form;
    form.file = "GRD_GE25.DFE";
    form.common = kCommonItems;
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [this, &table](CxDialog& f) {
        f.ShowGroup(kHiddenGroup, 0);
        table = VertexTable();
        table.Load(ParameterTriples(), FeetToShown());
        SetTextBox(f, kUnitText, common::CFormat("(%s)", LengthUnitWord()));
        SetTextBox(f, kUnitWordText, LengthUnitWord());
        SetEditNumber(f, kFirstZBox, "%.3f", table.rows.empty() ? 0.0 : table.rows[0].z);
        SetEditNumber(f, kSagBox, "%.3f", dSagFraction * 100.0);
        SetEditNumber(f, kInsulatorBox, "%.3f", dInsulatorLength * kFeetPerMetre * FeetToShown());
        if (CxButton* item = f.Button(kLightningButton))
            item->SetCheck(iLsaType - 1 > 0 ? 1 : 0);
        table.Install(f, &iDragMode, kInsertButton, kDeleteButton, kSetZButton);
        table.Fill(f, iDragMode);
    };
    form.checkedBoxes = [](CxDialog&) { return std::span<const ParameterField>(kNumberBoxes); };
    form.apply = [this, &table](CxDialog& f) {
        std::vector<double> values = VertexParameters(table.Feet());
        // Out-of-range sag and insulator lengths are clamped when the parameters are decoded.
        values.insert(values.end(), {EditNumber(f, kSagBox), EditNumber(f, kInsulatorBox) / FeetToShown()});
        SetParameters(std::move(values));
        iLsaType = ButtonChecked(f, kLightningButton) + 1;
        ParametersToGeometry();
        UpdateConductorRadius();
        return true;
    };
    form.check = [this]() -> std::string {
        return vVertices.size() < 2 ? "ERROR: Number of end points must be at least 2." : "";
    };
    return RunPropertiesForm(*this, form);
}
