/*
 * Links the point rows of a form to its table item. FillRows writes the rows out, SelectedRow
 * reads the selection back as a row index, and DeleteSelectedRow changes `rows` alone, so the
 * table shows a deletion after the next FillRows.
 */
#include "elements/pointrowtable.h"

#include <cstddef>

#include "common/cformat.h"
#include "elements/elementform.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"

namespace {

/// A table never drops below this many rows.
constexpr std::size_t kMinimumRows = 2;
// Indexed by column, so FillRows takes at most three columns.
const char* const kColumnNames[] = {"X", "Y", "Z"};

}  // namespace

// The bounds check makes the result a valid index into `rows` or -1, also when the form has no
// such table item.
int PointRowTable::SelectedRow(CxDialog& form, int table) const {
    CxPinax* item = form.Table(table);
    const int row = item ? item->GetSelection() : -1;
    return row >= 0 && row < static_cast<int>(rows.size()) ? row : -1;
}

void PointRowTable::FillRows(CxDialog& form, int table, int columns, int current) const {
    CxPinax* item = form.Table(table);
    if (!item)
        return;
    const char* unit = elementform::LengthUnitWord();
    const int n = static_cast<int>(rows.size());
    item->SetSize(n, columns);
    for (int c = 0; c < columns; ++c)
        item->m_columnHeads[static_cast<std::size_t>(c)] = common::CFormat("%s (%s)", kColumnNames[c], unit);
    for (int i = 0; i < n; ++i) {
        const Point3D& row = rows[static_cast<std::size_t>(i)];
        const double cells[] = {row.x, row.y, row.z};
        item->m_rowHeads[static_cast<std::size_t>(i)] = common::CFormat("%d", i + 1);
        for (int c = 0; c < columns; ++c)
            item->SetCell(i, c, common::CFormat("%.3f", cells[c]));
    }
    // With five rows, `current` 3 selects index 2, while 0 or 6 passes -1.
    item->SelectRow(current > 0 && current <= n ? current - 1 : -1);
    item->Redraw(true);
}

bool PointRowTable::DeleteSelectedRow(CxDialog& form, int table) {
    const int selected = SelectedRow(form, table);
    if (rows.size() <= kMinimumRows || selected < 0)
        return false;
    rows.erase(rows.begin() + selected);
    return true;
}
