#include "soil/soilstatustext.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(SoilStatusText, HandsOverWholeTextsFromAWorker) {
    // The reader must never see a torn text: each text it takes is one the worker wrote.
    std::string taken;
    while (TakeSoilStatusText(taken)) {
    }
    std::thread worker([] {
        for (int i = 0; i < 2000; ++i)
            SetSoilStatusText(std::string(static_cast<std::size_t>(i % 50 + 1), 'a' + i % 26));
    });
    int seen = 0;
    for (int i = 0; i < 2000; ++i) {
        if (TakeSoilStatusText(taken)) {
            ++seen;
            ASSERT_FALSE(taken.empty());
            ASSERT_EQ(taken.find_first_not_of(taken[0]), std::string::npos) << taken;
        }
    }
    worker.join();
    EXPECT_TRUE(TakeSoilStatusText(taken) || seen > 0);
    EXPECT_FALSE(TakeSoilStatusText(taken)) << "the flag is cleared when the text is taken";
}

}  // namespace
