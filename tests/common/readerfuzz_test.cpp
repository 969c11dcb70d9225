// The bounds of the reader mutation runner: without them every fuzz test would pass quietly.
#include "tests/common/readerfuzz.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

const readerfuzz::Bytes kGood = readerfuzz::TextBytes("COUNT 3\n1 2 3\n");

// A reader that believes the first byte of its input is a count of megabytes.
void GreedyRead(const readerfuzz::Bytes& bytes) {
    const std::size_t megabytes = bytes.empty() ? 0 : bytes[0] % 64;
    std::vector<char> buffer(megabytes << 20);
    ASSERT_EQ(buffer.size(), megabytes << 20);
}

void RunGreedy() {
    readerfuzz::Run({.name = "greedy", .inputs = 50}, kGood, GreedyRead);
}

TEST(ReaderFuzz, ARequestBeyondTheBoundFailsBeforeItIsMade) {
    EXPECT_NONFATAL_FAILURE(RunGreedy(), "more than its bound");
    EXPECT_LT(readerfuzz::PeakHeap([] { GreedyRead({2}); }), std::size_t{3} << 20);
    EXPECT_GE(readerfuzz::PeakHeap([] { GreedyRead({2}); }), std::size_t{2} << 20);
}

TEST(ReaderFuzzDeathTest, AFrozenReaderEndsTheRunWithItsSeed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto frozen = [](const readerfuzz::Bytes& bytes) {
        static std::atomic<unsigned> spin{0};
        while (bytes != kGood)
            spin.fetch_add(1, std::memory_order_relaxed);
    };
    EXPECT_EXIT(
        readerfuzz::Run({.name = "frozen", .timeBudget = std::chrono::milliseconds(200)}, kGood, frozen),
        ::testing::ExitedWithCode(1), "reader fuzz 'frozen': seed [0-9]+ computed for more than 200 ms");
}

TEST(ReaderFuzz, DamageIsFixedByTheSeed) {
    std::mt19937 first(7);
    std::mt19937 again(7);
    EXPECT_EQ(readerfuzz::Mutate(kGood, readerfuzz::Format::Text, first),
              readerfuzz::Mutate(kGood, readerfuzz::Format::Text, again));
}

}  // namespace
