#include "common/soundeffect.h"

#include <gtest/gtest.h>

#include "common/appdefaults.h"
#include "platform/testing/recordingsound.h"
#include "platform/testing/scopedservice.h"

namespace {

TEST(SoundEffect, PlaysOnlyTheEightEffectsAndOnlyWhileSoundsAreOn) {
    platform::testing::ScopedService<platform::testing::RecordingSound> sound;
    g_SoundEffects = 1;
    for (int index : {0, 5, 7, 8, -1, 6})
        PlaySoundEffect(index);
    EXPECT_EQ(sound->Played(), (std::vector<int>{0, 5, 7, 6})) << "8 and -1 play nothing";
    g_SoundEffects = 0;
    PlaySoundEffect(1);
    EXPECT_EQ(sound->Played().size(), 4u) << "sounds off";
    g_SoundEffects = 1;
}

}  // namespace
