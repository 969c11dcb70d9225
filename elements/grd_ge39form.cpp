// The properties form of the polygonal chemical ground rod: the vertex table, name, group, rod
// diameter and layer.

#include "common/cformat.h"
#include "common/pathnames.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge39.h"
#include "elements/propertiesformrunner.h"
#include "elements/vertextable.h"
#include "forms/cxdialog.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kLengthText = 1;
constexpr int kDiameterText = 2;
constexpr int kNameBox = 0;
constexpr int kFirstZBox = 1;
constexpr int kGroupBox = 2;
constexpr int kDiameterBox = 3;
constexpr int kInsertButton = 0;
constexpr int kLayerButton = 1;
constexpr int kDeleteButton = 2;
constexpr int kSetZButton = 3;
constexpr double kMillimetresPerInch = 25.4;
/// Edit boxes outside the vertex table that must hold numbers at OK.
const elementform::ParameterField kNumberBoxes[] = {
    {kDiameterBox, 0, elementform::ShownUnit::Plain, "%.3f", 1, "Rod diameter"},
};

/// Inches to the shown diameter unit.
double InchesToShown() {
    // A factor of 1 from feet to the shown unit means feet are shown, and then the diameter stays
    // in inches. Otherwise it is shown in millimetres: 2 inches as 50.8.
    return elementform::FeetToShown() == 1.0 ? 1.0 : kMillimetresPerInch;
}

}  // namespace

int GRD_GE39::ApplyForm(CxDialog& form, const VertexTable& table) {
    using namespace elementform;
    const std::vector<Point3D> feet = table.Feet();
    // Divides by the factor the show step multiplied with, so the parameter is in inches again:
    // 50.8 / 25.4 = 2. The values keep the parameter order of diameter, count, then triples in
    // feet.
    std::vector<double> values = {EditNumber(form, kDiameterBox) / InchesToShown(),
                                  static_cast<double>(feet.size())};
    for (const Point3D& v : feet)
        values.insert(values.end(), {v.x, v.y, v.z});
    SetParameters(std::move(values));
    sName = EditText(form, kNameBox);
    sGroup = EditText(form, kGroupBox);
    BlanksToDashes(sGroup);
    ParametersToGeometry();
    // The test reads vVertices, so it has to come after ParametersToGeometry has rebuilt them from
    // the table.
    if (vVertices.size() <= 1) {
        Refuse("ERROR: Number of end points must be at least 2.");
        return 0;
    }
    return 1;
}

int GRD_GE39::Properties() {
    using namespace elementform;
    // The show and apply steps both hold this table by reference, so it has to live until
    // RunPropertiesForm returns.
    VertexTable table;
    PropertiesForm form{.file = "GRD_GE39.DFE"};
    // The show step fills the table and the diameter box from the parameters, so changes made to
    // the geometry are written there first.
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [this, &table](CxDialog& f) {
        const bool feet = FeetToShown() == 1.0;
        table = VertexTable(VertexTable::Items{0, kFirstZBox, kLengthText});
        table.Load(ParameterTriples(), FeetToShown());
        SetTextBox(f, kUnitText, common::CFormat("(%s)", LengthUnitWord()));
        SetTextBox(f, kDiameterText, feet ? "Rod Diameter (inches)" : "Rod Diameter (mm)");
        SetEditText(f, kNameBox, sName);
        // An empty table has no first row to read, so the box then shows 0.
        SetEditNumber(f, kFirstZBox, "%.3f", table.rows.empty() ? 0.0 : table.rows[0].z);
        SetEditText(f, kGroupBox, sGroup);
        SetEditNumber(f, kDiameterBox, "%.3f", vParameters[Param::kDiameter] * InchesToShown());
        ShowLayerButton(f, *this, kLayerButton);
        // The table gets the address of iDragMode, so form and element share one current vertex.
        table.Install(f, &iDragMode, kInsertButton, kDeleteButton, kSetZButton);
        table.Fill(f, iDragMode);
    };
    form.checkedBoxes = [](CxDialog&) { return std::span<const ParameterField>(kNumberBoxes); };
    form.apply = [this, &table](CxDialog& f) { return ApplyForm(f, table) != 0; };
    return RunPropertiesForm(*this, form);
}
