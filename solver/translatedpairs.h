#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "geometry/point3d.h"

class CCondSeg;
class SegmentTable;

/// The mutual VDFs of a segmentation's near pairs by their relative geometry. The soil is layered
/// horizontally, so a pair moved as a whole in plan keeps its VDF, and the segments of a mat or a
/// row of rods come in few shapes: among the millions of near pairs of a large grid, whose closed
/// forms are most of a matrix fill's work, about a hundred thousand differ. Each near pair is
/// evaluated once, with its first segment's end 1 at the plan origin and the second at their
/// offset rounded to a fine lattice, so that its value depends on the pair's relative geometry
/// alone and not on which pair of that geometry a thread met first: the fill stays the same on any
/// number of threads. Pairs farther apart in plan than the kernels' far-field limit are evaluated
/// where they lie, as the kernels would.
///
/// Any number of threads may ask at once: the table is filled without locks, and no thread waits
/// for another. The segments must not change while it lives.
class TranslatedPairs {
public:
    explicit TranslatedPairs(const SegmentTable& segments);
    ~TranslatedPairs();
    TranslatedPairs(const TranslatedPairs&) = delete;
    TranslatedPairs& operator=(const TranslatedPairs&) = delete;

    /// segments[i].MutualVdf(segments[j]); the soil-kernel corrections its evaluation needed are
    /// counted again each time the value is taken from the table.
    double MutualVdf(int i, int j);

    /// The near pairs evaluated so far (the others were taken from the table).
    long long Evaluated() const;

private:
    /// What a segment's VDFs read of it, less its place in plan: the plan offsets of its end 2 and
    /// centre from end 1, its heights, direction, length, radius and soil.
    struct Shape {
        double end2X, end2Y, centreX, centreY, z1, z2, zCentre;
        Point3D direction;
        double length, radius;
        const void* soil;
    };
    struct Entry;
    struct Table;

    /// The pair of shapes p and q with q's end 1 at the lattice point (x, y) and p's at the origin.
    double Evaluate(std::uint32_t p, std::uint32_t q, std::int64_t x, std::int64_t y) const;
    /// Stores a value evaluated while `table` was the current table.
    void Store(Table* table, std::uint64_t key, std::int64_t x, std::int64_t y, double value,
               int corrections);
    /// The current table, replaced by one twice as large when it is half full and may grow.
    Table* Grown(Table* full);

    const SegmentTable& m_segments;
    std::vector<std::uint32_t> m_shapeOf;  // per segment; 0 when it takes no part
    std::vector<Shape> m_shapes;
    std::vector<double> m_nearLimit;  // per segment: the far-field factor times its length
    std::size_t m_mostEntries = 0;
    std::atomic<Table*> m_current{nullptr};
    std::mutex m_growing;
    std::vector<std::unique_ptr<Table>> m_tables;  // every table made: readers may still be in older ones
    std::atomic<long long> m_evaluated{0};
};
