#include "solver/translatedpairs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

#include "solver/ccondseg.h"
#include "solver/segmenttable.h"
#include "solver/solverglobals.h"

namespace {

/// Pairs nearer in plan than this many times the longer of their lengths go through the table:
/// the kernels' far-field factor, within which a pair's direct term and nearer images need the
/// closed forms; the farther pairs are sums of points, cheaper than a look-up is worth.
constexpr double kNearFactor = 20.0;
/// Plan offsets and shapes are compared on a lattice of this step (metres): far below any
/// conductor's size, far above the rounding of coordinates (those of a 100 m grid carry errors of
/// about 1e-14 m), so that pairs which differ only in the rounding of their coordinates meet. A pair
/// is evaluated at its lattice offset: moving a segment by half a step changes a VDF by less than
/// 1e-10 of itself, even for segments that touch.
constexpr double kLatticeStep = 0x1p-36;
/// Coordinates beyond this (metres) keep a model out of the table: their lattice points would
/// not fit its integers.
constexpr double kLargestCoordinate = 1e6;
/// The first table's entries; a table grows by doubling when half full, up to this many entries
/// per segment (a 60 m grid of 1 m meshes has about 12 distinct near pairs per segment, a 40 m one
/// 25) and at most kMostEntries. A table that may not grow stops taking pairs when half full; its
/// pairs are then evaluated as they would have been stored.
constexpr std::size_t kFirstEntries = 1u << 12;
constexpr std::size_t kEntriesPerSegment = 64;
constexpr std::size_t kMostEntries = 1u << 21;
/// Shapes are numbered in 24 bits and corrections counted in 8 within an entry's key.
constexpr std::uint32_t kMostShapes = (1u << 24) - 1;
constexpr int kMostCorrections = 255;

/// An entry's key word: free, claimed by a thread that is writing it, or the pair's shapes, the
/// corrections of its evaluation and the mark of a written entry.
constexpr std::uint64_t kFree = 0;
constexpr std::uint64_t kClaimed = 1;
constexpr std::uint64_t kWritten = 2;
constexpr std::uint64_t kCorrectionBits = 0xff00;

std::int64_t Lattice(double v) {
    const double t = v * (1.0 / kLatticeStep);
    return static_cast<std::int64_t>(t < 0.0 ? t - 0.5 : t + 0.5);
}

std::uint64_t PairKey(std::uint32_t p, std::uint32_t q) {
    return static_cast<std::uint64_t>(p) << 40 | static_cast<std::uint64_t>(q) << 16 | kWritten;
}

std::size_t Hash(std::uint64_t key, std::int64_t x, std::int64_t y) {
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9e3779b97f4a7c15ull ^
                      (static_cast<std::uint64_t>(y) + 0x632be59bd9b4e019ull) * 0xc2b2ae3d27d4eb4full ^
                      key * 0x165667b19e3779f9ull;
    return static_cast<std::size_t>(h ^ h >> 29);
}

}  // namespace

/// One pair of a table. A thread claims a free entry once it has the value, writes it and then its
/// key (release); readers compare only written entries, so that no thread waits for another, and
/// at worst a pair is evaluated twice, to the same value.
struct TranslatedPairs::Entry {
    std::atomic<std::uint64_t> key{kFree};
    std::int64_t x = 0, y = 0;
    double value = 0.0;
};

/// Open addressing with linear probing.
struct TranslatedPairs::Table {
    explicit Table(std::size_t size) : entries(std::make_unique<Entry[]>(size)), mask(size - 1) {}
    std::size_t Size() const { return mask + 1; }

    std::unique_ptr<Entry[]> entries;
    std::size_t mask;
    std::atomic<std::size_t> stored{0};
};

