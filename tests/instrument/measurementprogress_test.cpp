// The overall progress of a measurement: the share of its steps done, and the time left from the
// mean time of the finished steps.

#include "instrument/measurementprogress.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(MeasurementProgress, PercentAndTimeLeftFollowTheFinishedSteps) {
    const MeasurementProgress::Clock::time_point t0{};
    struct Row {
        int done;
        MeasurementProgress::Clock::duration elapsed;
        int percent;
        const char* text;
    };
    // 25 steps; each finished step took 4 s.
    const Row rows[] = {
        {0, 0s, 0, "Step 1 of 25"},
        {1, 4s, 4, "Step 2 of 25, about 1 min 36 s left"},
        {20, 80s, 80, "Step 21 of 25, about 20 s left"},
        {25, 100s, 100, "Step 25 of 25, about 0 s left"},
    };
    for (const Row& row : rows) {
        MeasurementProgress progress;
        progress.Start(25, t0);
        for (int i = 0; i < row.done; ++i)
            progress.Advance(t0 + row.elapsed * (i + 1) / row.done);
        EXPECT_EQ(progress.Percent(), row.percent) << row.done;
        EXPECT_EQ(progress.Text(), row.text) << row.done;
    }
}

TEST(MeasurementProgress, TimeLeftIsUnknownUntilAStepEndsAndNeverRunsPastTheEnd) {
    MeasurementProgress progress;
    progress.Start(0, {});
    EXPECT_FALSE(progress.TimeLeft().has_value());
    progress.Advance(MeasurementProgress::Clock::time_point{} + 1500ms);
    progress.Advance(MeasurementProgress::Clock::time_point{} + 3s);
    EXPECT_EQ(progress.Percent(), 100) << "a run of no steps counts as one";
    EXPECT_EQ(progress.TimeLeft(), 0s);
}

}  // namespace
