// The properties form of the bare foot model: a work table of its vertices (written back to the
// element at OK), the small vertex form, one depth for every vertex, and a plan sketch.

#include <algorithm>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/pathnames.h"
#include "elements/elementform.h"
#include "elements/grd_ge09.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "forms/cxpinax.h"
#include "geometry/segmentgeometry.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kLengthText = 1;
constexpr int kNameBox = 0;
constexpr int kDepthBox = 1;
constexpr int kGroupBox = 2;
constexpr int kInsertButton = 0;
constexpr int kApplyDepthButton = 1;
constexpr int kTypeButton = 2;
constexpr int kSizeButton = 3;
constexpr int kDeleteButton = 4;
constexpr int kPreviewButton = 5;
constexpr int kLayerButton = 6;
constexpr int kVertexTable = 0;
constexpr int kSketchBox = 0;
constexpr int kCapacity = BareFootVertexTable::kCapacity;
/// The highest z the check starts from, feet.
constexpr double kLowestStart = -1000.0;

const char* const kFullTable = "ERROR: A conductor has at most 256 vertices in this form.";

void RefreshVertexTable(CxDialog& form, const GRD_GE09& element) {
    CxPinax* table = form.Table(kVertexTable);
    if (!table)
        return;
    const BareFootVertexTable& t = g_BareFootVertexTable;
    const char* unit = elementform::LengthUnitWord();
    table->SetSize(t.nRows, 3);
    table->m_columnHeads[0] = common::CFormat("X (%s)", unit);
    table->m_columnHeads[1] = common::CFormat("Y (%s)", unit);
    table->m_columnHeads[2] = common::CFormat("Z (%s)", unit);
    for (int i = 0; i < t.nRows; ++i) {
        const auto r = static_cast<std::size_t>(i);
        table->m_rowHeads[r] = common::CFormat("%d", i + 1);
        table->SetCell(i, 0, common::CFormat("%.3f", t.dX[r]));
        table->SetCell(i, 1, common::CFormat("%.3f", t.dY[r]));
        table->SetCell(i, 2, common::CFormat("%.3f", t.dZ[r]));
    }
    table->SelectRow(element.iDragMode > 0 && element.iDragMode <= t.nRows ? element.iDragMode - 1 : -1);
    table->Redraw(true);
}

int SelectedRow(CxDialog& form) {
    CxPinax* table = form.Table(kVertexTable);
    const int row = table ? table->GetSelection() : -1;
    return row >= 0 && row < g_BareFootVertexTable.nRows ? row : -1;
}

const GRD_GE09& Owner(void* owner) {
    return *static_cast<const GRD_GE09*>(owner);
}

void Refresh(CxDialog& form, void* owner) {
    RefreshVertexTable(form, Owner(owner));
    elementform::Repaint(form);
}

/// The selected row stands twice.
void OnInsertVertex(CxDialog* form, void* owner) {
    BareFootVertexTable& t = g_BareFootVertexTable;
    const int row = SelectedRow(*form);
    if (row < 0)
        return;
    if (t.nRows >= kCapacity) {
        elementform::Refuse(kFullTable);
        return;
    }
    for (auto* column : {&t.dX, &t.dY, &t.dZ})
        std::copy_backward(column->begin() + row, column->begin() + t.nRows, column->begin() + t.nRows + 1);
    ++t.nRows;
    Refresh(*form, owner);
}

void OnDeleteVertex(CxDialog* form, void* owner) {
    BareFootVertexTable& t = g_BareFootVertexTable;
    const int row = SelectedRow(*form);
    if (t.nRows < 3 || row < 0)
        return;
    for (auto* column : {&t.dX, &t.dY, &t.dZ})
        std::copy(column->begin() + row + 1, column->begin() + t.nRows, column->begin() + row);
    --t.nRows;
    Refresh(*form, owner);
}

void OnApplyZ(CxDialog* form, void* owner) {
    BareFootVertexTable& t = g_BareFootVertexTable;
    const double z = elementform::EditNumber(*form, kDepthBox);
    std::fill(t.dZ.begin(), t.dZ.begin() + t.nRows, z);
    RefreshVertexTable(*form, Owner(owner));
}

