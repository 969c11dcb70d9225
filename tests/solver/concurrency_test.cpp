#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/solver/solvertestsupport.h"

namespace {

using solvertest::SoilFixture;

struct ConcurrencySoil {
    const char* name;
    std::vector<SoilLayer> layers;
    int equations;
};

void PrintTo(const ConcurrencySoil& soil, std::ostream* os) {
    *os << soil.name;
}

class Concurrency : public ::testing::TestWithParam<ConcurrencySoil> {};

// A matrix fill evaluates segment potentials from many threads at once: with the segments and the
// soil constants only read, every thread gets the single-threaded values, by image series and by
// complex images alike.
TEST_P(Concurrency, VdfsFromManyThreadsMatchTheSerialValues) {
    SoilFixture soil(GetParam().layers, GetParam().equations);
    ASSERT_TRUE(soil.Setup());
    std::vector<std::unique_ptr<CCondSeg>> segments;
    for (int i = 0; i < 24; ++i)
        segments.push_back(
            soil.Segment({i * 1.5, 0.3 * i, -0.5 - 0.2 * i}, {i * 1.5 + 1.0, 0.3 * i + 0.7, -0.6 - 0.2 * i}));
    auto all = [&segments] {
        std::vector<double> values;
        for (const auto& a : segments) {
            values.push_back(a->PointVdf({1.0, 2.0, 0.0}));
            for (const auto& b : segments)
                values.push_back(a == b ? a->SelfVdf() : a->MutualVdf(*b));
        }
        return values;
    };
    const std::vector<double> serial = all();

    std::vector<std::vector<double>> results(4);
    std::vector<std::thread> threads;
    for (auto& out : results)
        threads.emplace_back([&all, &out] { out = all(); });
    for (auto& t : threads)
        t.join();
    for (const auto& out : results)
        EXPECT_EQ(out, serial);
}

INSTANTIATE_TEST_SUITE_P(
    Soils, Concurrency,
    ::testing::Values(
        ConcurrencySoil{"TwoLayerSeries", {{2.0, 100.0, 10.0}, {0.0, 900.0, 10.0}}, 2},
        ConcurrencySoil{"ThreeLayerImages", {{1.0, 100.0, 10.0}, {2.0, 20.0, 10.0}, {0.0, 500.0, 10.0}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
