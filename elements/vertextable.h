#pragma once

#include <vector>

#include "elements/pointrowtable.h"
#include "geometry/point3d.h"

class CxDialog;

/// The working copy of a polyline element's vertices while its properties form is open: one row
/// per vertex with X, Y and Z in the shown unit (feet or metres), behind the form's table item 0.
/// The rows grow with the element; insertion copies the selected row (or appends a copy of the
/// last row when none is selected), deletion keeps at least two rows, and a row editor opened
/// outside the rows edits nothing. User-interface thread only, inside the modal form.
class VertexTable : public PointRowTable {
public:
    /// Which form items the table works with.
    struct Items {
        int table = 0;        ///< the table item showing the rows
        int zBox = 1;         ///< the edit box whose number Set All Z copies
        int lengthText = -1;  ///< text box showing the rows' total length, -1 none
    };

    VertexTable() = default;
    explicit VertexTable(Items items) : m_items(items) {}

    /// Loads the rows from vertices in feet, shown times `feetToShown`.
    void Load(const std::vector<Point3D>& feet, double feetToShown);
    /// The rows back in feet.
    std::vector<Point3D> Feet() const;

    /// Fills the table item (titles in the shown unit, "%.3f" cells) and selects the row of the
    /// current vertex `current` (1-based) when it exists; shows the total length when asked.
    void Fill(CxDialog& form, int current) const;
    /// Duplicates the selected row (or appends a copy of the last row), refills and repaints.
    void InsertRow(CxDialog& form, int current);
    /// Appends a copy of the selected row, or a row at the origin when none is selected; refills
    /// and repaints.
    void AppendRow(CxDialog& form, int current);
    /// Removes the selected row unless that leaves fewer than two rows; refills and repaints.
    void DeleteRow(CxDialog& form, int current);
    /// The small vertex form on row `row`; outside the rows nothing happens.
    void EditRow(CxDialog& form, int row, int current);
    /// Every Z becomes the number in the Z edit box; refills.
    void SetAllZ(CxDialog& form, int current);
    /// Gives the form's table its double-click and the buttons their operations; `current`
    /// points at the element's current vertex (1-based, 0 none).
    void Install(CxDialog& form, const int* current, int insertButton, int deleteButton, int setZButton);

private:
    Items m_items;
    double m_feetToShown = 1.0;
};
