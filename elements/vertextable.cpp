#include "elements/vertextable.h"

#include <cstddef>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "elements/elementform.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "geometry/segmentgeometry.h"

namespace {

// Items of the small vertex form.
constexpr int kXBox = 0;
constexpr int kYBox = 1;
constexpr int kZBox = 2;
/// A table never drops below this many rows.
constexpr std::size_t kMinimumRows = 2;

}  // namespace

void VertexTable::Load(const std::vector<Point3D>& feet, double feetToShown) {
    m_feetToShown = feetToShown;
    rows = feet;
    for (Point3D& row : rows)
        row *= feetToShown;
}

std::vector<Point3D> VertexTable::Feet() const {
    std::vector<Point3D> feet = rows;
    for (Point3D& row : feet)
        row *= 1.0 / m_feetToShown;
    return feet;
}

int VertexTable::Selected(CxDialog& form) const {
    CxPinax* table = form.Table(m_items.table);
    const int row = table ? table->GetSelection() : -1;
    return row >= 0 && row < static_cast<int>(rows.size()) ? row : -1;
}

void VertexTable::Fill(CxDialog& form, int current) const {
    const char* unit = elementform::LengthUnitWord();
    if (CxPinax* table = form.Table(m_items.table)) {
        const int n = static_cast<int>(rows.size());
        table->SetSize(n, 3);
        const char* titles[] = {"X", "Y", "Z"};
        for (int c = 0; c < 3; ++c)
            table->m_columnHeads[static_cast<std::size_t>(c)] = common::CFormat("%s (%s)", titles[c], unit);
        for (int i = 0; i < n; ++i) {
            const Point3D& row = rows[static_cast<std::size_t>(i)];
            table->m_rowHeads[static_cast<std::size_t>(i)] = common::CFormat("%d", i + 1);
            table->SetCell(i, 0, common::CFormat("%.3f", row.x));
            table->SetCell(i, 1, common::CFormat("%.3f", row.y));
            table->SetCell(i, 2, common::CFormat("%.3f", row.z));
        }
        table->SelectRow(current > 0 && current <= n ? current - 1 : -1);
        table->Redraw(true);
    }
    if (m_items.lengthText >= 0)
        elementform::SetTextBox(form, m_items.lengthText,
                                common::CFormat("%.3f %s", PolylineLength(rows, 0), unit));
}

void VertexTable::InsertRow(CxDialog& form, int current) {
    if (rows.empty())
        return;
    const int selected = Selected(form);
    if (selected < 0)
        rows.push_back(rows.back());
    else
        rows.insert(rows.begin() + selected, rows[static_cast<std::size_t>(selected)]);
    Fill(form, current);
    elementform::Repaint(form);
}

void VertexTable::DeleteRow(CxDialog& form, int current) {
    const int selected = Selected(form);
    if (rows.size() <= kMinimumRows || selected < 0)
        return;
    rows.erase(rows.begin() + selected);
    Fill(form, current);
    elementform::Repaint(form);
}

void VertexTable::EditRow(CxDialog& form, int row, int current) {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    auto vertexForm = elementform::Load("GRD_COORD3.DFE", nullptr, std::string());
    if (!vertexForm)
        return;
    Point3D& vertex = rows[static_cast<std::size_t>(row)];
    elementform::SetEditNumber(*vertexForm, kXBox, "%.3f", vertex.x);
    elementform::SetEditNumber(*vertexForm, kYBox, "%.3f", vertex.y);
    elementform::SetEditNumber(*vertexForm, kZBox, "%.3f", vertex.z);
    if (vertexForm->DoModal() != 1)
        return;
    vertex = Point3D(elementform::EditNumber(*vertexForm, kXBox), elementform::EditNumber(*vertexForm, kYBox),
                     elementform::EditNumber(*vertexForm, kZBox));
    Fill(form, current);
    elementform::Repaint(form);
}

void VertexTable::SetAllZ(CxDialog& form, int current) {
    const double z = elementform::EditNumber(form, m_items.zBox);
    for (Point3D& row : rows)
        row.z = z;
    Fill(form, current);
}

void VertexTable::Install(CxDialog& form, const int* current, int insertButton, int deleteButton,
                          int setZButton) {
    using elementform::OnClick;
    OnClick(form, insertButton, [this, current](CxDialog* f, void*) { InsertRow(*f, *current); });
    OnClick(form, deleteButton, [this, current](CxDialog* f, void*) { DeleteRow(*f, *current); });
    OnClick(form, setZButton, [this, current](CxDialog* f, void*) { SetAllZ(*f, *current); });
    if (CxPinax* table = form.Table(m_items.table))
        table->m_onDoubleClick = [this, current](CxDialog* f, void*, int row, int) {
            EditRow(*f, row, *current);
        };
}
