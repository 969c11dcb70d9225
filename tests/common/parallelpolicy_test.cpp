// What others keep busy on a process's own processors, from two readings of /proc/stat, and the
// process's own time from /proc/self/stat.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/parallelpolicy.h"

namespace {

// user nice system idle iowait irq softirq steal guest guest_nice, as /proc/stat lists them.
using Times = std::array<long long, 10>;

// A /proc/stat text with the machine's total line first and the lines that follow the processors.
std::string StatText(const std::vector<Times>& cpus) {
    Times sum{};
    for (const Times& cpu : cpus)
        for (std::size_t k = 0; k < sum.size(); ++k)
            sum[k] += cpu[k];
    auto line = [](const std::string& name, const Times& t) {
        std::string text = name;
        for (const long long v : t)
            text += " " + std::to_string(v);
        return text + "\n";
    };
    std::string text = line("cpu ", sum);
    for (std::size_t i = 0; i < cpus.size(); ++i)
        text += line("cpu" + std::to_string(i), cpus[i]);
    return text + "intr 12345 0 1 2\nctxt 999\nprocs_running 3\n";
}

Times Busy(long long user, long long idle) {
    return {user, 0, 0, idle, 0, 0, 0, 0, 0, 0};
}

TEST(ParallelPolicy, OthersBusyCountsOnlyTheMasksProcessorsLessTheProcessOwnTime) {
    const Times start = Busy(1000, 1000);
    struct Case {
        const char* what;
        std::vector<Times> after;  // of processors 0..3, each from `start`
        std::vector<int> mask;
        long long own;
        double expected;
    };
    const std::vector<Case> cases = {
        {"others fill one of two",
         {Busy(1100, 1000), Busy(1100, 1000), Busy(1000, 1100), Busy(1100, 1000)},
         {2, 3},
         0,
         1.0},
        {"the process's own time is not others'",
         {Busy(1000, 1100), Busy(1000, 1100), Busy(1100, 1000), Busy(1100, 1000)},
         {2, 3},
         200,
         0.0},
        {"own time larger than the busy time",
         {start, start, Busy(1010, 1090), Busy(1000, 1100)},
         {2, 3},
         50,
         0.0},
        {"half busy, half own", {start, start, Busy(1100, 1000), Busy(1100, 1000)}, {2, 3}, 100, 1.0},
        {"processor 0 is not the machine's total line",
         {Busy(1000, 1100), Busy(1100, 1000), Busy(1100, 1000), Busy(1100, 1000)},
         {0},
         0,
         0.0},
        {"iowait is idle, steal and interrupts are busy",
         {start, {1000, 0, 0, 1000, 100, 0, 0, 0, 0, 0}, {1000, 0, 0, 1000, 0, 40, 10, 50, 0, 0}, start},
         {1, 2},
         0,
         1.0},
        {"system and nice are busy, guest is part of user already",
         {{1025, 15, 10, 1050, 0, 0, 0, 0, 30, 0}, start, start, start},
         {0},
         0,
         0.5},
    };
    const std::string before = StatText({start, start, start, start});
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(
            parallel::detail::OthersBusy(before.c_str(), StatText(c.after).c_str(), c.mask, c.own),
            c.expected)
            << c.what;
}

TEST(ParallelPolicy, OthersBusyIsUnknownWithoutTheProcessorsOrWithoutTime) {
    const std::string two = StatText({Busy(1000, 1000), Busy(1000, 1000)});
    const std::string later = StatText({Busy(1100, 1000), Busy(1000, 1100)});
    EXPECT_LT(parallel::detail::OthersBusy(two.c_str(), later.c_str(), {1, 2}, 0), 0.0) << "no line of 2";
    EXPECT_LT(parallel::detail::OthersBusy(two.c_str(), two.c_str(), {0, 1}, 0), 0.0) << "no time passed";
    EXPECT_LT(parallel::detail::OthersBusy(two.c_str(), later.c_str(), {}, 0), 0.0) << "no processors";
    EXPECT_DOUBLE_EQ(parallel::detail::OthersBusy(two.c_str(), later.c_str(), {0, 1}, 0), 1.0);
}

TEST(ParallelPolicy, ProcessTicksAreTheUserAndSystemTimesWhateverTheName) {
    const char* tail = " 1 2 3 4 5 6 7 8 9 10 700 35 11 12 20 0 31 0";
    for (const std::string name : {"(bench)", "(a b) c)", "()"})
        EXPECT_EQ(parallel::detail::ProcessTicks(("4711 " + name + " R" + tail).c_str()), 735) << name;
    EXPECT_EQ(parallel::detail::ProcessTicks("4711 (bench) R 1 2 3 4 5 6 7 8 9 10 700"), -1);
    EXPECT_EQ(parallel::detail::ProcessTicks("4711 bench R 1 2"), -1);
}

}  // namespace
