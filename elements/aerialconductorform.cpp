// The vertex-table form of the aerial conductors: the table, the unit, the first vertex's height
// and the common items; the classes add their own items.

#include "common/cformat.h"
#include "elements/aerialconductor.h"
#include "elements/elementform.h"
#include "elements/propertiesformrunner.h"
#include "elements/vertextable.h"
#include "forms/cxdialog.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kFirstZBox = 1;
constexpr int kInsertButton = 2;
constexpr int kDeleteButton = 3;
constexpr int kSetZButton = 8;
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 2, .typeButton = 5, .sizeButton = 6, .layerButton = 7};

}  // namespace

int AerialConductor::RunVertexForm(const char* file, const VertexFormSteps& steps) {
    using namespace elementform;
    VertexTable table;
    PropertiesForm form{.file = file, .common = kCommonItems};
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [this, &table, &steps](CxDialog& f) {
        table = VertexTable();
        table.Load(ParameterTriples(), FeetToShown());
        SetTextBox(f, kUnitText, common::CFormat("(%s)", LengthUnitWord()));
        SetEditNumber(f, kFirstZBox, "%.3f", table.rows.empty() ? 0.0 : table.rows[0].z);
        if (steps.show)
            steps.show(f);
        table.Install(f, &iDragMode, kInsertButton, kDeleteButton, kSetZButton);
        table.Fill(f, iDragMode);
    };
    if (!steps.checkedBoxes.empty())
        form.checkedBoxes = [&steps](CxDialog&) { return steps.checkedBoxes; };
    form.apply = TakeConductorGeometry(*this, [this, &table, &steps](CxDialog& f) {
        std::vector<double> values = VertexParameters(table.Feet());
        if (steps.apply)
            steps.apply(f, values);
        SetParameters(std::move(values));
    });
    form.check = [this]() -> std::string {
        return vVertices.size() < 2 ? "ERROR: Number of end points must be at least 2." : "";
    };
    return RunPropertiesForm(*this, form);
}
