#include "render/cstopwatch.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

std::int64_t g_counter = 0;
std::int64_t ReadCounter() {
    return g_counter;
}

TEST(CStopwatch, MillisecondsAndTicksFromTheCounter) {
    CStopwatch watch(CStopwatch::Counter{&ReadCounter, 10'000'000});
    g_counter = 1'000'000;
    watch.Start();
    g_counter += 2'500'000;
    EXPECT_DOUBLE_EQ(watch.ElapsedMs(), 250.0);
    EXPECT_EQ(watch.ElapsedTicks(), 134217728u) << "a quarter of 2^29";
    g_counter += 2'500'000;
    EXPECT_DOUBLE_EQ(watch.ElapsedMs(), 500.0) << "readings measure from the same start";
    watch.Start();
    EXPECT_EQ(watch.ElapsedTicks(), 0u);
}

TEST(CStopwatch, WithoutACounterEverythingReadsZero) {
    CStopwatch watch(CStopwatch::Counter{&ReadCounter, 0});
    watch.Start();
    g_counter += 1000;
    EXPECT_EQ(watch.iAvailable, 0);
    EXPECT_EQ(watch.ElapsedMs(), 0.0);
    EXPECT_EQ(watch.ElapsedTicks(), 0u);
}

TEST(CStopwatch, TheSystemClockAdvances) {
    CStopwatch watch;
    ASSERT_EQ(watch.iAvailable, 1);
    watch.Start();
    volatile double sink = 0;
    for (int i = 0; i < 100000; ++i)
        sink = sink + i;
    EXPECT_GT(watch.ElapsedTicks(), 0u);
    EXPECT_GE(watch.ElapsedMs(), 0.0);
}

}  // namespace
