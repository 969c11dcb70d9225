// The properties form of the overhead conductor: the support table, sag and insulators, names,
// conductor, layer and the lightning switch.

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "elements/elementform.h"
#include "elements/grd_ge25.h"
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

}  // namespace

int GRD_GE25::ApplyForm(CxDialog& form, const VertexTable& table) {
    using namespace elementform;
    std::vector<double> values = VertexParameters(table.Feet());
    // Out-of-range sag and insulator lengths are clamped when the parameters are decoded.
    values.insert(values.end(), {EditNumber(form, kSagBox), EditNumber(form, kInsulatorBox) / FeetToShown()});
    SetParameters(std::move(values));
    iLsaType = ButtonChecked(form, kLightningButton) + 1;
    ApplyCommonItems(form, *this, kCommonItems);
    ParametersToGeometry();
    UpdateConductorRadius();
    if (vVertices.size() < 2) {
        Refuse("ERROR: Number of end points must be at least 2.");
        return 0;
    }
    return 1;
}

int GRD_GE25::Properties() {
    using namespace elementform;
    // Cancel, also after a refused value, gives the element back as it was.
    PropertiesRun run(*this);
    for (;;) {
        GeometryToParameters();
        auto form = Load("GRD_GE25.DFE", this, sName);
        if (!form)
            return 0;
        form->ShowGroup(kHiddenGroup, 0);
        VertexTable table;
        table.Load(ParameterTriples(), FeetToShown());
        SetTextBox(*form, kUnitText, common::CFormat("(%s)", LengthUnitWord()));
        SetTextBox(*form, kUnitWordText, LengthUnitWord());
        ShowCommonItems(*form, *this, kCommonItems);
        SetEditNumber(*form, kFirstZBox, "%.3f", table.rows.empty() ? 0.0 : table.rows[0].z);
        SetEditNumber(*form, kSagBox, "%.3f", dSagFraction * 100.0);
        SetEditNumber(*form, kInsulatorBox, "%.3f", dInsulatorLength * kFeetPerMetre * FeetToShown());
        if (CxButton* item = form->Button(kLightningButton))
            item->SetCheck(iLsaType - 1 > 0 ? 1 : 0);
        table.Install(*form, &iDragMode, kInsertButton, kDeleteButton, kSetZButton);
        table.Fill(*form, iDragMode);
        if (form->DoModal() != 1)
            return run.Cancelled();
        if (ApplyForm(*form, table))
            return 1;
    }
}
