#include "common/startupvalues.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>

#include "common/appdefaults.h"

namespace {

TEST(StartUpValues, RestoresPlainAtomicArrayAndTextGlobals) {
    int word = 1;
    std::atomic<int> flag{2};
    int counters[2] = {3, 4};
    std::string text = "MAIN-GND";
    std::array<std::string, 2> names = {"a", "b"};
    const common::StartUpValues startUp(word, flag, counters, text, names);

    word = 10;
    flag = 20;
    counters[1] = 40;
    text = "changed";
    names[0] = 'z';
    startUp.Restore();

    EXPECT_EQ(word, 1);
    EXPECT_EQ(flag.load(), 2);
    EXPECT_EQ(counters[0], 3);
    EXPECT_EQ(counters[1], 4);
    EXPECT_EQ(text, "MAIN-GND");
    EXPECT_EQ(names[0], "a");
}

TEST(StartUpValues, GroupResetsGiveTheValuesTheProgramStartsWith) {
    g_Snapping = 0;
    g_DefaultConductorSize = "2/0";
    ResetProgramSettings();
    ResetElementDefaults();
    EXPECT_EQ(g_Snapping, 1);
    EXPECT_EQ(g_DefaultConductorSize, "4/0");
}

}  // namespace
