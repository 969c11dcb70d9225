// The properties form of the non-uniform ground mat: its two spacing tables with row insertion,
// deletion and a small form for one spacing, and a preview of the mesh.

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/pathnames.h"
#include "elements/elementform.h"
#include "elements/elementtransforms.h"
#include "elements/grd_ge06.h"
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
constexpr int kCapacity = NonUniformMatTables::kCapacity;

const char* const kFullTable = "ERROR: A mat has at most 256 spacings along each axis.";

struct Axis {
    int& count;
    std::array<double, kCapacity>& values;
    int table;
};

Axis AxisOf(bool alongX) {
    NonUniformMatTables& t = g_NonUniformMatTables;
    return alongX ? Axis{t.nX, t.dX, kXTable} : Axis{t.nY, t.dY, kYTable};
}

double Sum(const Axis& axis) {
    double sum = 0.0;
    for (int i = 0; i < axis.count; ++i)
        sum += axis.values[static_cast<std::size_t>(i)];
    return sum;
}

void FillTable(CxDialog& form, const Axis& axis, const char* heading) {
    CxPinax* table = form.Table(axis.table);
    if (!table)
        return;
    table->SetSize(axis.count, 1);
    table->m_columnHeads[0] = heading;
    for (int i = 0; i < axis.count; ++i) {
        table->m_rowHeads[static_cast<std::size_t>(i)] = common::CFormat("%d", i + 1);
        table->SetCell(i, 0, common::CFormat("%.3f", axis.values[static_cast<std::size_t>(i)]));
    }
}

/// Both tables and the mat size from the working tables.
void RefreshSpacingTables(CxDialog& form) {
    FillTable(form, AxisOf(true), "Spacing along x");
    FillTable(form, AxisOf(false), "Spacing along y");
    elementform::SetTextBox(
        form, kSizeText,
        common::CFormat(g_EnglishUnits ? "Mat Size: %.2f x %.2f (ft)" : "Mat Size: %.2f x %.2f (m)",
                        Sum(AxisOf(true)), Sum(AxisOf(false))));
}

void RefreshAndRepaint(CxDialog& form) {
    RefreshSpacingTables(form);
    elementform::Repaint(form);
}

int SelectedRow(CxDialog& form, const Axis& axis) {
    CxPinax* table = form.Table(axis.table);
    const int row = table ? table->GetSelection() : -1;
    return row >= 0 && row < axis.count ? row : -1;
}

/// A copy of the selected row goes after it.
void InsertSpacing(CxDialog* form, bool alongX) {
    const Axis axis = AxisOf(alongX);
    const int row = SelectedRow(*form, axis);
    if (row < 0)
        return;
    if (axis.count >= kCapacity) {
        elementform::Refuse(kFullTable);
        return;
    }
    std::copy_backward(axis.values.begin() + row, axis.values.begin() + axis.count,
                       axis.values.begin() + axis.count + 1);
    ++axis.count;
    RefreshAndRepaint(*form);
}

/// Removes the selected row; a table keeps at least two spacings.
void DeleteSpacing(CxDialog* form, bool alongX) {
    const Axis axis = AxisOf(alongX);
    const int row = SelectedRow(*form, axis);
    if (axis.count < 3 || row < 0)
        return;
    std::copy(axis.values.begin() + row + 1, axis.values.begin() + axis.count, axis.values.begin() + row);
    --axis.count;
    RefreshAndRepaint(*form);
}

/// The small spacing form for one row.
void EditSpacing(CxDialog* form, bool alongX, int row) {
    const Axis axis = AxisOf(alongX);
    if (row < 0 || row >= axis.count)
        return;
    auto spacing = elementform::Load("GRD_MESH.DFE", nullptr, std::string());
    if (!spacing)
        return;
    double& value = axis.values[static_cast<std::size_t>(row)];
    elementform::SetEditNumber(*spacing, kSpacingBox, "%.3f", value);
    if (spacing->DoModal() != 1)
        return;
    value = elementform::EditNumber(*spacing, kSpacingBox);
    RefreshAndRepaint(*form);
}

