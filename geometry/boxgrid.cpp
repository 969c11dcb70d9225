/*
 * Finds the boxes that meet a query box without testing each one, by listing box ids under hashed
 * cells of a uniform grid. Insert files a box under the cells it covers, or in one separate list
 * when it covers too many, and Remove retraces the stored cell range. Query gathers candidates
 * from both places, tests each once against its exact corners and returns sorted ids. Query
 * updates the shared m_seen and m_stamp although it is const, so one grid serves one query at a
 * time.
 */
#include "geometry/boxgrid.h"

#include <algorithm>
#include <cmath>

namespace {

/// A box covering more cells than this is read by every query instead.
constexpr std::int64_t kMaxCellsPerBox = 64;
/// Cell coordinates are clamped to this magnitude, so that far or infinite values stay integers.
constexpr double kCellLimit = 1e15;

std::int64_t CellCoordinate(double value, double cell) {
    // floor keeps cells equal in size across zero: with cell 1, -0.5 falls in cell -1 and 0.5 in
    // cell 0, where truncation would put both in 0.
    const double c = std::floor(value / cell);
    if (!(c > -kCellLimit))  // also NaN
        return static_cast<std::int64_t>(-kCellLimit);
    return static_cast<std::int64_t>(std::min(c, kCellLimit));
}

// Limits are inclusive, so boxes that only touch do meet; a NaN coordinate makes the test fail.
bool Meets(const Point3D& lo1, const Point3D& hi1, const Point3D& lo2, const Point3D& hi2) {
    return lo1.x <= hi2.x && lo2.x <= hi1.x && lo1.y <= hi2.y && lo2.y <= hi1.y && lo1.z <= hi2.z &&
           lo2.z <= hi1.z;
}

}  // namespace

BoxGrid::BoxGrid(double cell) : m_cell(cell > 0.0 && std::isfinite(cell) ? cell : 1.0) {}

BoxGrid::CellRange BoxGrid::CellsOf(const Point3D& lo, const Point3D& hi) const {
    CellRange range{};
    const double l[3] = {lo.x, lo.y, lo.z};
    const double h[3] = {hi.x, hi.y, hi.z};
    for (int k = 0; k < 3; ++k) {
        range.lo[k] = CellCoordinate(l[k], m_cell);
        // Reversed or NaN corners still yield at least one cell per axis, so spans are never below
        // 1.
        range.hi[k] = std::max(range.lo[k], CellCoordinate(h[k], m_cell));
    }
    return range;
}

bool BoxGrid::Wide(const CellRange& range) {
    std::int64_t cells = 1;
    for (int k = 0; k < 3; ++k) {
        const std::int64_t span = range.hi[k] - range.lo[k] + 1;
        // Testing the span before multiplying keeps the product small; clamped ranges can span
        // about 2e15 cells per axis, which would overflow. A 4 x 4 x 4 box (64 cells) is still
        // listed by cell, 5 x 4 x 4 (80) is wide.
        if (span > kMaxCellsPerBox)
            return true;
        cells *= span;
        if (cells > kMaxCellsPerBox)
            return true;
    }
    return false;
}

std::uint64_t BoxGrid::Key(std::int64_t x, std::int64_t y, std::int64_t z) {
    // Mixes the three coordinates; different cells may share a key, which only lengthens a list.
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
}

template <class Visit>
void BoxGrid::ForEachCell(const CellRange& range, Visit visit) {
    for (std::int64_t x = range.lo[0]; x <= range.hi[0]; ++x)
        for (std::int64_t y = range.lo[1]; y <= range.hi[1]; ++y)
            for (std::int64_t z = range.lo[2]; z <= range.hi[2]; ++z)
                visit(Key(x, y, z));
}

void BoxGrid::Insert(int id, const Point3D& lo, const Point3D& hi) {
    if (id < 0)
        return;
    // Must run before the box is overwritten, because removal needs the old cell range to find the
    // old entries.
    Remove(id);
    // Ids index the vector directly, so memory grows with the largest id, not with the number of
    // boxes.
    if (static_cast<std::size_t>(id) >= m_boxes.size())
        m_boxes.resize(static_cast<std::size_t>(id) + 1);
    Box& box = m_boxes[static_cast<std::size_t>(id)];
    box.lo = lo;
    box.hi = hi;
    box.cells = CellsOf(lo, hi);
    box.listed = true;
    box.wide = Wide(box.cells);
    if (box.wide) {
        m_wide.push_back(id);
        return;
    }
    ForEachCell(box.cells, [&](std::uint64_t key) {
        std::vector<int>& list = m_cells[key];
        // Checking the last entry is enough: Remove cleared older entries, and only this id is
        // appended during the loop.
        if (list.empty() || list.back() != id)  // cells sharing a key list the box once
            list.push_back(id);
    });
}

void BoxGrid::Remove(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= m_boxes.size())
        return;
    Box& box = m_boxes[static_cast<std::size_t>(id)];
    if (!box.listed)
        return;
    box.listed = false;
    auto erase = [id](std::vector<int>& list) {
        list.erase(std::remove(list.begin(), list.end(), id), list.end());
    };
    if (box.wide) {
        erase(m_wide);
        return;
    }
    ForEachCell(box.cells, [&](std::uint64_t key) {
        auto found = m_cells.find(key);
        if (found != m_cells.end())
            erase(found->second);
    });
}

void BoxGrid::Query(const Point3D& lo, const Point3D& hi, std::vector<int>& ids) const {
    ids.clear();
    if (m_seen.size() < m_boxes.size())
        m_seen.resize(m_boxes.size(), 0);
    // A new stamp invalidates all marks without clearing them. When the counter wraps to 0, old
    // marks could match again, so they are reset and counting restarts at 1.
    if (++m_stamp == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_stamp = 1;
    }
    auto consider = [&](int id) {
        std::uint32_t& seen = m_seen[static_cast<std::size_t>(id)];
        if (seen == m_stamp)
            return;
        seen = m_stamp;
        const Box& box = m_boxes[static_cast<std::size_t>(id)];
        if (Meets(lo, hi, box.lo, box.hi))
            ids.push_back(id);
    };
    for (int id : m_wide)
        consider(id);
    const CellRange range = CellsOf(lo, hi);
    // Visiting a huge range of cells would cost more than reading every box, so the boxes are
    // scanned directly; wide ones were already considered above.
    if (Wide(range)) {
        for (std::size_t id = 0; id < m_boxes.size(); ++id)
            if (m_boxes[id].listed && !m_boxes[id].wide)
                consider(static_cast<int>(id));
    } else {
        ForEachCell(range, [&](std::uint64_t key) {
            auto found = m_cells.find(key);
            if (found != m_cells.end())
                for (int id : found->second)
                    consider(id);
        });
    }
    // Makes the result independent of cell order and insertion history.
    std::sort(ids.begin(), ids.end());
}

// Orders two arbitrary corners per axis: (3, 0, 1) and (1, 2, 1) give (1, 0, 1) and (3, 2, 1).
std::pair<Point3D, Point3D> BoundingBox(const Point3D& a, const Point3D& b) {
    return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
            {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}
