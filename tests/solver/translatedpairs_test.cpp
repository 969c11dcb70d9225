// The matrix fill's table of near pairs by relative geometry: its values against the kernels'
// own on the pairs where they lie, its reuse in a regular grid, its corrections, and the same
// values whatever order and threads ask for them.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "solver/solverglobals.h"
#include "solver/translatedpairs.h"
#include "tests/solver/wireelement.h"

namespace {

using solvertest::Grid;
using solvertest::Rod;
using solvertest::WireSystem;

struct SoilCase {
    const char* name;
    std::vector<SoilLayer> layers;
};

void PrintTo(const SoilCase& c, std::ostream* os) {
    *os << c.name;
}

/// A 12 m grid of 1 m meshes at 0.5 m with a 3 m rod at every other crossing of its outer lines,
/// segmented: the shape of a substation's mat at a tenth of its size.
void BuildGrid(WireSystem& system) {
    system.model.controls.iRangeSearch = 0;
    system.Add("grid", "MAIN-GND", Grid(0.3, -7.1, 12, 12, 0.5));
    for (int k = 0; k <= 12; k += 2)
        for (auto [x, y] : {std::pair{k, 0}, {k, 12}, {0, k}, {12, k}})
            system.Add("rod", "MAIN-GND", Rod(0.3 + x, -7.1 + y, 0.5, 3.0), 0.016);
}

/// Every buried pair i < j of the solver's segments, as the fill asks for them.
std::vector<std::pair<int, int>> BuriedPairs(const M139Slvr& s) {
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < s.ConductorSegments().Count(); ++i)
        for (int j = i + 1; j < s.ConductorSegments().Count(); ++j)
            if (s.ConductorSegments()[i].iPlacement == CCondSeg::kBuried &&
                s.ConductorSegments()[j].iPlacement == CCondSeg::kBuried)
                pairs.emplace_back(i, j);
    return pairs;
}

/// True for a pair nearer in plan than the kernels' far-field limit, which the table holds.
bool Near(const CCondSeg& a, const CCondSeg& b) {
    const double limit = 20.0 * std::max(a.dLength, b.dLength);
    const double dx = b.ptCentre.x - a.ptCentre.x, dy = b.ptCentre.y - a.ptCentre.y;
    return dx * dx + dy * dy <= limit * limit;
}

class TranslatedPairTable : public ::testing::TestWithParam<SoilCase> {};

