/*
 * Edits a working list of vertices behind a form's table and keeps the two in step. Load converts
 * feet to the shown unit, the row operations change the list and then call Fill to show it again,
 * and Feet converts a copy back. Install connects the buttons and the double-click to these
 * operations.
 */
#include "elements/vertextable.h"

#include <cstddef>
#include <string>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "elements/elementform.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "geometry/segmentgeometry.h"

void VertexTable::Load(const std::vector<Point3D>& feet, double feetToShown) {
    // Kept because Feet divides by it, so it must not be 0. With 0.3048, a value of 10 feet is
    // held as 3.048 and comes back as 10.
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

void VertexTable::Fill(CxDialog& form, int current) const {
    FillRows(form, m_items.table, 3, current);
    // A negative item means there is no length text. The rows are already in the shown unit, so
    // their length needs no conversion.
    if (m_items.lengthText >= 0)
        elementform::SetTextBox(
            form, m_items.lengthText,
            common::CFormat("%.3f %s", PolylineLength(rows, 0), elementform::LengthUnitWord()));
}

void VertexTable::InsertRow(CxDialog& form, int current) {
    // There is no row to copy, and back() on an empty vector is undefined.
    if (rows.empty())
        return;
    const int selected = SelectedRow(form, m_items.table);
    // Both branches pass an element of the vector to itself, which std::vector allows even when it
    // has to reallocate.
    if (selected < 0)
        rows.push_back(rows.back());
    else
        rows.insert(rows.begin() + selected, rows[static_cast<std::size_t>(selected)]);
    Fill(form, current);
    elementform::Repaint(form);
}

void VertexTable::AppendRow(CxDialog& form, int current) {
    const int selected = SelectedRow(form, m_items.table);
    // Unlike InsertRow this also works on an empty list, where it starts with a row at the origin.
    rows.push_back(selected < 0 ? Point3D() : rows[static_cast<std::size_t>(selected)]);
    Fill(form, current);
    elementform::Repaint(form);
}

void VertexTable::DeleteRow(CxDialog& form, int current) {
    if (!DeleteSelectedRow(form, m_items.table))
        return;
    Fill(form, current);
    elementform::Repaint(form);
}

void VertexTable::EditRow(CxDialog& form, int row, int current) {
    if (!elementform::EditVertexRow(rows, row))
        return;
    Fill(form, current);
    elementform::Repaint(form);
}

void VertexTable::SetAllZ(CxDialog& form, int current) {
    // A refused number leaves every row as it was.
    if (!elementform::NumberOrRefuse(form, m_items.zBox, "Z for every vertex"))
        return;
    const double z = elementform::EditNumber(form, m_items.zBox);
    for (Point3D& row : rows)
        row.z = z;
    Fill(form, current);
}

void VertexTable::Install(CxDialog& form, const int* current, int insertButton, int deleteButton,
                          int setZButton) {
    using elementform::OnClick;
    // The handlers keep `this` and the pointer, not the number, so each click uses the vertex
    // current at that moment. Both must stay valid while the form can call them.
    OnClick(form, insertButton, [this, current](CxDialog* f, void*) { InsertRow(*f, *current); });
    OnClick(form, deleteButton, [this, current](CxDialog* f, void*) { DeleteRow(*f, *current); });
    OnClick(form, setZButton, [this, current](CxDialog* f, void*) { SetAllZ(*f, *current); });
    if (CxPinax* table = form.Table(m_items.table))
        table->m_onDoubleClick = [this, current](CxDialog* f, void*, int row, int) {
            EditRow(*f, row, *current);
        };
}
