// The properties form of the non-uniform ground mat: its two spacing tables with row insertion,
// deletion and a small form for one spacing, and a preview of the mesh.

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/pathnames.h"
#include "common/wholenumbers.h"
#include "elements/elementform.h"
#include "elements/elementtransforms.h"
#include "elements/formbinding.h"
#include "elements/grd_ge06.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "platform/api/dc.h"

namespace {

// Items of the form.
constexpr int kSizeText = 0;
constexpr int kUnitText = 1;
constexpr int kNameBox = 0;
constexpr int kCentreXBox = 1;
constexpr int kCentreYBox = 2;
constexpr int kDepthBox = 3;
constexpr int kGroupBox = 4;
constexpr int kAngleBox = 5;
constexpr int kInsertXButton = 0;
constexpr int kDeleteXButton = 1;
constexpr int kInsertYButton = 2;
constexpr int kDeleteYButton = 3;
constexpr int kPreviewButton = 4;
constexpr int kTypeButton = 5;
constexpr int kSizeButton = 6;
constexpr int kLayerButton = 7;
constexpr int kXTable = 0;
constexpr int kYTable = 1;
constexpr int kPreviewBox = 0;
constexpr int kSpacingBox = 0;
/// Share of the preview box that the mat fills along its tighter side.
constexpr double kPreviewFill = 0.9;

using elementform::ShownUnit;
/// The centre and the depth; the spacings and the angle are shown and taken back by hand.
const elementform::ParameterField kFields[] = {
    {kCentreXBox, GRD_GE06::Param::kCentreX, ShownUnit::Length, "%.3f", 1, "Centre x"},
    {kCentreYBox, GRD_GE06::Param::kCentreY, ShownUnit::Length, "%.3f", 1, "Centre y"},
    {kDepthBox, GRD_GE06::Param::kDepth, ShownUnit::Length, "%.3f", 1, "Burial depth"},
};
/// Edit boxes outside the binding table that must hold numbers at OK.
const elementform::ParameterField kNumberBoxes[] = {
    {kAngleBox, 0, ShownUnit::Plain, "%.3f", 1, "Angle"},
};
/// The form's tables hold at most this many spacings a side.
constexpr int kCapacity = 256;

const char* const kFullTable = "ERROR: A mat has at most 256 spacings along each axis.";

/// The spacing tables of one run of the form, in the form's length unit; its callbacks edit them
/// and OK takes them into the mat.
struct SpacingTables {
    std::vector<double> x;
    std::vector<double> y;
};

struct Axis {
    std::vector<double>& values;
    int table;
};

Axis AxisOf(SpacingTables& tables, bool alongX) {
    return alongX ? Axis{tables.x, kXTable} : Axis{tables.y, kYTable};
}

double Sum(const std::vector<double>& values) {
    double sum = 0.0;
    for (double value : values)
        sum += value;
    return sum;
}

void FillTable(CxDialog& form, const Axis& axis, const char* heading) {
    CxPinax* table = form.Table(axis.table);
    if (!table)
        return;
    const int rows = static_cast<int>(axis.values.size());
    table->SetSize(rows, 1);
    table->m_columnHeads[0] = heading;
    for (int i = 0; i < rows; ++i) {
        table->m_rowHeads[static_cast<std::size_t>(i)] = common::CFormat("%d", i + 1);
        table->SetCell(i, 0, common::CFormat("%.3f", axis.values[static_cast<std::size_t>(i)]));
    }
}

/// Both tables and the mat size from the working tables.
void RefreshSpacingTables(CxDialog& form, SpacingTables& tables) {
    FillTable(form, AxisOf(tables, true), "Spacing along x");
    FillTable(form, AxisOf(tables, false), "Spacing along y");
    elementform::SetTextBox(
        form, kSizeText,
        common::CFormat(g_EnglishUnits ? "Mat Size: %.2f x %.2f (ft)" : "Mat Size: %.2f x %.2f (m)",
                        Sum(tables.x), Sum(tables.y)));
}

void RefreshAndRepaint(CxDialog& form, SpacingTables& tables) {
    RefreshSpacingTables(form, tables);
    elementform::Repaint(form);
}

int SelectedRow(CxDialog& form, const Axis& axis) {
    CxPinax* table = form.Table(axis.table);
    const int row = table ? table->GetSelection() : -1;
    return row >= 0 && row < static_cast<int>(axis.values.size()) ? row : -1;
}

/// A copy of the selected row goes after it.
void InsertSpacing(CxDialog& form, SpacingTables& tables, bool alongX) {
    const Axis axis = AxisOf(tables, alongX);
    const int row = SelectedRow(form, axis);
    if (row < 0)
        return;
    if (static_cast<int>(axis.values.size()) >= kCapacity) {
        elementform::Refuse(kFullTable);
        return;
    }
    const double copy = axis.values[static_cast<std::size_t>(row)];
    axis.values.insert(axis.values.begin() + row, copy);
    RefreshAndRepaint(form, tables);
}

/// Removes the selected row; a table keeps at least two spacings.
void DeleteSpacing(CxDialog& form, SpacingTables& tables, bool alongX) {
    const Axis axis = AxisOf(tables, alongX);
    const int row = SelectedRow(form, axis);
    if (axis.values.size() < 3 || row < 0)
        return;
    axis.values.erase(axis.values.begin() + row);
    RefreshAndRepaint(form, tables);
}

/// The small spacing form for one row.
void EditSpacing(CxDialog& form, SpacingTables& tables, bool alongX, int row) {
    const Axis axis = AxisOf(tables, alongX);
    if (row < 0 || row >= static_cast<int>(axis.values.size()))
        return;
    auto spacing = elementform::Load("GRD_MESH.DFE", nullptr, std::string());
    if (!spacing)
        return;
    double& value = axis.values[static_cast<std::size_t>(row)];
    elementform::SetEditNumber(*spacing, kSpacingBox, "%.3f", value);
    if (spacing->DoModal() != 1)
        return;
    // A text that is not a number leaves the spacing as it was.
    if (!elementform::NumberOrRefuse(*spacing, kSpacingBox,
                                     common::CFormat("%s spacing %d", alongX ? "X" : "Y", row + 1)))
        return;
    value = elementform::EditNumber(*spacing, kSpacingBox);
    RefreshAndRepaint(form, tables);
}

/// The mesh drawn to scale in the box, y upwards.
void DrawPreview(platform::Dc* dc, const SpacingTables& tables, int left, int top, int right, int bottom) {
    if (!dc || tables.x.empty() || tables.y.empty())
        return;
    const double sumX = Sum(tables.x);
    const double sumY = Sum(tables.y);
    if (sumX <= 0 || sumY <= 0)
        return;
    const double s = kPreviewFill * std::min((right - left) / sumX, (bottom - top) / sumY);
    const double x0 = 0.5 * (left + right - s * sumX);
    const double y0 = 0.5 * (top + bottom + s * sumY);
    const int l = static_cast<int>(x0);
    const int r = static_cast<int>(x0 + s * sumX);
    const int b = static_cast<int>(y0);
    const int tp = static_cast<int>(y0 - s * sumY);
    const platform::Pen previous = dc->SelectPen({platform::PenStyle::Solid, 0, 0});
    double x = x0;
    for (std::size_t i = 0; i <= tables.x.size(); ++i) {
        dc->MoveTo(static_cast<int>(x), b);
        dc->LineTo(static_cast<int>(x), tp);
        if (i < tables.x.size())
            x += s * tables.x[i];
    }
    double y = y0;
    for (std::size_t j = 0; j <= tables.y.size(); ++j) {
        dc->MoveTo(l, static_cast<int>(y));
        dc->LineTo(r, static_cast<int>(y));
        if (j < tables.y.size())
            y -= s * tables.y[j];
    }
    dc->SelectPen(previous);
}

}  // namespace

