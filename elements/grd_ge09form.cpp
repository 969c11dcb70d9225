// The properties form of the bare foot model: a work table of its vertices (written back to the
// element at OK), the small vertex form, one depth for every vertex, and a plan sketch.

#include <algorithm>
#include <vector>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/pathnames.h"
#include "common/wholenumbers.h"
#include "elements/elementform.h"
#include "elements/grd_ge09.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "forms/cxpinax.h"
#include "geometry/point3d.h"
#include "geometry/segmentgeometry.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kLengthText = 1;
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 2, .typeButton = 2, .sizeButton = 3, .layerButton = 6};
constexpr int kDepthBox = 1;
constexpr int kInsertButton = 0;
constexpr int kApplyDepthButton = 1;
constexpr int kDeleteButton = 4;
constexpr int kPreviewButton = 5;
constexpr int kVertexTable = 0;
constexpr int kSketchBox = 0;
/// The form's table holds at most this many vertices.
constexpr int kCapacity = 256;
/// The highest z the check starts from, feet.
constexpr double kLowestStart = -1000.0;

const char* const kFullTable = "ERROR: A conductor has at most 256 vertices in this form.";

/// The vertex table of one run of the form (x, y, z in the form's length unit); its callbacks edit
/// it and OK takes it into the element.
using VertexRows = std::vector<Point3D>;

// Rebuilds the whole table from the rows. The rows are the data and the table only shows them, so
// a change must be made in the rows first and the cells are not read back.
void RefreshVertexTable(CxDialog& form, const GRD_GE09& element, const VertexRows& rows) {
    CxPinax* table = form.Table(kVertexTable);
    if (!table)
        return;
    const int n = static_cast<int>(rows.size());
    const char* unit = elementform::LengthUnitWord();
    table->SetSize(n, 3);
    table->m_columnHeads[0] = common::CFormat("X (%s)", unit);
    table->m_columnHeads[1] = common::CFormat("Y (%s)", unit);
    table->m_columnHeads[2] = common::CFormat("Z (%s)", unit);
    for (int i = 0; i < n; ++i) {
        const Point3D& row = rows[static_cast<std::size_t>(i)];
        table->m_rowHeads[static_cast<std::size_t>(i)] = common::CFormat("%d", i + 1);
        table->SetCell(i, 0, common::CFormat("%.3f", row.x));
        table->SetCell(i, 1, common::CFormat("%.3f", row.y));
        table->SetCell(i, 2, common::CFormat("%.3f", row.z));
    }
    // iDragMode counts from 1 and table rows from 0: vertex 3 selects row 2. With 0, or a number
    // beyond the rows, nothing is selected. Each refresh therefore returns to the element's
    // current vertex, not to the row last clicked.
    table->SelectRow(element.iDragMode > 0 && element.iDragMode <= n ? element.iDragMode - 1 : -1);
    table->Redraw(true);
}

// Gives -1 when the table is absent, nothing is selected or the selection lies past the last row.
// Callers must test for that before they index the rows.
int SelectedRow(CxDialog& form, const VertexRows& rows) {
    CxPinax* table = form.Table(kVertexTable);
    const int row = table ? table->GetSelection() : -1;
    return row >= 0 && row < static_cast<int>(rows.size()) ? row : -1;
}

void Refresh(CxDialog& form, const GRD_GE09& element, const VertexRows& rows) {
    RefreshVertexTable(form, element, rows);
    elementform::Repaint(form);
}

/// The selected row stands twice.
void InsertRow(CxDialog& form, const GRD_GE09& element, VertexRows& rows) {
    const int row = SelectedRow(form, rows);
    if (row < 0)
        return;
    if (static_cast<int>(rows.size()) >= kCapacity) {
        elementform::Refuse(kFullTable);
        return;
    }
    const Point3D copy = rows[static_cast<std::size_t>(row)];
    // The copy goes in before the selected row: A, B, C with B selected becomes A, B, B, C. The
    // user then moves one of the two by editing it.
    rows.insert(rows.begin() + row, copy);
    Refresh(form, element, rows);
}

// Two vertices are the least a conductor can have, so deletion needs three or more rows; with two
// the button does nothing.
void DeleteRow(CxDialog& form, const GRD_GE09& element, VertexRows& rows) {
    const int row = SelectedRow(form, rows);
    if (rows.size() < 3 || row < 0)
        return;
    rows.erase(rows.begin() + row);
    Refresh(form, element, rows);
}

// The text is tested before it is read, so a bad entry leaves every row as it was. The sketch
// ignores z, hence only the table is refreshed.
void ApplyZ(CxDialog& form, const GRD_GE09& element, VertexRows& rows) {
    if (!elementform::NumberOrRefuse(form, kDepthBox, "Z for every vertex"))
        return;
    const double z = elementform::EditNumber(form, kDepthBox);
    for (Point3D& row : rows)
        row.z = z;
    RefreshVertexTable(form, element, rows);
}