TranslatedPairs::TranslatedPairs(const SegmentTable& segments) : m_segments(segments) {
    const int count = segments.Count();
    m_shapeOf.assign(static_cast<std::size_t>(count), 0);
    m_nearLimit.resize(static_cast<std::size_t>(count));
    // Shapes are equal when their lattice points and soils are; each is evaluated with the values
    // of the first segment of the table that has it.
    std::map<std::vector<std::int64_t>, std::uint32_t> shapes;
    for (int i = 0; i < count; ++i) {
        const CCondSeg& s = segments[i];
        m_nearLimit[static_cast<std::size_t>(i)] = kNearFactor * s.dLength;
        const double reach = std::max({std::fabs(s.ptEnd1.x), std::fabs(s.ptEnd1.y), std::fabs(s.ptEnd2.x),
                                       std::fabs(s.ptEnd2.y), std::fabs(s.ptEnd1.z), std::fabs(s.ptEnd2.z),
                                       s.dLength, s.dRadius});
        if (!(reach < kLargestCoordinate) || m_shapes.size() >= kMostShapes)
            continue;
        const Shape shape{s.ptEnd2.x - s.ptEnd1.x,
                          s.ptEnd2.y - s.ptEnd1.y,
                          s.ptCentre.x - s.ptEnd1.x,
                          s.ptCentre.y - s.ptEnd1.y,
                          s.ptEnd1.z,
                          s.ptEnd2.z,
                          s.ptCentre.z,
                          s.ptDirection,
                          s.dLength,
                          s.dRadius,
                          s.pSoil};
        const std::vector<std::int64_t> key{
            Lattice(shape.end2X),
            Lattice(shape.end2Y),
            Lattice(shape.centreX),
            Lattice(shape.centreY),
            Lattice(shape.z1),
            Lattice(shape.z2),
            Lattice(shape.zCentre),
            Lattice(shape.direction.x),
            Lattice(shape.direction.y),
            Lattice(shape.direction.z),
            Lattice(shape.length),
            Lattice(shape.radius),
            static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(s.pSoil))};
        const auto [it, added] = shapes.try_emplace(key, static_cast<std::uint32_t>(m_shapes.size() + 1));
        if (added)
            m_shapes.push_back(shape);
        m_shapeOf[static_cast<std::size_t>(i)] = it->second;
    }
    m_mostEntries = std::clamp(std::bit_ceil(kEntriesPerSegment * static_cast<std::size_t>(count)),
                               kFirstEntries, kMostEntries);
    m_tables.push_back(std::make_unique<Table>(kFirstEntries));
    m_current.store(m_tables.back().get(), std::memory_order_release);
}

TranslatedPairs::~TranslatedPairs() = default;

double TranslatedPairs::Evaluate(std::uint32_t p, std::uint32_t q, std::int64_t x, std::int64_t y) const {
    auto place = [this](std::uint32_t shape, double px, double py) {
        const Shape& s = m_shapes[shape - 1];
        CCondSeg segment(nullptr, nullptr);
        segment.pSoil = static_cast<const SoilModel*>(s.soil);
        segment.ptEnd1 = Point3D(px, py, s.z1);
        segment.ptEnd2 = Point3D(px + s.end2X, py + s.end2Y, s.z2);
        segment.ptCentre = Point3D(px + s.centreX, py + s.centreY, s.zCentre);
        segment.ptDirection = s.direction;
        segment.dLength = s.length;
        segment.dRadius = s.radius;
        return segment;
    };
    const CCondSeg a = place(p, 0.0, 0.0);
    const CCondSeg b = place(q, static_cast<double>(x) * kLatticeStep, static_cast<double>(y) * kLatticeStep);
    return a.MutualVdf(b);
}