int GRD_GE06::Properties() {
    using namespace elementform;
    // The form's tables hold 256 spacings a side; a mat with more is edited nowhere but in its file.
    const auto nx = static_cast<int>(vSpacingFractionsX.size());
    const auto ny = static_cast<int>(vSpacingFractionsY.size());
    if (nx > kCapacity || ny > kCapacity) {
        Refuse(
            common::CFormat("ERROR: The properties form shows at most 256 spacings along each axis; this "
                            "mat has %d along x and %d along y.",
                            nx, ny));
        return 0;
    }
    const double k = FeetToShown();
    // Outlive every form, whose callbacks hold on to them.
    SpacingTables tables;
    PropertiesForm form;
    form.file = "GRD_GE06.DFE";
    form.fields = kFields;
    form.common = CommonItems{kNameBox, kGroupBox, kTypeButton, kSizeButton, kLayerButton};
    form.prepare = [&] {
        GeometryToParameters();
        const auto& p = vParameters;
        const int nx = std::max(common::TruncatedWholeNumber(p[3]), 0);
        const int ny = std::max(common::TruncatedWholeNumber(p[4]), 0);
        tables = SpacingTables();
        for (int i = 0; i < nx; ++i)
            tables.x.push_back(p[static_cast<std::size_t>(5 + i)] * k);
        for (int j = 0; j < ny; ++j)
            tables.y.push_back(p[static_cast<std::size_t>(5 + nx + j)] * k);
    };
    form.show = [&](CxDialog& f) {
        SetTextBox(f, kUnitText, LengthUnitWord());
        SetEditNumber(f, kAngleBox, "%.3f", dAngle * kDegreesPerRadian);
        const auto onRows = [&tables](void (*change)(CxDialog&, SpacingTables&, bool), bool alongX) {
            return [&tables, change, alongX](CxDialog* dialog, void*) { change(*dialog, tables, alongX); };
        };
        OnClick(f, kInsertXButton, onRows(InsertSpacing, true));
        OnClick(f, kDeleteXButton, onRows(DeleteSpacing, true));
        OnClick(f, kInsertYButton, onRows(InsertSpacing, false));
        OnClick(f, kDeleteYButton, onRows(DeleteSpacing, false));
        OnClick(f, kPreviewButton, [](CxDialog* dialog, void*) { Repaint(*dialog); });
        for (const bool alongX : {true, false})
            if (CxPinax* table = f.Table(alongX ? kXTable : kYTable))
                table->m_onDoubleClick = [&tables, alongX](CxDialog* dialog, void*, int row, int) {
                    EditSpacing(*dialog, tables, alongX, row);
                };
        if (CxDrawBox* box = f.DrawBox(kPreviewBox))
            box->m_onPaint = [&tables](platform::Dc* dc, CxDialog*, void*, int l, int t, int r, int b) {
                DrawPreview(dc, tables, l, t, r, b);
            };
        RefreshSpacingTables(f, tables);
    };
    form.checkedBoxes = [](CxDialog&) { return std::span<const ParameterField>(kNumberBoxes); };
    form.apply = [&](CxDialog& f) {
        std::vector<double> values(5);
        ApplyFields(f, values, kFields);
        values[3] = static_cast<double>(tables.x.size());
        values[4] = static_cast<double>(tables.y.size());
        for (double spacing : tables.x)
            values.push_back(spacing / k);
        for (double spacing : tables.y)
            values.push_back(spacing / k);
        if (const double angle = EditNumber(f, kAngleBox); angle != 0.0)
            values.push_back(angle);
        SetParameters(std::move(values));
        ParametersToGeometry();
        UpdateConductorRadius();
        return true;
    };
    form.check = CheckBurialDepth(*this, Param::kDepth);
    return RunPropertiesForm(*this, form);
}

std::span<const elementform::ParameterField> GRD_GE06::FormFields() {
    return kFields;
}
