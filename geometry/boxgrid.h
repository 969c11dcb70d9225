#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/point3d.h"

/// Finds the boxes that may meet a given box without comparing it with every box: each box is
/// listed in the cells of a uniform grid that it covers, and a query reads only the cells its own
/// box covers. Boxes spanning very many cells are kept in one list that every query reads. Ids are
/// small non-negative integers (indexes into the caller's table); a box may be moved or removed.
class BoxGrid {
public:
    /// `cell`: the edge of a grid cell in metres; about the size of a typical box gives short lists.
    explicit BoxGrid(double cell);

    /// Lists `id` under the box [lo, hi] (componentwise lo <= hi), replacing a box it had.
    void Insert(int id, const Point3D& lo, const Point3D& hi);
    /// Forgets the box of `id`, if it had one.
    void Remove(int id);
    /// The ids of the boxes that meet [lo, hi] (touching counts), ascending and each once.
    void Query(const Point3D& lo, const Point3D& hi, std::vector<int>& ids) const;

private:
    struct CellRange {
        std::int64_t lo[3];
        std::int64_t hi[3];
    };
    struct Box {
        Point3D lo, hi;
        CellRange cells;
        bool listed = false;
        bool wide = false;
    };

    CellRange CellsOf(const Point3D& lo, const Point3D& hi) const;
    static bool Wide(const CellRange& range);
    static std::uint64_t Key(std::int64_t x, std::int64_t y, std::int64_t z);
    template <class Visit>
    static void ForEachCell(const CellRange& range, Visit visit);

    double m_cell;
    std::vector<Box> m_boxes;
    std::unordered_map<std::uint64_t, std::vector<int>> m_cells;
    std::vector<int> m_wide;
    mutable std::vector<std::uint32_t> m_seen;
    mutable std::uint32_t m_stamp = 0;
};

/// The lower and upper corners of the box around the segment a-b.
std::pair<Point3D, Point3D> BoundingBox(const Point3D& a, const Point3D& b);
