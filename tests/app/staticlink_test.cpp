// The About box's links used to give no sign of a click: an opened page is announced, a page that
// no browser opens is named so that the user can open it by hand.

#include <gtest/gtest.h>

#include "app/ui/cstaticlink.h"
#include "platform/testing/recordingshell.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/platform/qtapplication.h"

namespace {

TEST(StaticLink, ClickIsAnsweredWhetherOrNotABrowserOpens) {
    winkyr_test::TestApplication();
    constexpr const char* kPage = "https://www.winkyr.example/";
    struct Case {
        const char* name;
        bool browser;
        const char* status;
        const char* message;
    };
    const Case cases[] = {
        {"browser", true, "Opening https://www.winkyr.example/ in the web browser", nullptr},
        {"no browser", false, nullptr,
         "No web browser could open https://www.winkyr.example/\r\nOpen that page by hand."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::ScopedService<platform::testing::RecordingUserInteraction> ui;
        platform::testing::ScopedService<platform::testing::RecordingShell> shell;
        shell->SetAnswer(c.browser);
        CStaticLink link;
        link.SetFallbackLink(kPage);
        link.Follow();
        const auto statuses = ui->StatusTexts();
        const auto messages = ui->Messages();
        if (c.status != nullptr) {
            ASSERT_FALSE(statuses.empty());
            EXPECT_EQ(statuses.back().text, c.status);
        }
        if (c.message != nullptr) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, c.message);
            EXPECT_TRUE(link.IsBroken());
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

}  // namespace