/// The mesh drawn to scale in the box, y upwards.
void DrawPreview(platform::Dc* dc, CxDialog*, void*, int left, int top, int right, int bottom) {
    NonUniformMatTables& t = g_NonUniformMatTables;
    t.previewRect = {left, top, right, bottom};
    if (!dc || t.nX < 1 || t.nY < 1)
        return;
    const double sumX = Sum(AxisOf(true));
    const double sumY = Sum(AxisOf(false));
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
    for (int i = 0; i <= t.nX; ++i) {
        dc->MoveTo(static_cast<int>(x), b);
        dc->LineTo(static_cast<int>(x), tp);
        if (i < t.nX)
            x += s * t.dX[static_cast<std::size_t>(i)];
    }
    double y = y0;
    for (int j = 0; j <= t.nY; ++j) {
        dc->MoveTo(l, static_cast<int>(y));
        dc->LineTo(r, static_cast<int>(y));
        if (j < t.nY)
            y -= s * t.dY[static_cast<std::size_t>(j)];
    }
    dc->SelectPen(previous);
}

}  // namespace

int GRD_GE06::Properties() {
    using namespace elementform;
    const CommonItems common{kNameBox, kGroupBox, kTypeButton, kSizeButton, kLayerButton};
    for (;;) {
        GeometryToParameters();
        auto& p = vParameters;
        const int nx = static_cast<int>(p[3]);
        const int ny = static_cast<int>(p[4]);
        // The form's tables hold 256 spacings a side; a mat with more is edited nowhere but in its file.
        if (nx > kCapacity || ny > kCapacity) {
            Refuse(
                common::CFormat("ERROR: The properties form shows at most 256 spacings along each axis; this "
                                "mat has %d along x and %d along y.",
                                nx, ny));
            return 0;
        }
        auto form = Load("GRD_GE06.DFE", this, sName);
        if (!form)
            return 0;
        const double k = FeetToShown();
        NonUniformMatTables& tables = g_NonUniformMatTables;
        tables.nX = std::max(nx, 0);
        tables.nY = std::max(ny, 0);
        for (int i = 0; i < tables.nX; ++i)
            tables.dX[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(5 + i)] * k;
        for (int j = 0; j < tables.nY; ++j)
            tables.dY[static_cast<std::size_t>(j)] = p[static_cast<std::size_t>(5 + tables.nX + j)] * k;
        SetTextBox(*form, kUnitText, LengthUnitWord());
        ShowCommonItems(*form, *this, common);
        SetEditNumber(*form, kCentreXBox, "%.3f", p[0] * k);
        SetEditNumber(*form, kCentreYBox, "%.3f", p[1] * k);
        SetEditNumber(*form, kDepthBox, "%.3f", p[2] * k);
        SetEditNumber(*form, kAngleBox, "%.3f", dAngle * kDegreesPerRadian);
        OnClick(*form, kInsertXButton, [](CxDialog* f, void*) { InsertSpacing(f, true); });
        OnClick(*form, kDeleteXButton, [](CxDialog* f, void*) { DeleteSpacing(f, true); });
        OnClick(*form, kInsertYButton, [](CxDialog* f, void*) { InsertSpacing(f, false); });
        OnClick(*form, kDeleteYButton, [](CxDialog* f, void*) { DeleteSpacing(f, false); });
        OnClick(*form, kPreviewButton, [](CxDialog* f, void*) { Repaint(*f); });
        if (CxPinax* table = form->Table(kXTable))
            table->m_onDoubleClick = [](CxDialog* f, void*, int row, int) { EditSpacing(f, true, row); };
        if (CxPinax* table = form->Table(kYTable))
            table->m_onDoubleClick = [](CxDialog* f, void*, int row, int) { EditSpacing(f, false, row); };
        if (CxDrawBox* box = form->DrawBox(kPreviewBox))
            box->m_onPaint = DrawPreview;
        RefreshSpacingTables(*form);
        if (form->DoModal() != 1)
            return 0;
        std::vector<double> values = {EditNumber(*form, kCentreXBox) / k, EditNumber(*form, kCentreYBox) / k,
                                      EditNumber(*form, kDepthBox) / k, static_cast<double>(tables.nX),
                                      static_cast<double>(tables.nY)};
        for (int i = 0; i < tables.nX; ++i)
            values.push_back(tables.dX[static_cast<std::size_t>(i)] / k);
        for (int j = 0; j < tables.nY; ++j)
            values.push_back(tables.dY[static_cast<std::size_t>(j)] / k);
        if (const double angle = EditNumber(*form, kAngleBox); angle != 0.0)
            values.push_back(angle);
        SetParameters(std::move(values));
        ApplyCommonItems(*form, *this, common);
        ParametersToGeometry();
        UpdateConductorRadius();
        if (p[2] > 0.0)
            return 1;
        Refuse("ERROR: Burial depth must be positive.");
    }
}
