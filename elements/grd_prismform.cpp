// The properties form of the extruded polygon: outline, elevation and height, the three rotation
// steps, flags, colour, layer and the mass properties of what is entered.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/wholenumbers.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_prism.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "platform/api/colordialogs.h"
#include "platform/api/services.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kFirstMomentText = 1;
constexpr int kNameBox = 0;
constexpr int kFirstAngleBox = 1;
constexpr int kElevationBox = 4;
constexpr int kHeightBox = 5;
constexpr int kGroupBox = 6;
constexpr int kSdaGroupBox = 7;
constexpr int kMassBox = 8;
constexpr int kInsertButton = 0;
constexpr int kRotationCheck = 1;
constexpr int kDeleteButton = 2;
constexpr int kAxisButtons[] = {3, 4, 5};
constexpr int kShieldingCheck = 6;
constexpr int kFoundationCheck = 7;
constexpr int kColourButton = 8;
constexpr int kLayerButton = 9;
constexpr int kTranslucentCheck = 11;
constexpr int kMassButton = 12;
const char* const kAxisLetters[] = {"X", "Y", "Z"};
/// A table never drops below this many rows.
constexpr std::size_t kMinimumRows = 2;

// Items of the small vertex form.
constexpr int kXBox = 0;
constexpr int kYBox = 1;

using elementform::ParameterField;
using elementform::ShownUnit;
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

    int Selected(CxDialog& form) const {
        const CxPinax* table = form.Table(0);
        const int row = table ? table->GetSelection() : -1;
        return row >= 0 && row < static_cast<int>(rows.size()) ? row : -1;
    }
};

bool Checked(CxDialog& form, int button) {
    return elementform::ButtonChecked(form, button) != 0;
}

void SetChecked(CxDialog& form, int button, bool on) {
    if (CxButton* b = form.Button(button))
        b->SetCheck(on);
}

/// The angle boxes take input only while the solid is turned.
void EnableAngles(CxDialog& form) {
    for (int k = 0; k < 3; ++k)
        if (CxEditBox* box = form.EditBox(kFirstAngleBox + k))
            box->Enable(Checked(form, kRotationCheck));
}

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
    table->SelectRow(iDragMode > 0 && iDragMode <= n ? iDragMode - 1 : -1);
    table->Redraw(true);
}

