// The properties form of the extruded polygon: outline, elevation and height, the three rotation
// steps, flags, colour, layer and the mass properties of what is entered.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_prism.h"
#include "elements/propertiesformrunner.h"
#include "elements/turnedsolidform.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kFirstMomentText = 1;
constexpr int kNameBox = 0;
// The three angles take boxes 1 to 3. Show and apply add the step number to this one, so they must
// stay consecutive.
constexpr int kFirstAngleBox = 1;
constexpr int kElevationBox = 4;
constexpr int kHeightBox = 5;
constexpr int kGroupBox = 6;
constexpr int kSdaGroupBox = 7;
constexpr int kMassBox = 8;
constexpr int kInsertButton = 0;
constexpr int kDeleteButton = 2;
constexpr int kFoundationCheck = 7;
constexpr int kMassButton = 12;
constexpr TurnedSolidItems kSolidItems{.turnCheck = 1,
                                       .angleBoxes = {kFirstAngleBox, kFirstAngleBox + 1, kFirstAngleBox + 2},
                                       .axisButtons = {3, 4, 5},
                                       .shieldingCheck = 6,
                                       .translucentCheck = 11,
                                       .colourButton = 8,
                                       .layerButton = 9};
/// A table never drops below this many rows.
constexpr std::size_t kMinimumRows = 2;

// Items of the small vertex form.
constexpr int kXBox = 0;
constexpr int kYBox = 1;

using elementform::ParameterField;
using elementform::ShownUnit;
// These boxes go to the runner through checkedBoxes and not as bound fields, so show and apply
// convert and move their values themselves.
const ParameterField kNumberFields[] = {
    {kFirstAngleBox, 0, ShownUnit::Plain, "%.3f", 3, "Angle"},
    {kElevationBox, 0, ShownUnit::Plain, "%.3f", 1, "Base elevation"},
    {kHeightBox, 0, ShownUnit::Plain, "%.3f", 1, "Height"},
    {kMassBox, 0, ShownUnit::Plain, "%.3f", 1, "Mass"},
};

using P = GRD_Prism::Param;
using T = GRD_Prism::Tail;

/// The outline while the form is open, x and y in the shown unit; it grows with the rows entered.
struct OutlineRows {
    std::vector<std::array<double, 2>> rows;

    // Gives -1 without a table, without a selection, or when the table's row lies beyond the rows
    // held here, so a result of 0 or more can index rows directly.
    int Selected(CxDialog& form) const {
        const CxPinax* table = form.Table(0);
        const int row = table ? table->GetSelection() : -1;
        return row >= 0 && row < static_cast<int>(rows.size()) ? row : -1;
    }
};

}  // namespace

void GRD_Prism::FillVertexTable(CxDialog& form, const std::vector<std::array<double, 2>>& rows) const {
    CxPinax* table = form.Table(0);
    if (!table)
        return;
    const int n = static_cast<int>(rows.size());
    table->SetSize(n, 2);
    const char* unit = elementform::LengthUnitWord();
    table->m_columnHeads[0] = common::CFormat("X (%s)", unit);
    table->m_columnHeads[1] = common::CFormat("Y (%s)", unit);
    for (int i = 0; i < n; ++i) {
        table->m_rowHeads[static_cast<std::size_t>(i)] = common::CFormat("%d", i + 1);
        table->SetCell(i, 0, common::CFormat("%.3f", rows[static_cast<std::size_t>(i)][0]));
        table->SetCell(i, 1, common::CFormat("%.3f", rows[static_cast<std::size_t>(i)][1]));
    }
    // iDragMode counts vertices from 1: with five rows, 3 selects row 2, while 0 or 6 clears the
    // selection.
    table->SelectRow(iDragMode > 0 && iDragMode <= n ? iDragMode - 1 : -1);
    table->Redraw(true);
}

