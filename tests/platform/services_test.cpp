#include <gtest/gtest.h>

#include <thread>

#include "platform/api/services.h"
#include "platform/api/userinteraction.h"
#include "platform/testing/recordinguserinteraction.h"

namespace {

using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageResult;

TEST(Services, InstalledBackendAnswersFromAnyThreadAndStandInReturns) {
    auto recorder = std::make_unique<platform::testing::RecordingUserInteraction>();
    auto* raw = recorder.get();
    raw->ScriptAnswer(MessageResult::No);
    platform::InstallUserInteraction(std::move(recorder));

    MessageResult fromWorker = MessageResult::Ok;
    std::thread worker([&] {
        fromWorker = platform::GetUserInteraction().ShowMessage("Overwrite?", "WinKYR", MessageButtons::YesNo,
                                                                MessageIcon::Question);
    });
    worker.join();
    EXPECT_EQ(fromWorker, MessageResult::No) << "scripted answer";
    EXPECT_EQ(platform::GetUserInteraction().ShowMessage("Again?", "WinKYR", MessageButtons::YesNo,
                                                         MessageIcon::Question),
              MessageResult::Yes)
        << "default button once the script is used up";
    ASSERT_EQ(raw->Messages().size(), 2u);
    EXPECT_EQ(raw->Messages()[0].text, "Overwrite?");

    platform::InstallUserInteraction(nullptr);
    EXPECT_NE(&platform::GetUserInteraction(), raw) << "nullptr restores the quiet stand-in";
}

}  // namespace
