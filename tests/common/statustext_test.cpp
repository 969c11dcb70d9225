#include "common/statustext.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"

namespace {

using platform::Indicator;
using platform::StatusTarget;

TEST(StatusText, ReachesTheStatusFieldAndTheIndicatorsFromAWorker) {
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> ui;

    std::thread worker([] {
        SetStatusText("Measuring DC Offsets", 1);
        SetActivityLamps(2);
        SetPauseLamp(1);
        SetLinkStatusState(4);
    });
    worker.join();

    const auto status = ui->StatusTexts();
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].target, StatusTarget::StatusField);
    EXPECT_EQ(status[0].text, "Measuring DC Offsets");
    const auto lamps = ui->Indicators();
    ASSERT_EQ(lamps.size(), 3u);
    EXPECT_EQ(lamps[0].indicator, Indicator::ActivityLamps);
    EXPECT_EQ(lamps[0].state, 2);
    EXPECT_EQ(lamps[1].indicator, Indicator::PauseLamp);
    EXPECT_EQ(lamps[1].state, 1);
    EXPECT_EQ(lamps[2].indicator, Indicator::LinkState);
    EXPECT_EQ(g_LinkStatusState.load(), 4);
    g_LinkStatusState = 0;
}

}  // namespace
