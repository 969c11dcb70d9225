// The GPS coordinates form in its real window, driven as a user would: typed coordinates place a
// probe, Cancel puts it back, OK keeps it.

#include <gtest/gtest.h>

#include <QTimer>
#include <cmath>
#include <functional>

#include "common/programsettings.h"
#include "editor/gpscoordform.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge13.h"
#include "elements/grd_ref.h"
#include "forms/formrunner.h"
#include "forms/ui/formdialog.h"
#include "forms/ui/formdriver.h"
#include "forms/ui/qtformrunner.h"
#include "geometry/gpsangletext.h"
#include "geometry/gpsmapping.h"
#include "tests/editor/editorfixture.h"
#include "tests/platform/scopeddrawingservices.h"

namespace {

using forms::ui::FormDriver;

// Angles are in radians, as the cosine and the division by the earth's radius in PlaceProbe
// require. 0.563 is about 32.26 degrees.
constexpr double kLat0 = 0.563;
constexpr double kLon0 = -1.418;

// The model's order matters: the GRD_GE13 is element 0, the reference 1 and the probe 2, which is
// why the tests fetch element 2 after the form has closed.
class GpsFormWindow : public editortest::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Replaces the global form runner so that a real window opens; TearDown takes it out again
        // so that later tests don't inherit it.
        forms::ui::InstallQtFormRunner();
        // Must agree with the DegMin texts that Type writes, because the format decides what the
        // fields mean.
        g_GpsCoordFormat = 0;
        g_Snapping = 0;
        model.AppendElement(CreateElement(GRD_GE13::kType, &model));
        auto* reference = dynamic_cast<GRD_Ref*>(model.AppendElement(CreateElement(GRD_Ref::kType, &model)));
        reference->ptPosition = Point3D(100, 0, 0);
        probe = dynamic_cast<GRD_GE03*>(model.AppendElement(CreateElement(GRD_GE03::kType, &model)));
        probe->sGroup = "PROBE-1Y";
        // The starting x of 5 is what Cancel has to bring back; it differs from the typed 20, so a
        // probe left in place would show.
        probe->ptTop.x = probe->ptBottom.x = 5;
        probe->GeometryToParameters();
    }
    void TearDown() override {
        forms::InstallFormRunner(nullptr);
        g_GpsCoordFormat = 0;
        EditorTest::TearDown();
    }

    /// Types a point in the degrees-and-minutes form.
    static void Type(FormDriver& d, int point, double longitude, double latitude) {
        const auto lat = FormatGpsAngle(GpsCoordFormat::DegMin, GpsAxis::Latitude, latitude);
        const auto lon = FormatGpsAngle(GpsCoordFormat::DegMin, GpsAxis::Longitude, longitude);
        // Each point owns four fields in a row, two for latitude and then two for longitude. Point
        // 3 fills fields 12 to 15.
        d.Type(4 * point, lat[0]);
        d.Type(4 * point + 1, lat[1]);
        d.Type(4 * point + 2, lon[0]);
        d.Type(4 * point + 3, lon[1]);
    }
    /// The unit, the reference 100 m east (drawn along +x) and the probe typed 30 m north.
    static void PlaceProbe(FormDriver& d) {
        // Radians of longitude for one metre east. Circles of latitude shrink with the cosine, so
        // a metre spans a larger angle here than at the equator.
        const double east = 1 / (std::cos(kLat0) * kGpsEarthRadius);
        Type(d, 0, kLon0, kLat0);
        Type(d, 1, kLon0 + 100 * east, kLat0);
        // The probe is 20 m east and 30 m north of the unit. With the reference due east and drawn
        // along +x, that becomes x = 20, y = 30 in the model.
        Type(d, 3, kLon0 + 20 * east, kLat0 + 30 / kGpsEarthRadius);
        d.Click(5);
    }

    /// Shows the form while `drive` works on its window.
    int Run(const std::function<void(FormDriver&)>& drive) {
        // ShowGpsCoordForm returns only when the form is closed, so the form must be driven from
        // inside its event loop. The timer looks for the window every 10 ms.
        QTimer timer;
        timer.setInterval(10);
        bool driven = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            forms::ui::FormDialog* window = FormDriver::FindOpenForm();
            if (window == nullptr || driven)
                return;
            // Set before driving, because `drive` may let further events through and a second pass
            // would type and click again.
            driven = true;
            timer.stop();
            FormDriver driver(*window);
            drive(driver);
        });
        timer.start();
        return ShowGpsCoordForm(view);
    }

    winkyr_test::ScopedDrawingServices drawing;
    GRD_GE03* probe = nullptr;
};

TEST_F(GpsFormWindow, CancelPutsThePlacedProbeBack) {
    EXPECT_EQ(Run([&](FormDriver& d) {
                  PlaceProbe(d);
                  EXPECT_NEAR(probe->ptTop.y, 30, 1e-3) << "placed while the form is open";
                  d.Click(1);
              }),
              0);
    // Fetched from the model again, since Cancel puts a clone back and `probe` need not point at
    // the model's element any more.
    const auto* rod = dynamic_cast<GRD_GE03*>(model.GetElementAt(2));
    EXPECT_NEAR(rod->ptTop.x, 5, 1e-12) << "back from its clone (stored in feet)";
    EXPECT_NEAR(rod->ptTop.y, 0, 1e-12);
    EXPECT_TRUE(model.vUndoList.empty());
}

TEST_F(GpsFormWindow, OkKeepsThePlacedProbeAndTheTypedPoints) {
    EXPECT_EQ(Run([&](FormDriver& d) {
                  PlaceProbe(d);
                  d.Click(0);
              }),
              1);
    const auto* rod = dynamic_cast<GRD_GE03*>(model.GetElementAt(2));
    EXPECT_NEAR(rod->ptTop.x, 20, 1e-3);
    EXPECT_NEAR(rod->ptTop.y, 30, 1e-3);
    // Point 3 keeps its typed latitude. The tolerance of 1e-9 radians is about 6 mm on the ground.
    EXPECT_NEAR(model.dGpsLatitude[3], kLat0 + 30 / kGpsEarthRadius, 1e-9);
    // Placing the probe and closing with OK together make one undo step.
    EXPECT_EQ(model.vUndoList.size(), 1u);
}

}  // namespace
