// Properties forms of the buried conductors in their real windows, driven as a user would: typing,
// clicking rows and buttons, closing with OK.

#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "common/appdefaults.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge06.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/ui/formdialog.h"
#include "forms/ui/formdriver.h"
#include "forms/ui/qtformrunner.h"
#include "platform/impl/drawingservices.h"
#include "tests/common/testsupport.h"
#include "tests/elements/testhost.h"
#include "tests/platform/scopeddrawingservices.h"

namespace {

using forms::ui::FormDriver;

class ConductorWindows : public ::testing::Test {
protected:
    // The units and the burial depth are set after InitAppDefaults, so the tests' own values stand
    // whatever the defaults are. With English units on, lengths are typed in feet.
    void SetUp() override {
        InitAppDefaults();
        LoadElementDirectives(kElementDirectiveResource);
        RegisterElementClasses();
        g_EnglishUnits = 1;
        g_DefaultBurialDepth = 1.5;
        forms::ui::InstallQtFormRunner();
    }
    // The runner is global to the process. Taking it out keeps later tests from opening real
    // windows.
    void TearDown() override { forms::InstallFormRunner(nullptr); }

    winkyr_test::ScopedDrawingServices m_drawing;

    /// Runs `open` (which shows a modal form) while `drive` works on the form once its window is up.
    int RunWithWindow(const std::function<int()>& open, const std::function<void(FormDriver&)>& drive) {
        // Properties blocks in the form's modal loop, so nothing after open() could work on the
        // window. The timer fires inside that loop and does the driving from there.
        QTimer timer;
        timer.setInterval(10);
        bool driven = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // A tick that comes before the window is up simply returns, and the next one tries
            // again 10 ms later.
            forms::ui::FormDialog* window = FormDriver::FindOpenForm();
            if (window == nullptr || driven)
                return;
            // Set before drive runs, so that a tick arriving while the driver works cannot start
            // it a second time.
            driven = true;
            timer.stop();
            FormDriver driver(*window);
            drive(driver);
        });
        timer.start();
        // The callback uses timer and driven by reference. Both are locals that outlive the modal
        // run, because open() returns only once the form has closed. A drive function must
        // therefore always end by closing the form, or the test hangs.
        return open();
    }

    commontest::RecordedUser m_user;
    elementtest::TestHost m_host;
};

TEST_F(ConductorWindows, HorizontalConductorTakesWhatIsTyped) {
    auto element = CreateElement(GRD_GE02::kType, &m_host);
    // The cast to a reference throws if the factory made another class, so the test stops here
    // instead of going on with a wrong element.
    auto& conductor = dynamic_cast<GRD_GE02&>(*element);
    const int result = RunWithWindow([&] { return conductor.Properties(); },
                                     [](FormDriver& d) {
                                         d.Type(0, "Feeder 2");
                                         d.Type(3, "100");
                                         d.Type(5, "2.5");
                                         d.Type(8, "north grid");
                                         d.Click(5);  // OK
                                     });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(conductor.sName, "Feeder 2");
    // The group name is normalised on the way in: capitals, and a hyphen for the space.
    EXPECT_EQ(conductor.sGroup, "NORTH-GRID");
    EXPECT_EQ(conductor.vParameters[2], 100);
    EXPECT_EQ(conductor.vParameters[4], 2.5);
    // The parameter keeps the 100 ft as typed while the end point is in metres: 100 x 0.3048 =
    // 30.48.
    EXPECT_NEAR(conductor.ptEnd2.x, 30.48, 1e-12);
    EXPECT_TRUE(m_user->Messages().empty());
}

TEST_F(ConductorWindows, NonUniformMatRowInsertedByClicks) {
    auto element = CreateElement(GRD_GE06::kType, &m_host);
    auto& mat = dynamic_cast<GRD_GE06&>(*element);
    std::string sizeText;
    const int result =
        RunWithWindow([&] { return mat.Properties(); },
                      [&](FormDriver& d) {
                          // Once painted, the x table knows where its rows are.
                          d.Snapshot();
                          CxPinax& table = *d.Window().Form().Table(0);
                          // The edges are filled when the table is painted. Without this check,
                          // reading m_columnEdges[1] below could run past the end.
                          if (table.m_columnEdges.size() < 2) {
                              ADD_FAILURE() << "the table was not laid out";
                              d.Click(9);  // Cancel, so that the modal run ends
                              return;
                          }
                          // Four pixels right of the second edge, so the click lands clearly
                          // within a column and not on its border.
                          const int x = table.m_columnEdges[1] + 4;
                          // One and a half row heights below the top of the data is the middle of
                          // the second row, which is row 1 counted from 0.
                          const int y = static_cast<int>(table.m_firstDataY + 1.5 * table.m_rowPixelHeight);
                          d.Press(x, y);
                          d.Release(x, y);
                          EXPECT_EQ(table.GetSelection(), 1);
                          d.Click(0);  // Insert: a copy of row 2 after it
                          // Read between the insert and OK, so it shows that the form updates the
                          // size at the insert and not only on closing.
                          sizeText = d.Window().Form().TextBox(0)->m_text;
                          d.Click(8);  // OK
                      });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(sizeText, "Mat Size: 170.00 x 120.00 (ft)");
    EXPECT_EQ(mat.vSpacingFractionsX.size(), 6u);
    EXPECT_EQ(mat.nParameters, 15);
    EXPECT_NEAR(mat.vParameters[7], 30, 1e-9);
}

}  // namespace
