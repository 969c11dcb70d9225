// The properties form of the shield conductor: the vertex table, names, conductor, layer and the
// lightning switch.

#include "common/cformat.h"
#include "elements/elementform.h"
#include "elements/grd_ge22.h"
#include "elements/propertiesformrunner.h"
#include "elements/vertextable.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kNameBox = 0;
constexpr int kFirstZBox = 1;
constexpr int kGroupBox = 2;
constexpr int kInsertButton = 2;
constexpr int kDeleteButton = 3;
constexpr int kLightningButton = 4;
constexpr int kTypeButton = 5;
constexpr int kSizeButton = 6;
constexpr int kLayerButton = 7;
constexpr int kSetZButton = 8;
const elementform::CommonItems kCommonItems{kNameBox, kGroupBox, kTypeButton, kSizeButton, kLayerButton};

}  // namespace

int GRD_GE22::Properties() {
    using namespace elementform;
    VertexTable table;
    PropertiesForm form;
    form.file = "GRD_GE22.DFE";
    form.common = kCommonItems;
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [this, &table](CxDialog& f) {
        table = VertexTable();
        table.Load(ParameterTriples(), FeetToShown());
        SetTextBox(f, kUnitText, common::CFormat("(%s)", LengthUnitWord()));
        SetEditNumber(f, kFirstZBox, "%.3f", table.rows.empty() ? 0.0 : table.rows[0].z);
        if (CxButton* item = f.Button(kLightningButton))
            item->SetCheck(iLsaType ? 1 : 0);
        table.Install(f, &iDragMode, kInsertButton, kDeleteButton, kSetZButton);
        table.Fill(f, iDragMode);
    };
    form.apply = [this, &table](CxDialog& f) {
        SetParameters(VertexParameters(table.Feet()));
        iLsaType = ButtonChecked(f, kLightningButton);
        ParametersToGeometry();
        UpdateConductorRadius();
        return true;
    };
    form.check = [this]() -> std::string {
        return vVertices.size() < 2 ? "ERROR: Number of end points must be at least 2." : "";
    };
    return RunPropertiesForm(*this, form);
}
