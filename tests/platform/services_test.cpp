#include <gtest/gtest.h>

#include <thread>

#include "platform/api/userinteraction.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"

namespace {

using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageResult;

TEST(Services, InstalledBackendAnswersFromAnyThreadAndStandInReturns) {
    const platform::UserInteraction* installed = nullptr;
    {
        platform::testing::ScopedService<platform::testing::RecordingUserInteraction> raw;
        installed = raw.Get();
        raw->ScriptAnswer(MessageResult::No);

        MessageResult fromWorker = MessageResult::Ok;
        std::thread worker([&] {
            fromWorker = platform::GetUserInteraction().ShowMessage(
                "Overwrite?", "WinKYR", MessageButtons::YesNo, MessageIcon::Question);
        });
        worker.join();
        EXPECT_EQ(fromWorker, MessageResult::No) << "scripted answer";
        EXPECT_EQ(platform::GetUserInteraction().ShowMessage("Again?", "WinKYR", MessageButtons::YesNo,
                                                             MessageIcon::Question),
                  MessageResult::Yes)
            << "default button once the script is used up";
        ASSERT_EQ(raw->Messages().size(), 2u);
        EXPECT_EQ(raw->Messages()[0].text, "Overwrite?");
    }
    EXPECT_NE(&platform::GetUserInteraction(), installed)
        << "the end of the scope restores the quiet stand-in";
}

}  // namespace
