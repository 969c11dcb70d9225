// Every button of every toolbar of the frame shows a picture of the installed icon theme and
// carries its command's text as tooltip.
//
// The story: about half of the buttons showed text labels, which made the toolbars wide and pushed
// buttons behind the toolbar's overflow button.

#include <gtest/gtest.h>

#include <QIcon>
#include <QString>

#include "app/commandtables.h"
#include "app/ui/bitmaps.h"
#include "tests/platform/qtapplication.h"

namespace {

TEST(ToolbarIcons, EveryButtonHasAPictureAndATooltip) {
    winkyr_test::TestApplication();
    ChooseIconTheme();
    int toolbars = 0;
    // Any resource number the tables know: a toolbar added later is held to the same.
    for (int resource = 1; resource < 1000; ++resource) {
        const ToolbarSpec* toolbar = ToolbarOf(resource);
        if (toolbar == nullptr)
            continue;
        ++toolbars;
        for (const int id : toolbar->buttons) {
            if (id == 0)
                continue;
            SCOPED_TRACE(testing::Message() << "toolbar " << resource << ", command " << id);
            EXPECT_FALSE(CommandIcon(id).isNull());
            const auto strings = CommandStringsOf(id);
            ASSERT_TRUE(strings.has_value()) << "its tooltip";
            EXPECT_FALSE(strings->tooltip.empty() && strings->prompt.empty());
        }
    }
    EXPECT_GE(toolbars, 6);
}

}  // namespace
