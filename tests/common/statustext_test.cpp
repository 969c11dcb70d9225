#include "common/statustext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

TEST(StatusText, DialogBarFieldsGetTheirTargetsAndGainTexts) {
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> ui;
    SetCoordinatesText("12.5, 3.0");
    SetFunctionText("Soil Resistivity");
    SetProbeStatusText("1Y ok");
    ShowVoltageGain(3);
    ShowCurrentGain(-1);
    ShowSGain(12);
    SetFrameTitleText("WinKYR - AutoReport");
    const std::vector<std::pair<StatusTarget, std::string>> expected = {
        {StatusTarget::Coordinates, "12.5, 3.0"},
        {StatusTarget::Function, "Soil Resistivity"},
        {StatusTarget::ProbeStatus, "1Y ok"},
        {StatusTarget::VoltageGain, "V3"},
        {StatusTarget::CurrentGain, "C-1"},
        {StatusTarget::SGain, "S12"},
        {StatusTarget::FrameTitle, "WinKYR - AutoReport"}};
    const auto status = ui->StatusTexts();
    ASSERT_EQ(status.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(status[i].target, expected[i].first) << i;
        EXPECT_EQ(status[i].text, expected[i].second) << i;
    }
}

TEST(StatusText, StatusPaneShowsOnlyTheLatestQueuedTextOnce) {
    std::string shown;
    EXPECT_FALSE(TakeStatusPaneText(shown)) << "nothing queued";
    SetStatusPaneText("SN: 12,  Model: 2001/2001,  38400 baud");
    SetStatusPaneText("SN: 12,  Model: 2001/2001,  Off-Line");
    ASSERT_TRUE(TakeStatusPaneText(shown));
    EXPECT_EQ(shown, "SN: 12,  Model: 2001/2001,  Off-Line") << "two texts in one tick: the second";
    EXPECT_FALSE(TakeStatusPaneText(shown)) << "taken once";
}

TEST(StatusText, TextsQueuedByManyThreadsArriveWhole) {
    // Writers race the reader: every text taken must be one of those written, never a mixture.
    const std::string a(200, 'a');
    const std::string b(300, 'b');
    std::atomic<bool> stop{false};
    std::thread writerA([&] {
        while (!stop)
            SetStatusPaneText(a);
    });
    std::thread writerB([&] {
        while (!stop)
            SetStatusPaneText(b);
    });
    std::string shown;
    for (int i = 0; i < 20000; ++i) {
        if (TakeStatusPaneText(shown)) {
            ASSERT_TRUE(shown == a || shown == b) << shown.substr(0, 20);
        }
    }
    stop = true;
    writerA.join();
    writerB.join();
    TakeStatusPaneText(shown);
}

}  // namespace