// Each value is the kernel's value of the pair where it lies, to the rounding of the lattice the
// table places pairs on (a segment moved by at most 1.5e-11 m); the grid's near pairs repeat, so
// that few are evaluated; and the kernel's corrections are counted for every pair that needed one,
// taken from the table or not.
TEST_P(TranslatedPairTable, GivesTheKernelsValuesEvaluatingEachGeometryOnce) {
    WireSystem system(GetParam().layers);
    BuildGrid(system);
    ASSERT_EQ(system.solver.GroundSegmentation(1), 1);
    ASSERT_EQ(system.solver.SetupSoilModel(-1.0, 0, 0), 1);
    const SegmentTable& segments = system.solver.ConductorSegments();
    const auto pairs = BuriedPairs(system.solver);
    ASSERT_GT(pairs.size(), 50000u);

    g_NumericalCorrections = 0;
    std::vector<double> direct;
    long long near = 0;
    for (auto [i, j] : pairs) {
        direct.push_back(segments[i].MutualVdf(segments[j]));
        near += Near(segments[i], segments[j]);
    }
    const int directCorrections = g_NumericalCorrections.load();

    g_NumericalCorrections = 0;
    TranslatedPairs table(segments);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const auto [i, j] = pairs[k];
        const double value = table.MutualVdf(i, j);
        ASSERT_NEAR(value, direct[k], 1e-10 * std::fabs(direct[k])) << "pair " << i << ", " << j;
        if (!Near(segments[i], segments[j]))
            ASSERT_EQ(value, direct[k]) << "a far pair is the kernel's own, where it lies";
    }
    EXPECT_EQ(g_NumericalCorrections.load(), directCorrections);
    EXPECT_LT(table.Evaluated(), near / 4) << near << " near pairs";
    g_NumericalCorrections = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Soils, TranslatedPairTable,
    ::testing::Values(SoilCase{"Uniform", {{0.0, 100.0, 10.0}}},
                      SoilCase{"TwoLayerSeries", {{2.0, 100.0, 10.0}, {0.0, 400.0, 10.0}}},
                      SoilCase{"ThreeLayerImages",
                               {{1.0, 300.0, 1.0}, {1.5, 30.0, 1.0}, {0.0, 3000.0, 1.0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Segments that share no geometry (random ends, directions and radii, some in the lower layer):
// every near pair is evaluated where the lattice puts it, the value still the kernel's.
TEST(TranslatedPairs, IrregularSegmentsKeepTheKernelsValues) {
    WireSystem system({{2.0, 100.0, 10.0}, {0.0, 400.0, 10.0}});
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> plan(-6.0, 6.0), depth(0.3, 4.0), step(-1.5, 1.5);
    for (int k = 0; k < 120; ++k) {
        const Point3D a(plan(random), plan(random), -depth(random));
        const Point3D b(a.x + step(random), a.y + step(random), std::min(-0.2, a.z + step(random)));
        system.Add("wire" + std::to_string(k), "MAIN-GND", {{a, b}}, 0.01 + 0.001 * (k % 7));
    }
    system.model.options.iDiscretization = 0;
    ASSERT_EQ(system.solver.GroundSegmentation(0), 1);
    ASSERT_EQ(system.solver.SetupSoilModel(-1.0, 0, 0), 1);
    const SegmentTable& segments = system.solver.ConductorSegments();
    TranslatedPairs table(segments);
    for (auto [i, j] : BuriedPairs(system.solver)) {
        const double direct = segments[i].MutualVdf(segments[j]);
        ASSERT_NEAR(table.MutualVdf(i, j), direct, 1e-10 * std::fabs(direct))
            << "seed 20240611, pair " << i << ", " << j;
    }
}

// A pair whose kernel needs a correction (its mutual potential negative both ways: a strong negative
// image planted in both layer pairs, as in a poor fit) counts it each time the fill meets its
// geometry, as the kernel counts it for each pair where it lies.
TEST(TranslatedPairs, CountsACorrectionForEveryPairThatNeedsOne) {
    solvertest::SoilFixture soil({{2.0, 100.0, 10.0}, {0.0, 30.0, 10.0}}, 3);
    ASSERT_TRUE(soil.Setup());
    ImageTerm planted;
    planted.cAmplitude = -1e4;
    planted.cDepth = -1.0;
    planted.iType = 1;
    soil.solver.Soil().vComplexImages[1].vTerms.push_back(planted);
    soil.solver.Soil().vComplexImages[2].vTerms.push_back(planted);
    SegmentTable segments;
    for (int k = 0; k < 4; ++k) {
        segments.Append(soil.Segment({3.0 * k, 0.0, -0.5}, {3.0 * k + 2.0, 0.0, -0.5}));
        segments.Append(soil.Segment({3.0 * k, 1.0, -3.0}, {3.0 * k + 2.0, 1.0, -3.0}));
    }
    auto corrections = [&](auto&& mutual) {
        g_NumericalCorrections = 0;
        for (int i = 0; i < segments.Count(); ++i)
            for (int j = i + 1; j < segments.Count(); ++j)
                mutual(i, j);
        return g_NumericalCorrections.exchange(0);
    };
    const int direct = corrections([&](int i, int j) { return segments[i].MutualVdf(segments[j]); });
    TranslatedPairs table(segments);
    EXPECT_GE(direct, 4) << "each upper and lower pair of one offset";
    EXPECT_EQ(corrections([&](int i, int j) { return table.MutualVdf(i, j); }), direct);
    EXPECT_LT(table.Evaluated(), 28) << "the offsets repeat";
}

// Whatever order the pairs are asked in and by how many threads at once, each gets one value, bit
// for bit: the fill is the same on any number of processors. (A threads test: the table grows
// while eight threads read and fill it.)
TEST(TranslatedPairs, SameValuesInAnyOrderOnAnyThreads) {
    WireSystem system({{1.0, 300.0, 1.0}, {1.5, 30.0, 1.0}, {0.0, 3000.0, 1.0}});
    BuildGrid(system);
    ASSERT_EQ(system.solver.GroundSegmentation(1), 1);
    ASSERT_EQ(system.solver.SetupSoilModel(-1.0, 0, 0), 1);
    const SegmentTable& segments = system.solver.ConductorSegments();
    const auto pairs = BuriedPairs(system.solver);

    TranslatedPairs serialTable(segments);
    std::vector<double> serial;
    for (auto [i, j] : pairs)
        serial.push_back(serialTable.MutualVdf(i, j));

    TranslatedPairs sharedTable(segments);
    std::atomic<long long> differing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Each thread takes every pair, in an order of its own.
            std::vector<std::size_t> order(pairs.size());
            for (std::size_t k = 0; k < order.size(); ++k)
                order[k] = k;
            std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(t)));
            long long mine = 0;
            for (std::size_t k : order)
                mine += sharedTable.MutualVdf(pairs[k].first, pairs[k].second) != serial[k];
            differing += mine;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(differing.load(), 0) << "values that differ from the serial table's";
    g_NumericalCorrections = 0;
}

}  // namespace