int GRD_Prism::Properties() {
    using namespace elementform;
    // Cancel, also after a refusal, gives the prism back as it was; the layer picker and the mass
    // update change it at once.
    PropertiesRun run(*this);
    for (;;) {
        GeometryToParameters();
        auto form = Load("GRD_Prism.DFE", this, sName);
        if (!form)
            return 0;
        const auto& p = vParameters;
        const std::size_t n = vVertices.size();
        const std::size_t tail = P::kVertices + 2 * n;
        const double f = FeetToShown();
        OutlineRows outline;
        for (std::size_t i = 0; i < n; ++i)
            outline.rows.push_back({f * p[P::kVertices + 2 * i], f * p[P::kVertices + 2 * i + 1]});
        SetTextBox(*form, kUnitText, common::CFormat("(%s)", LengthUnitWord()));
        SetEditText(*form, kNameBox, sName);
        SetEditText(*form, kGroupBox, sGroup);
        SetEditText(*form, kSdaGroupBox, sSdaGroup);
        SetEditNumber(*form, kElevationBox, "%.3f", f * p[P::kElevation]);
        SetEditNumber(*form, kHeightBox, "%.3f", f * p[P::kHeight]);
        SetEditNumber(*form, kMassBox, "%.3f", p[tail + T::kMass]);
        std::array<int, 3> axes{};
        for (std::size_t k = 0; k < 3; ++k) {
            SetEditNumber(*form, kFirstAngleBox + static_cast<int>(k), "%.3f", p[tail + T::kAngle0 + 2 * k]);
            const int axis = common::TruncatedWholeNumber(p[tail + T::kAxis0 + 2 * k]);
            axes[k] = axis >= 0 && axis <= 2 ? axis : 0;
            SetButtonLabel(*form, kAxisButtons[k], kAxisLetters[axes[k]]);
            OnClick(*form, kAxisButtons[k], [&axes, k](CxDialog* dialog, void*) {
                axes[k] = (axes[k] + 1) % 3;
                SetButtonLabel(*dialog, kAxisButtons[k], kAxisLetters[axes[k]]);
                Repaint(*dialog);
            });
        }
        SetChecked(*form, kRotationCheck, p[tail + T::kRotated] != 0);
        SetChecked(*form, kTranslucentCheck, p[tail + T::kTranslucent] != 0);
        SetChecked(*form, kFoundationCheck, p[tail + T::kFoundation] != 0);
        SetChecked(*form, kShieldingCheck, iLsaType == 2);
        OnClick(*form, kRotationCheck, [](CxDialog* dialog, void*) {
            EnableAngles(*dialog);
            Repaint(*dialog);
        });
        // The colour chosen while the form is open counts only with OK.
        platform::Color colour = iColor;
        if (CxButton* b = form->Button(kColourButton))
            b->m_backColour = colour;
        OnClick(*form, kColourButton, [&colour](CxDialog* dialog, void*) {
            if (auto chosen = platform::GetColorDialogs().ChooseColor(colour, "Extruded Polygon Colour")) {
                colour = *chosen;
                if (CxButton* b = dialog->Button(kColourButton))
                    b->m_backColour = colour;
                Repaint(*dialog);
            }
        });
        SetButtonLabel(*form, kLayerButton, GetLayerTitle());
        OnClick(*form, kLayerButton,
                [this](CxDialog* dialog, void*) { PickLayer(*dialog, *this, kLayerButton); });

        const auto refill = [this, &outline](CxDialog& dialog) {
            FillVertexTable(dialog, outline.rows);
            Repaint(dialog);
        };
        // Insert duplicates the selected row after it, or the last row without a selection.
        OnClick(*form, kInsertButton, [&outline, refill](CxDialog* dialog, void*) {
            if (outline.rows.empty())
                return;
            const int r = outline.Selected(*dialog);
            const auto at = static_cast<std::size_t>(r < 0 ? outline.rows.size() - 1 : r);
            outline.rows.insert(outline.rows.begin() + static_cast<std::ptrdiff_t>(at) + 1, outline.rows[at]);
            refill(*dialog);
        });
        OnClick(*form, kDeleteButton, [&outline, refill](CxDialog* dialog, void*) {
            const int r = outline.Selected(*dialog);
            if (r < 0 || outline.rows.size() <= kMinimumRows)
                return;
            outline.rows.erase(outline.rows.begin() + r);
            refill(*dialog);
        });
        if (CxPinax* table = form->Table(0))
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
            dHeight = EditNumber(dialog, kHeightBox) / f * kMetresPerFoot;
            dMass = EditNumber(dialog, kMassBox);
            const double z = vVertices.empty() ? 0.0 : vVertices[0].z;
            std::vector<Point3D> vertices;
            for (const auto& row : outline.rows)
                vertices.emplace_back(row[0] / f * kMetresPerFoot, row[1] / f * kMetresPerFoot, z);
            SetVertices(std::move(vertices));
            RecomputeCentre();
            ComputeMassProperties();
            const double moments[] = {mass.ixx, mass.iyy, mass.izz};
            for (int k = 0; k < 3; ++k)
                SetTextBox(dialog, kFirstMomentText + k, common::CFormat("%.1f", moments[k]));
            Repaint(dialog);
        };
        OnClick(*form, kMassButton, [updateMass](CxDialog* dialog, void*) { updateMass(*dialog); });
        FillVertexTable(*form, outline.rows);
        updateMass(*form);
        EnableAngles(*form);
        run.ShowEntered(*form);

        if (form->DoModal() != 1) {
            const int answer = run.Cancelled();
            ComputeMassProperties();
            return answer;
        }
        if (!run.EnteredNumbers(*form, kNumberFields))
            continue;
        sName = EditText(*form, kNameBox);
        sSdaGroup = EditText(*form, kSdaGroupBox);
        sGroup = EditText(*form, kGroupBox);
        iLsaType = Checked(*form, kShieldingCheck) ? 2 : 1;
        const std::size_t m = outline.rows.size();
        std::vector<double> values{double(m), EditNumber(*form, kElevationBox) / f,
                                   EditNumber(*form, kHeightBox) / f, double(colour)};
        for (const auto& row : outline.rows)
            values.insert(values.end(), {row[0] / f, row[1] / f});
        for (std::size_t k = 0; k < 3; ++k)
            values.insert(values.end(),
                          {EditNumber(*form, kFirstAngleBox + static_cast<int>(k)), double(axes[k])});
        values.insert(values.end(), {Checked(*form, kRotationCheck) ? 1.0 : 0.0, EditNumber(*form, kMassBox),
                                     Checked(*form, kTranslucentCheck) ? 1.0 : 0.0,
                                     Checked(*form, kFoundationCheck) ? 1.0 : 0.0});
        SetParameters(std::move(values));
        ParametersToGeometry();
        ComputeMassProperties();
        return 1;
    }
}
