#include "platform/api/waitcursor.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"

namespace {

using platform::testing::RecordingUserInteraction;
using platform::testing::ScopedService;

TEST(WaitCursorScope, EndsOnTheServiceItBeganOnWhenAnotherIsInstalledMeanwhile) {
    // A busy operation may outlive the backend that was installed when it began (a test scope that
    // ends, or a backend replaced at start-up): its wait cursor must still end where it began, or
    // one cursor stays on for good while the other goes below zero.
    ScopedService<RecordingUserInteraction> first;
    std::optional<ScopedService<RecordingUserInteraction>> second;
    {
        const platform::WaitCursorScope outer;
        {
            const platform::WaitCursorScope inner;
            EXPECT_EQ(first->WaitCursorDepth(), 2) << "nested scopes count";
        }
        second.emplace();
        EXPECT_EQ(first->WaitCursorDepth(), 1);
    }
    EXPECT_EQ(first->WaitCursorDepth(), 0);
    EXPECT_EQ((*second)->WaitCursorDepth(), 0) << "the later service saw neither begin nor end";
}

}  // namespace
