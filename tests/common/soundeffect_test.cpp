#include "common/soundeffect.h"

#include <gtest/gtest.h>

#include "common/appdefaults.h"
#include "platform/api/services.h"
#include "platform/testing/recordingsound.h"

namespace {

TEST(SoundEffect, PlaysOnlyTheEightEffectsAndOnlyWhileSoundsAreOn) {
    auto owned = std::make_unique<platform::testing::RecordingSound>();
    auto* sound = owned.get();
    platform::InstallSound(std::move(owned));
    g_SoundEffects = 1;
    for (int index : {0, 5, 7, 8, -1, 6})
        PlaySoundEffect(index);
    EXPECT_EQ(sound->Played(), (std::vector<int>{0, 5, 7, 6})) << "8 and -1 play nothing";
    g_SoundEffects = 0;
    PlaySoundEffect(1);
    EXPECT_EQ(sound->Played().size(), 4u) << "sounds off";
    g_SoundEffects = 1;
    platform::InstallSound(nullptr);
}

}  // namespace
