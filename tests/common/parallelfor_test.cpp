// The process-wide worker threads: every index runs once, on several threads, and calls from inside
// a body or from a second thread still run every index.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "common/parallelfor.h"

namespace {

TEST(ParallelFor, RunsEveryIndexOnce) {
    for (int count : {0, 1, 7, 1000}) {
        std::vector<std::atomic<int>> hits(static_cast<std::size_t>(count));
        ParallelFor(count, [&](int i) { ++hits[static_cast<std::size_t>(i)]; });
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(hits[static_cast<std::size_t>(i)].load(), 1) << "index " << i << " of " << count;
    }
}

TEST(ParallelFor, SpreadsWorkOverThreadsWhenTheMachineHasThem) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core";
    std::mutex mutex;
    std::set<std::thread::id> threads;
    // Bodies that wait a little, so that the sleeping workers have time to join in.
    ParallelFor(64, [&](int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_GT(threads.size(), 1u);
}

TEST(ParallelFor, NestedAndConcurrentCallsRunEveryIndex) {
    std::atomic<int> inner{0};
    ParallelFor(8, [&](int) { ParallelFor(10, [&](int) { ++inner; }); });
    EXPECT_EQ(inner.load(), 80) << "calls from inside a body run on the body's thread";

    std::atomic<int> a{0}, b{0};
    std::thread other([&] {
        for (int r = 0; r < 50; ++r)
            ParallelFor(20, [&](int) { ++a; });
    });
    for (int r = 0; r < 50; ++r)
        ParallelFor(20, [&](int) { ++b; });
    other.join();
    EXPECT_EQ(a.load(), 1000);
    EXPECT_EQ(b.load(), 1000);
}

// A call site with a learned cost: every index still runs once, small work stays on the calling
// thread, and work that grows goes back to the workers.
TEST(ParallelFor, LearnedCostKeepsSmallWorkOnTheCallingThread) {
    ParallelCost cost;
    for (int count : {1, 5, 300}) {
        std::vector<std::atomic<int>> hits(static_cast<std::size_t>(count));
        ParallelFor(cost, count, [&](int i) { ++hits[static_cast<std::size_t>(i)]; });
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(hits[static_cast<std::size_t>(i)].load(), 1) << "index " << i << " of " << count;
    }
    // A learned cost set by hand, so that a slow or loaded machine cannot change the decision.
    cost.secondsPerIndex = 1e-8;
    std::mutex mutex;
    std::set<std::thread::id> threads;
    ParallelFor(cost, 64, [&](int) {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(threads, std::set<std::thread::id>({std::this_thread::get_id()}));

    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core";
    for (int call = 0; call < 3 && threads.size() < 2; ++call)
        ParallelFor(cost, 64, [&](int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
    EXPECT_GT(threads.size(), 1u) << "bodies of 2 ms are worth the workers";
}

// Bodies that lose more to each other on the workers than the workers give: once a round took longer
// than the same bodies one after another, the calls stay on the calling thread, and the sixteenth
// tries the workers again.
TEST(ParallelFor, RoundsSlowerThanTheCallingThreadAloneAreNotRepeated) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core";
    ParallelCost cost;
    // Learned by hand, so that a loaded machine cannot change the decision: bodies of 50 us, and a
    // round far slower than any of them.
    cost.secondsPerIndex = 50e-6;
    cost.roundSecondsPerIndex = 1.0;
    std::mutex mutex;
    auto threadsOfOneCall = [&](int count, std::chrono::microseconds busy) {
        // A call on the calling thread learns its bodies' time again, and on a loaded machine a
        // preempted 50 us body can take milliseconds: set it back, so every call decides on 50 us.
        cost.secondsPerIndex = 50e-6;
        std::set<std::thread::id> threads;
        ParallelFor(cost, count, [&](int) {
            const auto end = std::chrono::steady_clock::now() + busy;
            while (std::chrono::steady_clock::now() < end) {
            }
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        return threads.size();
    };
    for (int call = 1; call < 16; ++call)
        ASSERT_EQ(threadsOfOneCall(8, std::chrono::microseconds(50)), 1u) << "call " << call;
    EXPECT_GT(threadsOfOneCall(64, std::chrono::microseconds(2000)), 1u)
        << "the sixteenth call tries the workers";
}

}  // namespace
