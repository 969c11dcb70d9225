// The measurement bar's overall progress: shown in the coordinates' place while a measurement
// runs, with the share done, the step and the time left; gone again when the run ends.

#include "app/ui/dialogbar.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QLabel>
#include <QProgressBar>

#include "tests/platform/qtapplication.h"

namespace {

TEST(DialogBarProgress, TakesTheCoordinatesPlaceWhileAMeasurementRuns) {
    winkyr_test::TestApplication();
    DialogBar bar;
    bar.resize(1300, bar.sizeHint().height());
    bar.show();
    QLabel* coordinates = bar.Field(1040);
    ASSERT_NE(coordinates, nullptr);
    EXPECT_FALSE(bar.Progress()->isVisible());

    bar.ShowProgress(40, QStringLiteral("Step 10 of 25, about 1 min 12 s left"));
    EXPECT_TRUE(bar.Progress()->isVisible());
    EXPECT_FALSE(coordinates->isVisible());
    EXPECT_EQ(bar.Progress()->text(), QStringLiteral("40%  -  Step 10 of 25, about 1 min 12 s left"));
    EXPECT_GE(bar.Progress()->width(), coordinates->width() - 2) << "the whole width of the field";
    if (const char* dir = std::getenv("WINKYR_SCREENSHOT_DIR"))
        bar.grab().save(QString(dir) + "/measurement-progress.png");

    bar.ShowProgress(-1, QString());
    EXPECT_FALSE(bar.Progress()->isVisible());
    EXPECT_TRUE(coordinates->isVisible());
}

}  // namespace
