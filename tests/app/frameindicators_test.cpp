/*
 * Drives FrameIndicators through sequences of states and checks what it hands back: the pictures
 * to load when the shown state moves, or an empty result when nothing has to be loaded. The object
 * remembers the last state, so each expectation depends on the calls before it, and a reordered
 * line changes the results below it.
 */
#include "app/frameindicators.h"

#include <gtest/gtest.h>

#include "common/appdefaults.h"
#include "platform/testing/recordingsound.h"
#include "platform/testing/scopedservice.h"

namespace {

TEST(FrameIndicators, LampsChangeOnlyWhenTheModeDoes) {
    FrameIndicators lamps;
    EXPECT_EQ(lamps.SetActivityLamps(0), (std::array<int, 3>{kLampReady, kLampOff, kLampOff}));
    EXPECT_FALSE(lamps.SetActivityLamps(0)) << "the shown mode reloads nothing";
    EXPECT_EQ(lamps.SetActivityLamps(1), (std::array<int, 3>{kLampOff, kLampOn, kLampOff}));
    EXPECT_EQ(lamps.SetActivityLamps(2), (std::array<int, 3>{kLampOff, kLampOff, kLampOn}));
    EXPECT_FALSE(lamps.SetActivityLamps(3)) << "mode 3 names no lamps";
    EXPECT_TRUE(lamps.SetActivityLamps(0)) << "but is stored, so 0 applies again";
    EXPECT_EQ(lamps.SetPauseLamp(1), kLampPause);
    EXPECT_FALSE(lamps.SetPauseLamp(1));
    EXPECT_EQ(lamps.SetPauseLamp(0), kLampOff);
}

TEST(FrameIndicators, UnitFoundAndLostSounds) {
    platform::testing::ScopedService<platform::testing::RecordingSound> sound;
    g_SoundEffects = 1;
    FrameIndicators link;
    EXPECT_EQ(link.UpdateLinkBitmap(0), kLinkNoUnit) << "the first picture plays nothing";
    EXPECT_EQ(link.UpdateLinkBitmap(1), kLinkIdle);
    EXPECT_FALSE(link.UpdateLinkBitmap(1));
    EXPECT_EQ(link.UpdateLinkBitmap(2), kLinkMeasuring);
    EXPECT_EQ(link.UpdateLinkBitmap(0), kLinkNoUnit);
    EXPECT_EQ(link.UpdateLinkBitmap(1), kLinkIdle);
    EXPECT_FALSE(link.UpdateLinkBitmap(9)) << "a state without a picture changes nothing";
    // Sound 5 belongs to the two steps from 0 to 1 and sound 6 to the step from 2 to 0; the step
    // from 1 to 2 is silent.
    EXPECT_EQ(sound->Played(), (std::vector<int>{5, 6, 5}));
}

}  // namespace
