#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/solver/solvertestsupport.h"

namespace {

using solvertest::SoilFixture;

// A matrix fill evaluates segment potentials from many threads at once: with the segments and the
// soil constants only read, every thread gets the single-threaded values.
TEST(Concurrency, VdfsFromManyThreadsMatchTheSerialValues) {
    SoilFixture soil({{2.0, 100.0, 10.0}, {0.0, 900.0, 10.0}}, 2);
    ASSERT_TRUE(soil.Setup());
    std::vector<std::unique_ptr<CCondSeg>> segments;
    for (int i = 0; i < 24; ++i)
        segments.push_back(
            soil.Segment({i * 1.5, 0.3 * i, -0.5 - 0.2 * i}, {i * 1.5 + 1.0, 0.3 * i + 0.7, -0.6 - 0.2 * i}));
    std::vector<double> serial;
    for (const auto& a : segments)
        for (const auto& b : segments)
            serial.push_back(a == b ? a->SelfVdf() : a->MutualVdf(*b));

    std::vector<std::vector<double>> results(4);
    std::vector<std::thread> threads;
    for (auto& out : results)
        threads.emplace_back([&segments, &out] {
            for (const auto& a : segments)
                for (const auto& b : segments)
                    out.push_back(a == b ? a->SelfVdf() : a->MutualVdf(*b));
        });
    for (auto& t : threads)
        t.join();
    for (const auto& out : results)
        EXPECT_EQ(out, serial);
}

}  // namespace