void OnEditVertex(CxDialog* form, void* owner, int row, int) {
    BareFootVertexTable& t = g_BareFootVertexTable;
    if (row < 0 || row >= t.nRows)
        return;
    auto vertexForm = elementform::Load("GRD_COORD3.DFE", nullptr, std::string());
    if (!vertexForm)
        return;
    const auto r = static_cast<std::size_t>(row);
    double* cells[] = {&t.dX[r], &t.dY[r], &t.dZ[r]};
    for (int i = 0; i < 3; ++i)
        elementform::SetEditNumber(*vertexForm, i, "%.3f", *cells[i]);
    if (vertexForm->DoModal() != 1)
        return;
    for (int i = 0; i < 3; ++i)
        *cells[i] = elementform::EditNumber(*vertexForm, i);
    Refresh(*form, owner);
}

void DrawPreview(platform::Dc* dc, CxDialog*, void*, int left, int top, int right, int bottom) {
    BareFootVertexTable& t = g_BareFootVertexTable;
    t.previewRect = {left, top, right, bottom};
    std::vector<Point3D> vertices;
    for (int i = 0; i < t.nRows; ++i)
        vertices.emplace_back(t.dX[static_cast<std::size_t>(i)], t.dY[static_cast<std::size_t>(i)], 0.0);
    if (dc)
        elementform::DrawPlanSketch(*dc, vertices, left, top, right, bottom);
}

}  // namespace

int GRD_GE09::Properties() {
    using namespace elementform;
    const CommonItems common{kNameBox, kGroupBox, kTypeButton, kSizeButton, kLayerButton};
    for (;;) {
        GeometryToParameters();
        auto& p = vParameters;
        const int n = static_cast<int>(p[0]);
        // The work table holds 256 vertices; a longer conductor is edited nowhere but in its file.
        if (n > kCapacity) {
            Refuse(common::CFormat(
                "ERROR: The properties form shows at most 256 vertices; this conductor has %d.", n));
            return 0;
        }
        auto form = Load("GRD_GE09.DFE", this, sName);
        if (!form)
            return 0;
        iPickSegment = -1;
        const double k = FeetToShown();
        BareFootVertexTable& t = g_BareFootVertexTable;
        t.nRows = std::max(n, 0);
        for (int i = 0; i < t.nRows; ++i) {
            const auto r = static_cast<std::size_t>(i);
            t.dX[r] = p[1 + 3 * r] * k;
            t.dY[r] = p[2 + 3 * r] * k;
            t.dZ[r] = p[3 + 3 * r] * k;
        }
        const char* unit = LengthUnitWord();
        SetTextBox(*form, kUnitText, common::CFormat("(%s)", unit));
        SetTextBox(
            *form, kLengthText,
            common::CFormat("Conductor Length: %.3f %s",
                            PolylineLength(vVertices, 0) * (g_EnglishUnits ? kFeetPerMetre : 1.0), unit));
        ShowCommonItems(*form, *this, common);
        SetEditNumber(*form, kDepthBox, "%.3f", t.nRows > 0 ? t.dZ[0] : 0.0);
        OnClick(*form, kInsertButton, OnInsertVertex);
        OnClick(*form, kApplyDepthButton, OnApplyZ);
        OnClick(*form, kDeleteButton, OnDeleteVertex);
        OnClick(*form, kPreviewButton, [](CxDialog* f, void*) { Repaint(*f); });
        if (CxPinax* table = form->Table(kVertexTable))
            table->m_onDoubleClick = OnEditVertex;
        if (CxDrawBox* box = form->DrawBox(kSketchBox))
            box->m_onPaint = DrawPreview;
        RefreshVertexTable(*form, *this);
        if (form->DoModal() != 1)
            return 0;
        std::vector<double> values = {static_cast<double>(t.nRows)};
        double highest = kLowestStart;
        for (int i = 0; i < t.nRows; ++i) {
            const auto r = static_cast<std::size_t>(i);
            values.insert(values.end(), {t.dX[r] / k, t.dY[r] / k, t.dZ[r] / k});
            highest = std::max(highest, t.dZ[r] / k);
        }
        SetParameters(std::move(values));
        ApplyCommonItems(*form, *this, common);
        ParametersToGeometry();
        UpdateConductorRadius();
        if (highest > 0.0)
            Refuse("ERROR: All Conductor Segments must be below earth surface");
        else if (p[0] <= 1)
            Refuse("ERROR: Number of end points must be at least 2.");
        else
            return 1;
    }
}