// Sets up the callbacks and hands them to RunPropertiesForm. Prepare brings the parameters up to
// date, show fills the sheet and hooks up its buttons, apply builds a new parameter list from the
// sheet, and cancel works out the mass properties again. The callbacks hold outline and solid by
// reference, so they must not be called after this method returns.
int GRD_Prism::Properties() {
    using namespace elementform;
    // Cancel, also after a refusal, gives the prism back as it was; the layer picker and the mass
    // update change it at once.
    const auto& p = vParameters;
    // Feet times f give the number shown, and an entry divided by f is in feet again.
    const double f = FeetToShown();
    OutlineRows outline;
    // The axis letters and the colour chosen while the form is open count only with OK.
    TurnedSolidForm solid(kSolidItems);
    PropertiesForm form;
    form.file = "GRD_Prism.DFE";
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [&](CxDialog& sheet) {
        const std::size_t n = vVertices.size();
        // The tail follows the vertex pairs, so its place moves with their number: four vertices
        // put it eight values past kVertices.
        const std::size_t tail = P::kVertices + 2 * n;
        // Starting empty keeps a second run of show from adding the outline twice.
        outline = OutlineRows();
        for (std::size_t i = 0; i < n; ++i)
            outline.rows.push_back({f * p[P::kVertices + 2 * i], f * p[P::kVertices + 2 * i + 1]});
        SetTextBox(sheet, kUnitText, common::CFormat("(%s)", LengthUnitWord()));
        SetEditText(sheet, kNameBox, sName);
        SetEditText(sheet, kGroupBox, sGroup);
        SetEditText(sheet, kSdaGroupBox, sSdaGroup);
        SetEditNumber(sheet, kElevationBox, "%.3f", f * p[P::kElevation]);
        SetEditNumber(sheet, kHeightBox, "%.3f", f * p[P::kHeight]);
        SetEditNumber(sheet, kMassBox, "%.3f", p[tail + T::kMass]);
        for (std::size_t k = 0; k < 3; ++k)
            SetEditNumber(sheet, kFirstAngleBox + static_cast<int>(k), "%.3f", p[tail + T::kAngle0 + 2 * k]);
        SetChecked(sheet, kFoundationCheck, p[tail + T::kFoundation] != 0);
        // The six values are three pairs of angle and axis letter, which is why the loop above
        // reads the angles in steps of two.
        solid.Show(sheet, *this, std::span<const double>(p).subspan(tail + T::kAngle0, 6),
                   p[tail + T::kRotated] != 0, p[tail + T::kTranslucent] != 0, iColor,
                   "Extruded Polygon Colour");

        // The handlers copy refill because it ends with this run of show; outline lives in
        // Properties, so a reference to it lasts while the form runs.
        const auto refill = [this, &outline](CxDialog& dialog) {
            FillVertexTable(dialog, outline.rows);
            Repaint(dialog);
        };
        // Insert duplicates the selected row after it, or the last row without a selection.
        OnClick(sheet, kInsertButton, [&outline, refill](CxDialog* dialog, void*) {
            if (outline.rows.empty())
                return;
            const int r = outline.Selected(*dialog);
            const auto at = static_cast<std::size_t>(r < 0 ? outline.rows.size() - 1 : r);
            // Rows A, B, C with B selected become A, B, B, C. The copied row is an element of the
            // same vector, which this form of insert allows.
            outline.rows.insert(outline.rows.begin() + static_cast<std::ptrdiff_t>(at) + 1, outline.rows[at]);
            refill(*dialog);
        });
        OnClick(sheet, kDeleteButton, [&outline, refill](CxDialog* dialog, void*) {
            const int r = outline.Selected(*dialog);
            // Needs a selection and stops at two rows: three can become two, but two stay.
            if (r < 0 || outline.rows.size() <= kMinimumRows)
                return;
            outline.rows.erase(outline.rows.begin() + r);
            refill(*dialog);
        });
        if (CxPinax* table = sheet.Table(0))
            table->m_onDoubleClick = [&outline, refill](CxDialog* dialog, void*, int row, int) {
                if (row < 0 || row >= static_cast<int>(outline.rows.size()))
                    return;
                auto vertexForm = Load("GRD_COORD2.DFE", nullptr, std::string());
                if (!vertexForm)
                    return;
                auto& cell = outline.rows[static_cast<std::size_t>(row)];
                SetEditNumber(*vertexForm, kXBox, "%.3f", cell[0]);
                SetEditNumber(*vertexForm, kYBox, "%.3f", cell[1]);
                if (vertexForm->DoModal() != 1)
                    return;
                cell = {EditNumber(*vertexForm, kXBox), EditNumber(*vertexForm, kYBox)};
                refill(*dialog);
            };
        // The outline, height and mass entered go into the prism for its mass properties.
        const auto updateMass = [this, &outline, f](CxDialog& dialog) {
            // Shown unit to feet, then feet to metres. With metres shown f is 0.3048, so an entry
            // of 3.048 is 10 ft and is stored as 3.048 m.
            dHeight = EditNumber(dialog, kHeightBox) / f * kMetresPerFoot;
            dMass = EditNumber(dialog, kMassBox);
            // The new vertices keep the level of the first old one; the elevation box is read only
            // by apply.
            const double z = vVertices.empty() ? 0.0 : vVertices[0].z;
            std::vector<Point3D> vertices;
            for (const auto& row : outline.rows)
                vertices.emplace_back(row[0] / f * kMetresPerFoot, row[1] / f * kMetresPerFoot, z);
            SetVertices(std::move(vertices));
            // The centroid is stored relative to ptCentre, so the centre has to follow the new
            // vertices before the mass properties are computed.
            RecomputeCentre();
            ComputeMassProperties();
            const double moments[] = {mass.ixx, mass.iyy, mass.izz};
            for (int k = 0; k < 3; ++k)
                SetTextBox(dialog, kFirstMomentText + k, common::CFormat("%.1f", moments[k]));
            Repaint(dialog);
        };
        OnClick(sheet, kMassButton, [updateMass](CxDialog* dialog, void*) { updateMass(*dialog); });
        FillVertexTable(sheet, outline.rows);
        // Comes after the boxes are filled, because it reads height and mass from them and not
        // from the parameters.
        updateMass(sheet);
        solid.EnableAngles(sheet);
    };
    form.checkedBoxes = [](CxDialog&) { return std::span<const ParameterField>(kNumberFields); };
    form.apply = [&](CxDialog& sheet) {
        sName = EditText(sheet, kNameBox);
        sSdaGroup = EditText(sheet, kSdaGroupBox);
        sGroup = EditText(sheet, kGroupBox);
        iLsaType = solid.LsaType(sheet);
        const std::size_t m = outline.rows.size();
        // The order is fixed: vertex count, elevation, height, colour, the x and y pairs, three
        // pairs of angle and axis, then turned, mass, translucent and foundation. A triangle gives
        // 4 + 6 + 6 + 4 = 20 values. The count is cast because a braced list refuses a narrowing
        // conversion to double.
        std::vector<double> values{double(m), EditNumber(sheet, kElevationBox) / f,
                                   EditNumber(sheet, kHeightBox) / f, double(solid.Colour())};
        for (const auto& row : outline.rows)
            values.insert(values.end(), {row[0] / f, row[1] / f});
        for (std::size_t k = 0; k < 3; ++k)
            values.insert(values.end(),
                          {EditNumber(sheet, kFirstAngleBox + static_cast<int>(k)), double(solid.Axis(k))});
        values.insert(values.end(), {solid.Turned(sheet) ? 1.0 : 0.0, EditNumber(sheet, kMassBox),
                                     solid.Translucent(sheet) ? 1.0 : 0.0,
                                     ButtonChecked(sheet, kFoundationCheck) ? 1.0 : 0.0});
        SetParameters(std::move(values));
        // Must run before the mass properties, which are computed from the geometry and not from
        // the parameter list.
        ParametersToGeometry();
        ComputeMassProperties();
        return true;
    };
    // updateMass has left figures for the outline as edited, so they are computed again for the
    // prism given back.
    form.cancel = [this] { ComputeMassProperties(); };
    return RunPropertiesForm(*this, form);
}
