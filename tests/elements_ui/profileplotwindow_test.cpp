// The plot form of a profile line in its real window: the profile and its limit are drawn on
// axes that take both, and the cursor reads the distance and the value.

#include <gtest/gtest.h>

#include <QString>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "common/appdefaults.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "elements/grd_path.h"
#include "forms/cxdialog.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/ui/formdialog.h"
#include "forms/ui/formdriver.h"
#include "forms/ui/qtformrunner.h"
#include "tests/common/testsupport.h"
#include "tests/elements/testhost.h"
#include "tests/platform/scopeddrawingservices.h"

namespace {

using forms::ui::FormDriver;

class ProfilePlotWindow : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppDefaults();
        LoadElementDirectives(kElementDirectiveResource);
        RegisterElementClasses();
        g_EnglishUnits = 0;
        forms::ui::InstallQtFormRunner();
    }
    // Both settings are global to the process, so the runner is taken out and English units are
    // put back for the tests that follow.
    void TearDown() override {
        forms::InstallFormRunner(nullptr);
        g_EnglishUnits = 1;
    }

    winkyr_test::ScopedDrawingServices m_drawing;
    commontest::RecordedUser m_user;
    elementtest::TestHost m_host;
};

TEST_F(ProfilePlotWindow, DrawsTheProfileWithItsLimitAndReadsTheCursor) {
    auto element = CreateElement(GRD_Path::kType, &m_host);
    auto& path = dynamic_cast<GRD_Path&>(*element);
    // The touch voltage beside a rod at 1000 V: low beside it, rising to most of the 1000 V.
    PathProfile profile;
    profile.mode = kProfileTouchVoltage;
    profile.dPathLength = 20.0;
    profile.sProfileTitle = "Touch Voltage";
    profile.dProfileLimit = 650.0;
    // Dividing by one less than the number of points puts the first at 0 and the last at exactly
    // 20 m, the whole path length.
    for (int i = 0; i < kProfilePoints; ++i) {
        const double x = 20.0 * i / (kProfilePoints - 1);
        profile.vProfilePositions.push_back(x);
        // At x = 0 this gives 1000 - 400 / 0.5 = 200 V and at 20 m 1000 - 400 / 4.5, about 911 V,
        // so the curve crosses the 650 V limit on the way. The 0.25 keeps the root from being zero
        // at the start.
        profile.vProfileValues.push_back(1000.0 - 400.0 / std::sqrt(0.25 + x));
    }
    // The profile must be in the slot before ShowProfilePlot is called, as the plot form is opened
    // without being handed any data.
    path.ProfileSlot()->Publish(std::make_shared<const PathProfile>(profile));

    // Filled while the form is open and checked after it has closed, so no check touches an item
    // of a closed form.
    std::string distance, value;
    double top = 0.0;
    QTimer timer;
    timer.setInterval(10);
    bool driven = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        forms::ui::FormDialog* window = FormDriver::FindOpenForm();
        if (window == nullptr || driven)
            return;
        driven = true;
        timer.stop();
        FormDriver d(*window);
        // Has to come before the range and the data rectangle are read below.
        d.Snapshot();  // lays the plot out
        CxDialog& form = d.Window().Form();
        const CxPlot& plot = *form.Plot(0);
        top = plot.m_range[CxPlot::kY1Max];
        // The middle of the data area, taken from the layout, so that the click hits the plot
        // whatever size the window gets.
        const int x = (plot.m_dataRect.left + plot.m_dataRect.right) / 2;
        const int y = (plot.m_dataRect.top + plot.m_dataRect.bottom) / 2;
        d.Press(x, y);
        d.Release(x, y);
        distance = form.TextBox(0)->m_text;
        value = form.TextBox(1)->m_text;
        // A picture is kept only when the variable names a folder. The checks do not depend on it.
        if (const char* dir = std::getenv("WINKYR_SCREENSHOT_DIR"))
            d.Window().grab().save(QString(dir) + "/profileplot.png");
        // Ends the modal run. Without it ShowProfilePlot would not return.
        d.Click(0);  // OK
    });
    timer.start();
    EXPECT_EQ(path.ShowProfilePlot(), 1);
    EXPECT_GE(top, 650.0) << "the axis takes the limit";
    EXPECT_FALSE(distance.empty()) << "the cursor's distance";
    EXPECT_FALSE(value.empty()) << "the cursor's value";
    EXPECT_TRUE(m_user->Messages().empty());
}

}  // namespace