void EditVertex(CxDialog& form, const GRD_GE09& element, VertexRows& rows, int row) {
    if (elementform::EditVertexRow(rows, row))
        Refresh(form, element, rows);
}

// Setting z to 0 makes a plan view. It draws from the rows, so edits show before OK has stored
// them.
void DrawPreview(platform::Dc* dc, const VertexRows& rows, int left, int top, int right, int bottom) {
    std::vector<Point3D> vertices;
    for (const Point3D& row : rows)
        vertices.emplace_back(row.x, row.y, 0.0);
    if (dc)
        elementform::DrawPlanSketch(*dc, vertices, left, top, right, bottom);
}

}  // namespace

int GRD_GE09::Properties() {
    using namespace elementform;
    // The work table holds 256 vertices; a longer conductor is edited nowhere but in its file.
    if (vVertices.size() > static_cast<std::size_t>(kCapacity)) {
        Refuse(
            common::CFormat("ERROR: The properties form shows at most 256 vertices; this conductor has %d.",
                            static_cast<int>(vVertices.size())));
        return 0;
    }
    // The rows are in the shown unit: feet are multiplied by k on the way in and divided by it on
    // the way out. Both directions must use the same k.
    const double k = FeetToShown();
    // Outlives every form, whose callbacks hold on to the rows.
    VertexRows rows;
    // Shared by two callbacks: apply computes it and check reads it, so check is meaningful only
    // after apply has run.
    double highest = kLowestStart;
    PropertiesForm form{.file = "GRD_GE09.DFE", .common = kCommonItems};
    form.prepare = [&] {
        GeometryToParameters();
        const auto& p = vParameters;
        rows.clear();
        // Triples start at index 1, after the count: the second vertex (r = 1) reads indexes 4, 5
        // and 6. A negative count is raised to 0 and gives no rows.
        for (int i = 0; i < std::max(common::TruncatedWholeNumber(p[0]), 0); ++i) {
            const auto r = static_cast<std::size_t>(i);
            rows.emplace_back(p[1 + 3 * r] * k, p[2 + 3 * r] * k, p[3 + 3 * r] * k);
        }
    };
    form.show = [&](CxDialog& f) {
        iPickSegment = -1;
        const char* unit = LengthUnitWord();
        SetTextBox(f, kUnitText, common::CFormat("(%s)", unit));
        // PolylineLength measures vVertices, which are in metres, so the factor here is not k.
        // Editing rows does not rewrite this text.
        SetTextBox(
            f, kLengthText,
            common::CFormat("Conductor Length: %.3f %s",
                            PolylineLength(vVertices, 0) * (g_EnglishUnits ? kFeetPerMetre : 1.0), unit));
        SetEditNumber(f, kDepthBox, "%.3f", rows.empty() ? 0.0 : rows[0].z);
        // Adapts the row functions to the click handler's signature. The returned handler copies
        // the function pointer but refers to the rows, so it may outlive onRows but not the rows.
        const auto onRows = [this, &rows](void (*change)(CxDialog&, const GRD_GE09&, VertexRows&)) {
            return [this, &rows, change](CxDialog* dialog, void*) { change(*dialog, *this, rows); };
        };
        OnClick(f, kInsertButton, onRows(InsertRow));
        OnClick(f, kApplyDepthButton, onRows(ApplyZ));
        OnClick(f, kDeleteButton, onRows(DeleteRow));
        // A repaint is enough, because the sketch's paint handler reads the rows afresh each time.
        OnClick(f, kPreviewButton, [](CxDialog* dialog, void*) { Repaint(*dialog); });
        if (CxPinax* table = f.Table(kVertexTable))
            table->m_onDoubleClick = [this, &rows](CxDialog* dialog, void*, int row, int) {
                EditVertex(*dialog, *this, rows, row);
            };
        if (CxDrawBox* box = f.DrawBox(kSketchBox))
            box->m_onPaint = [&rows](platform::Dc* dc, CxDialog*, void*, int l, int t, int r, int b) {
                DrawPreview(dc, rows, l, t, r, b);
            };
        RefreshVertexTable(f, *this, rows);
    };
    // Writes the rows back as a count followed by triples in feet. With metres shown, a z of
    // -1.524 is stored as -5.
    form.apply = TakeConductorGeometry(*this, [&](CxDialog&) {
        std::vector<double> values = {static_cast<double>(rows.size())};
        // Starting over on each run keeps a z that was refused earlier from being held against
        // corrected rows.
        highest = kLowestStart;
        for (const Point3D& row : rows) {
            values.insert(values.end(), {row.x / k, row.y / k, row.z / k});
            highest = std::max(highest, row.z / k);
        }
        SetParameters(std::move(values));
    });
    // A vertex exactly at the surface passes, since only a z above 0 is refused. The count tested
    // is the one apply has just stored.
    form.check = [&]() -> std::string {
        if (highest > 0.0)
            return "ERROR: All Conductor Segments must be below earth surface";
        if (vParameters[0] <= 1)
            return "ERROR: Number of end points must be at least 2.";
        return {};
    };
    return RunPropertiesForm(*this, form);
}
