#pragma once

#include <vector>

#include "geometry/point3d.h"

class CxDialog;

/// What the point tables of the properties forms share (the post array's path, the polyline
/// elements' vertices): the rows of points in the shown unit behind one table item of the form,
/// the row selected there, the table filled with them and the deletion that keeps two rows.
class PointRowTable {
public:
    std::vector<Point3D> rows;  ///< in the shown unit

protected:
    /// The selected row of the table item, -1 when none of the rows is.
    int SelectedRow(CxDialog& form, int table) const;
    /// The table item filled with `columns` columns (X, Y and with three Z), titled in the shown
    /// unit, "%.3f" cells, and the row of the current vertex `current` (1-based) selected when it
    /// exists.
    void FillRows(CxDialog& form, int table, int columns, int current) const;
    /// Removes the selected row unless that leaves fewer than two rows; whether it did.
    bool DeleteSelectedRow(CxDialog& form, int table);
};
