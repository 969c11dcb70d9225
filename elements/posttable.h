#pragma once

#include <vector>

#include "elements/pointrowtable.h"
#include "geometry/point3d.h"

class CxDialog;
namespace platform {
class Dc;
}

/// The path points of a post array while its properties form is open: one row per point with x and
/// y in the shown unit, behind the form's table item 0. The rows grow without bound; insertion
/// copies the selected row after it, deletion keeps at least two rows, and the row editor (the
/// small x, y form) refuses a text that is not a number, naming the row, and opens again with what
/// was typed. User-interface thread only, inside the modal form.
class PostTable : public PointRowTable {
public:
    /// Which form items the table works with.
    struct Items {
        int insertButton = 0;
        int deleteButton = 1;
        int table = 0;
        int previewBox = 0;
    };

    PostTable() = default;
    explicit PostTable(Items items) : m_items(items) {}

    /// Loads the rows from a path in metres, shown times `metresToShown`.
    void Load(const std::vector<Point3D>& metres, double metresToShown);
    /// The rows back in metres, every point at height `z`.
    std::vector<Point3D> Metres(double z) const;
    /// Plan length of the rows, in the shown unit.
    double PlanLength() const;

    /// Fills the table item ("X (feet)" titles, "%.3f" cells) and selects the row of the current
    /// vertex `current` (1-based) when it exists.
    void Fill(CxDialog& form, int current) const;
    /// Copies the selected row after it; nothing without a selected row.
    void InsertRow(CxDialog& form, int current);
    /// Removes the selected row unless fewer than three rows are left.
    void DeleteRow(CxDialog& form, int current);
    /// The row editor on row `row`; outside the rows nothing happens.
    void EditRow(CxDialog& form, int row, int current);
    /// The plan preview in the box: the path's plan sketch and, for a positive `spacing` (shown
    /// unit), a small circle at every post.
    void DrawPreview(platform::Dc& dc, int left, int top, int right, int bottom, double spacing) const;
    /// Gives the buttons and the table's double-click their operations; `current` points at the
    /// element's current vertex (1-based, 0 none).
    void Install(CxDialog& form, const int* current);

private:
    void Refresh(CxDialog& form, int current) const;

    Items m_items;
    double m_metresToShown = 1.0;
};