double TranslatedPairs::MutualVdf(int i, int j) {
    const CCondSeg& a = m_segments[i];
    const CCondSeg& b = m_segments[j];
    const double dx = b.ptCentre.x - a.ptCentre.x;
    const double dy = b.ptCentre.y - a.ptCentre.y;
    const double limit =
        std::max(m_nearLimit[static_cast<std::size_t>(i)], m_nearLimit[static_cast<std::size_t>(j)]);
    const std::uint32_t p = m_shapeOf[static_cast<std::size_t>(i)];
    const std::uint32_t q = m_shapeOf[static_cast<std::size_t>(j)];
    if (dx * dx + dy * dy > limit * limit || p == 0 || q == 0)
        return a.MutualVdf(b);
    const std::uint64_t key = PairKey(p, q);
    const std::int64_t x = Lattice(b.ptEnd1.x - a.ptEnd1.x);
    const std::int64_t y = Lattice(b.ptEnd1.y - a.ptEnd1.y);
    Table* table = m_current.load(std::memory_order_acquire);
    for (std::size_t k = Hash(key, x, y) & table->mask;; k = (k + 1) & table->mask) {
        const Entry& e = table->entries[k];
        const std::uint64_t found = e.key.load(std::memory_order_acquire);
        if (found == kFree)
            break;
        if ((found & ~kCorrectionBits) == key && e.x == x && e.y == y) {
            for (int c = static_cast<int>((found & kCorrectionBits) >> 8); c > 0; --c)
                CountKernelCorrection();
            return e.value;
        }
    }
    m_evaluated.fetch_add(1, std::memory_order_relaxed);
    const int before = ThreadKernelCorrections();
    const double value = Evaluate(p, q, x, y);
    Store(table, key, x, y, value, ThreadKernelCorrections() - before);
    return value;
}

void TranslatedPairs::Store(Table* table, std::uint64_t key, std::int64_t x, std::int64_t y, double value,
                            int corrections) {
    if (corrections > kMostCorrections)
        return;
    if (table->stored.load(std::memory_order_relaxed) >= table->Size() / 2) {
        table = Grown(table);
        if (table->stored.load(std::memory_order_relaxed) >= table->Size() / 2)
            return;
    }
    for (std::size_t k = Hash(key, x, y) & table->mask;; k = (k + 1) & table->mask) {
        Entry& e = table->entries[k];
        std::uint64_t expected = kFree;
        if (e.key.load(std::memory_order_relaxed) != kFree ||
            !e.key.compare_exchange_strong(expected, kClaimed, std::memory_order_relaxed))
            continue;
        e.x = x;
        e.y = y;
        e.value = value;
        e.key.store(key | static_cast<std::uint64_t>(corrections) << 8, std::memory_order_release);
        table->stored.fetch_add(1, std::memory_order_relaxed);
        return;
    }
}

TranslatedPairs::Table* TranslatedPairs::Grown(Table* full) {
    // One thread grows the table; the others go on with the one they have, whose later entries the
    // new table may lack (they are evaluated again when met there).
    std::unique_lock lock(m_growing, std::try_to_lock);
    Table* current = m_current.load(std::memory_order_acquire);
    if (!lock.owns_lock() || current != full || full->Size() >= m_mostEntries)
        return current;
    auto grown = std::make_unique<Table>(full->Size() * 2);
    for (std::size_t k = 0; k < full->Size(); ++k) {
        const Entry& e = full->entries[k];
        const std::uint64_t key = e.key.load(std::memory_order_acquire);
        if (key == kFree || key == kClaimed)
            continue;
        for (std::size_t g = Hash(key & ~kCorrectionBits, e.x, e.y) & grown->mask;;
             g = (g + 1) & grown->mask) {
            Entry& target = grown->entries[g];
            if (target.key.load(std::memory_order_relaxed) != kFree)
                continue;
            target.x = e.x;
            target.y = e.y;
            target.value = e.value;
            target.key.store(key, std::memory_order_relaxed);
            break;
        }
        grown->stored.fetch_add(1, std::memory_order_relaxed);
    }
    m_tables.push_back(std::move(grown));
    m_current.store(m_tables.back().get(), std::memory_order_release);
    return m_tables.back().get();
}

long long TranslatedPairs::Evaluated() const {
    return m_evaluated.load(std::memory_order_relaxed);
}
