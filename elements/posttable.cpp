/*
 * Holds the path's vertices as table rows in the unit the form shows, lets the user insert, delete
 * and edit them, and sketches the path with its posts. Load stores the conversion factor and
 * Metres divides by it, so the two belong together. An edit changes the rows first and then calls
 * Refresh, which refills the table and repaints the form.
 */
#include "elements/posttable.h"

#include <cstddef>
#include <string>

#include "common/cformat.h"
#include "elements/elementform.h"
#include "elements/postpath.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/typednumber.h"
#include "platform/api/dc.h"

namespace {

// Items of the row editor.
constexpr int kXBox = 0;
constexpr int kYBox = 1;
/// Radius in pixels of a post circle in the preview.
constexpr int kPostPixels = 3;

}  // namespace

void PostTable::Load(const std::vector<Point3D>& metres, double metresToShown) {
    m_metresToShown = metresToShown;
    rows.clear();
    // The height is dropped here; Metres takes the one z for all vertices from its caller.
    for (const Point3D& v : metres)
        rows.emplace_back(v.x * metresToShown, v.y * metresToShown, 0.0);
}

std::vector<Point3D> PostTable::Metres(double z) const {
    std::vector<Point3D> metres;
    for (const Point3D& row : rows)
        metres.emplace_back(row.x / m_metresToShown, row.y / m_metresToShown, z);
    return metres;
}

// The result is in the unit of the rows, not in metres.
double PostTable::PlanLength() const {
    return postpath::PlanLength(rows);
}

void PostTable::Fill(CxDialog& form, int current) const {
    FillRows(form, m_items.table, 2, current);
}

void PostTable::Refresh(CxDialog& form, int current) const {
    Fill(form, current);
    elementform::Repaint(form);
}

void PostTable::InsertRow(CxDialog& form, int current) {
    const int selected = SelectedRow(form, m_items.table);
    if (selected < 0)
        return;
    const Point3D copy = rows[static_cast<std::size_t>(selected)];
    // The copy goes directly below the selected row. Until it is edited it forms a span of zero
    // length, which adds neither a post nor path length.
    rows.insert(rows.begin() + selected + 1, copy);
    Refresh(form, current);
}

void PostTable::DeleteRow(CxDialog& form, int current) {
    if (DeleteSelectedRow(form, m_items.table))
        Refresh(form, current);
}

void PostTable::EditRow(CxDialog& form, int row, int current) {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    Point3D& point = rows[static_cast<std::size_t>(row)];
    // Kept outside the loop, so that after a refusal the editor opens again with what the user
    // typed.
    std::string texts[2] = {common::CFormat("%.3f", point.x), common::CFormat("%.3f", point.y)};
    for (;;) {
        auto editor = elementform::Load("GRD_COORD2.DFE", nullptr, std::string());
        if (!editor)
            return;
        elementform::SetEditText(*editor, kXBox, texts[0]);
        elementform::SetEditText(*editor, kYBox, texts[1]);
        // Any other result leaves the point as it was.
        if (editor->DoModal() != 1)
            return;
        texts[0] = elementform::EditText(*editor, kXBox);
        texts[1] = elementform::EditText(*editor, kYBox);
        const char* names[2] = {"X", "Y"};
        int refused = -1;
        // Stops at the first text that is no number, so X is reported before Y.
        for (int i = 0; i < 2 && refused < 0; ++i)
            if (!elementform::IsNumberText(texts[i]))
                refused = i;
        if (refused < 0)
            break;
        elementform::Refuse(common::CFormat("ERROR: %s of row %d must be a number (\"%s\")", names[refused],
                                            row + 1, texts[refused].c_str()));
    }
    // Reached only when both texts are numbers, so a point is never half changed.
    point.x = forms::TypedNumber(texts[0]).value_or(0.0);
    point.y = forms::TypedNumber(texts[1]).value_or(0.0);
    Refresh(form, current);
}

// The spacing has to be in the unit of the rows, as the posts are computed from them directly.
void PostTable::DrawPreview(platform::Dc& dc, int left, int top, int right, int bottom,
                            double spacing) const {
    if (rows.size() < 2)
        return;
    elementform::DrawPlanSketch(dc, rows, left, top, right, bottom);
    // The path is sketched even so, but without circles; Posts would otherwise give one post per
    // span.
    if (!(spacing > 0.0))
        return;
    // Built from the same rows and rectangle as the sketch above, so that the circles match its
    // lines.
    const elementform::PlanSketch sketch(rows, left, top, right, bottom);
    for (const postpath::Post& post : postpath::Posts(rows, spacing)) {
        const platform::IntPoint p = sketch.At(post.x, post.y);
        dc.Ellipse({p.x - kPostPixels, p.y - kPostPixels, p.x + kPostPixels, p.y + kPostPixels});
    }
}

// The handlers keep this table and the pointer, so both must outlive the form's use of them. The
// current value is read at each click, not at installation.
void PostTable::Install(CxDialog& form, const int* current) {
    using elementform::OnClick;
    OnClick(form, m_items.insertButton, [this, current](CxDialog* f, void*) { InsertRow(*f, *current); });
    OnClick(form, m_items.deleteButton, [this, current](CxDialog* f, void*) { DeleteRow(*f, *current); });
    if (CxPinax* table = form.Table(m_items.table))
        table->m_onDoubleClick = [this, current](CxDialog* f, void*, int row, int) {
            EditRow(*f, row, *current);
        };
}
