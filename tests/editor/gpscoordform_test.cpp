/*
 * Drives the GPS coordinates form through scripted answers and checks what it leaves in the
 * drawing, the stored coordinates, the messages and the undo list. A test queues its steps first,
 * then opens the form, which runs each step as if a user were typing and clicking. Angles are in
 * radians; small helpers turn metres east or north of a base point into angles, so that
 * expectations can be given in plan metres. The fixture adds its elements in a fixed order, and
 * tests fetch them by index after a cancel or undo. Format, distance unit and snapping are
 * globals, set again before each fixture test.
 */
#include "editor/gpscoordform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/programsettings.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge13.h"
#include "elements/grd_ref.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/testing/formcontract.h"
#include "geometry/gpsangletext.h"
#include "geometry/gpsmapping.h"
#include "tests/editor/editorfixture.h"

namespace editortest {
namespace {

using forms::ItemKind;
using forms::testing::FormContract;

/// Answers each modal form with the next step of the test's script; without one it cancels.
class ScriptedForms final : public forms::FormRunner {
public:
    using Step = std::function<int(CxDialog&)>;
    // The name is recorded before the script is consulted, so forms that find no step and are
    // cancelled are listed too. A step returns the form's result: 1 for OK, 2 for Cancel.
    int RunModal(CxDialog& form) override {
        shown.push_back(form.m_formName);
        if (steps.empty())
            return 2;
        // The step leaves the queue before it runs, so a form opened from inside it would take the
        // next step and not the same one again.
        Step step = std::move(steps.front());
        steps.pop_front();
        return step(form);
    }
    void ShowModeless(std::unique_ptr<CxDialog>) override {}
    std::deque<Step> steps;
    std::vector<std::string> shown;
};

// Base position in radians, about 32.26 degrees north and 81.2 degrees west. The format test
// relies on the whole degrees being 32.
constexpr double kLat0 = 0.563;
constexpr double kLon0 = -1.418;
constexpr double kPi = 3.141592653589793;

double East(double metres) {
    return metres / (std::cos(kLat0) * kGpsEarthRadius);
}
double North(double metres) {
    return metres / kGpsEarthRadius;
}

class GpsForms : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        g_GpsCoordFormat = 0;
        g_GpsDistanceUnits = 1;
        g_Snapping = 0;
        // The scripted runner has to be in place before a test opens a form; the plain pointer is
        // a shorthand into the scope, which owns it.
        forms = formsScope.emplace().Get();
        // The unit at the origin, the reference drawn 100 m along +y: typed due east of the unit,
        // the drawing is turned a quarter against the ground (north along -x).
        kyr = Add<GRD_GE13>();
        // The order of these additions fixes the indexes the tests use: unit 0, reference 1,
        // current return 2, probe 3.
        reference = Add<GRD_Ref>();
        reference->ptPosition = Point3D(0, 100, 0);
        currentReturn = Rod("CURR-RET", 50, 0);
        probe = Rod("PROBE-1Y", 7, 8);
    }
    // The form runner is taken out before the base fixture is torn down, the reverse of the order
    // in SetUp.
    void TearDown() override {
        formsScope.reset();
        g_GpsCoordFormat = 0;
        g_GpsDistanceUnits = 0;
        EditorTest::TearDown();
    }
    template <typename Class>
    Class* Add() {
        // The model owns the element. The cast gives null if the factory built another class than
        // the one asked for.
        return dynamic_cast<Class*>(model.AppendElement(CreateElement(Class::kType, &model)));
    }
    GRD_GE03* Rod(const char* group, double x, double y) {
        auto* rod = Add<GRD_GE03>();
        rod->sGroup = group;
        // Top and bottom get the same plan point, which keeps the rod vertical. The parameters are
        // then derived from the geometry, so that both describe the same place.
        rod->ptTop.x = rod->ptBottom.x = x;
        rod->ptTop.y = rod->ptBottom.y = y;
        rod->GeometryToParameters();
        return rod;
    }
    /// Types a point's coordinates into the boxes of a degrees-and-minutes form.
    static void Type(CxDialog& form, int point, double longitude, double latitude) {
        // A point takes four boxes in this format, two for latitude and then two for longitude, so
        // point 3 starts at box 12. The texts come from the form's own formatter; with another
        // format the box numbers would not fit.
        const auto lat = FormatGpsAngle(GpsCoordFormat::DegMin, GpsAxis::Latitude, latitude);
        const auto lon = FormatGpsAngle(GpsCoordFormat::DegMin, GpsAxis::Longitude, longitude);
        form.EditBox(4 * point)->m_text = lat[0];
        form.EditBox(4 * point + 1)->m_text = lat[1];
        form.EditBox(4 * point + 2)->m_text = lon[0];
        form.EditBox(4 * point + 3)->m_text = lon[1];
    }
    // Takes the first box of the angle and not the point number: 8 is the latitude of point 2 and
    // 10 its longitude.
    static double Read(CxDialog& form, int box, GpsAxis axis) {
        const std::vector<std::string> texts{form.EditBox(box)->m_text, form.EditBox(box + 1)->m_text};
        double angle = 0;
        EXPECT_EQ(ReadGpsAngle(GpsCoordFormat::DegMin, axis, texts, angle), GpsTextFault::None);
        return angle;
    }
    static void Click(CxDialog& form, int button) { form.Button(button)->m_onClick(&form, nullptr); }
    /// Types the unit and the reference point (100 m east of it).
    static void TypeAnchors(CxDialog& form) {
        Type(form, 0, kLon0, kLat0);
        Type(form, 1, kLon0 + East(100), kLat0);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : user->Messages())
            texts.push_back(m.text);
        return texts;
    }

    // Optional so that SetUp can install the runner and TearDown can remove it at a chosen moment,
    // ahead of the base class.
    std::optional<platform::testing::ScopedService<ScriptedForms>> formsScope;
    ScriptedForms* forms = nullptr;
    GRD_GE13* kyr = nullptr;
    GRD_Ref* reference = nullptr;
    GRD_GE03* currentReturn = nullptr;
    GRD_GE03* probe = nullptr;
};

// A case's probes placed from typed GPS positions and read back: the drawn current return reads
// back 50 m south of the unit, a probe typed 30 m east and 40 m north lands at (-40, 30), and OK
// keeps the typed points and the moves as one undo step.
TEST_F(GpsForms, PlacesProbesFromTypedPositionsAndReadsThemBack) {
    forms->steps.push_back([&](CxDialog& form) {
        TypeAnchors(form);
        // Computes positions from the drawing. Since +y is east here, +x is south, and the current
        // return at (50, 0) reads 50 m south on the unit's longitude.
        Click(form, 3);
        EXPECT_NEAR(Read(form, 8, GpsAxis::Latitude), kLat0 - North(50), 1e-9);
        EXPECT_NEAR(Read(form, 10, GpsAxis::Longitude), kLon0, 1e-9);
        EXPECT_EQ(form.TextBox(2)->m_text, "50.0") << "distance of the current return, metres";
        EXPECT_EQ(form.TextBox(0)->m_text, "Err=0.0");
        // With north along -x and east along +y, 40 m north and 30 m east become (-40, 30). The
        // distance is the root of 900 + 1600, which is 50.
        Type(form, 3, kLon0 + East(30), kLat0 + North(40));
        Click(form, 5);
        EXPECT_EQ(form.TextBox(3)->m_text, "50.0");
        form.CloseWithOK();
        // A refused OK sets m_keepOpen. Answering 2 then makes the form end as cancelled, so the
        // result check below fails instead of passing by accident.
        return form.m_keepOpen ? 2 : 1;
    });
    EXPECT_EQ(ShowGpsCoordForm(view), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_NEAR(probe->ptTop.x, -40, 1e-3);
    EXPECT_NEAR(probe->ptTop.y, 30, 1e-3);
    EXPECT_NEAR(probe->ptBottom.x, -40, 1e-3);
    EXPECT_NEAR(reference->vParameters[GRD_Ref::Param::kNorthAngle], kPi * 1e4, 1e-6);
    EXPECT_NEAR(model.dGpsLatitude[3], kLat0 + North(40), 1e-9);
    EXPECT_NEAR(model.dGpsLongitude[1], kLon0 + East(100), 1e-9);
    EXPECT_NEAR(reference->dLongitude, kLon0 + East(100), 1e-9) << "the reference takes its typed place";
    ASSERT_EQ(model.vUndoList.size(), 1u);
    EXPECT_EQ(model.vUndoList.back().sDescription, "GPS Coordinates");
    // Undo replaces the objects, so the probe is looked up by index afterwards and the fixture's
    // pointer is left alone.
    model.Undo();
    const auto* rod = dynamic_cast<GRD_GE03*>(model.GetElementAt(3));
    ASSERT_NE(rod, nullptr);
    EXPECT_NEAR(rod->ptTop.x, 7, 1e-9) << "undo puts the probe back";
}

TEST_F(GpsForms, CancelPutsTheMovedProbeAndTheNorthBack) {
    // A copy taken before the form opens, for comparing the whole array and not just the points
    // that were typed.
    const auto latitudes = model.dGpsLatitude;
    forms->steps.push_back([&](CxDialog& form) {
        TypeAnchors(form);
        Type(form, 3, kLon0 + East(30), kLat0 + North(40));
        Click(form, 5);
        return 2;
    });
    EXPECT_EQ(ShowGpsCoordForm(view), 0);
    const auto* rod = dynamic_cast<GRD_GE03*>(model.GetElementAt(3));
    const auto* ref = dynamic_cast<GRD_Ref*>(model.GetElementAt(1));
    EXPECT_NEAR(rod->ptTop.x, 7, 1e-12);
    EXPECT_EQ(ref->vParameters[GRD_Ref::Param::kNorthAngle], 0.0);
    EXPECT_EQ(model.dGpsLatitude, latitudes);
    EXPECT_TRUE(model.vUndoList.empty());
}

TEST_F(GpsForms, RefusedCoordinateNamesItsFieldAndStoresNothing) {
    const auto latitudes = model.dGpsLatitude;
    forms->steps.push_back([&](CxDialog& form) {
        TypeAnchors(form);
        // Point 4 starts at box 16. The anchors before it are valid, so storing point by point
        // would already have changed the latitudes.
        form.EditBox(4 * 4)->m_text = "33";  // PROBE-2Y latitude without its letter
        form.CloseWithOK();
        EXPECT_EQ(form.m_keepOpen, 1) << "the form stays open";
        return 1;
    });
    EXPECT_EQ(ShowGpsCoordForm(view), 0);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(),
              "PROBE-2Y Latitude:\r\nInvalid Latitude Degrees Format\r\nFormat Example: N33 or S28");
    EXPECT_EQ(model.dGpsLatitude, latitudes);
    EXPECT_TRUE(model.vUndoList.empty());
}

struct StartCase {
    const char* name;
    double referenceY;  ///< drawn distance of the reference from the unit
    double typedEast;   ///< typed distance
    const char* message;
};

const StartCase kStartCases[] = {
    {"DrawnTooClose", 9, 100, "Reference object located too close to KYR"},
    {"TypedTooClose", 100, 9.99, "GPS coordinates of reference object too close to KYR"},
    {"TwelveKilometresOut", 100, 100,
     "Invalid Probe Longitude and/or Latitude\r\nDistance from KYR is over 10 kilometers"},
};

class GpsFormStart : public GpsForms, public ::testing::WithParamInterface<StartCase> {};

// Button 4 places point 2, the current return. It is typed 12 km out in every case, yet the first
// two end with the message about the reference: a bad reference is what gets reported, not the
// distant probe.
TEST_P(GpsFormStart, PlacingRefusesAndLeavesTheProbe) {
    const StartCase& c = GetParam();
    reference->ptPosition.y = c.referenceY;
    forms->steps.push_back([&](CxDialog& form) {
        Type(form, 0, kLon0, kLat0);
        Type(form, 1, kLon0 + East(c.typedEast), kLat0);
        Type(form, 2, kLon0 + East(12000), kLat0);
        Click(form, 4);
        return 2;
    });
    ShowGpsCoordForm(view);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), c.message);
    EXPECT_EQ(dynamic_cast<GRD_GE03*>(model.GetElementAt(2))->ptTop.x, 50);
}

// GoogleTest allows letters, digits and underscores in these names, which is why the cases are
// named without blanks.
INSTANTIATE_TEST_SUITE_P(Cases, GpsFormStart, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Format 5 does not exist and opens the degrees-and-minutes form. Its button 2 stores the typed
// points, closes it and opens the next format, so two steps are needed, one for each form.
TEST_F(GpsForms, FormatButtonStoresAndOpensTheNextFormatAndUnknownFormatsFallBack) {
    g_GpsCoordFormat = 5;
    forms->steps.push_back([&](CxDialog& form) {
        TypeAnchors(form);
        Click(form, 2);
        return form.m_keepOpen ? 2 : 1;
    });
    forms->steps.push_back([&](CxDialog& form) {
        // Degrees, minutes and seconds of what was stored.
        EXPECT_EQ(form.EditBox(0)->m_text, "N32");
        return 2;
    });
    ShowGpsCoordForm(view);
    EXPECT_EQ(forms->shown, (std::vector<std::string>{"GPS_COORD_DM", "GPS_COORD_DMS"}));
    EXPECT_NEAR(model.dGpsLatitude[0], kLat0, 1e-9) << "stored by the format button";
    EXPECT_EQ(g_GpsCoordFormat, 1);
}

TEST_F(GpsForms, YesMovesUnlockedReferencePointsAsOneStep) {
    model.DeleteAllElements();
    auto anchor = [&](double x, double y, double lon, double lat, int locked) {
        auto* r = Add<GRD_Ref>();
        r->ptPosition = Point3D(x, y, 0);
        r->dLongitude = lon;
        r->dLatitude = lat;
        r->iLocked = locked;
        r->GeometryToParameters();
        return r;
    };
    // Two locked points fix the mapping: the second is 100 m along +x and 100 m east, so the
    // drawing is not turned. The loose point, 20 m east and 30 m north, must therefore move to
    // (20, 30).
    anchor(0, 0, kLon0, kLat0, 1);
    anchor(100, 0, kLon0 + East(100), kLat0, 1);
    GRD_Ref* loose = anchor(0, 0, kLon0 + East(20), kLat0 + North(30), 0);
    view.OnGpsCoordinates();
    EXPECT_EQ(Messages().back(), "Click YES to update all reference locations based on GPS coordinates...");
    EXPECT_NEAR(loose->ptPosition.x, 20, 1e-6);
    EXPECT_NEAR(loose->ptPosition.y, 30, 1e-6);
    ASSERT_EQ(model.vUndoList.size(), 1u);
    EXPECT_EQ(model.vUndoList.back().sDescription, "GPS Coordinate Update");
}

// Slot 3 belongs to PROBE-1Y and slot 7 to PROBE-2B. Two units and no reference give one warning
// that names both faults, and the placing button then adds its own message.
TEST_F(GpsForms, FindsObjectsByTypeAndExactGroupAndWarnsAboutMissingOrDoubledOnes) {
    model.DeleteAllElements();
    Add<GRD_GE13>();
    Add<GRD_GE13>();
    Rod("probe-1y", 0, 0);
    Rod("PROBE-2B", 1, 0);
    GRD_GE03* later = Rod("PROBE-2B", 2, 0);
    const GpsObjects objects = FindGpsObjects(model);
    EXPECT_EQ(objects.element[3], nullptr) << "the group is compared with its case";
    EXPECT_EQ(objects.element[7], later) << "the later rod of a name wins";
    forms->steps.push_back([&](CxDialog& form) {
        TypeAnchors(form);
        Click(form, 4);
        return 2;
    });
    ShowGpsCoordForm(view);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"WARNING:\r\n\r\nMore than one KYR Location Object found.\r\n"
                                        "Reference Point Object NOT found.",
                                        "Reference Object Not Found"}));
}

TEST_F(GpsForms, DistancesInFeetOrMetresAndEmptyFromTenKilometres) {
    model.dGpsLongitude[0] = kLon0;
    model.dGpsLatitude[0] = kLat0;
    // The values sit on both sides of the limit: 9999.9 m is still shown, 10000 m is not. Entry 0
    // is unused, as the loop starts at point 1.
    const double metres[] = {0, 30.48, 9999.9, 10000, 12000};
    for (int k = 1; k <= 4; ++k) {
        model.dGpsLongitude[static_cast<std::size_t>(k)] = kLon0 + East(metres[k]);
        model.dGpsLatitude[static_cast<std::size_t>(k)] = kLat0;
    }
    forms->steps.push_back([&](CxDialog& form) {
        EXPECT_EQ(form.TextBox(1)->m_text, "30.5");
        EXPECT_EQ(form.TextBox(2)->m_text, "9999.9");
        EXPECT_EQ(form.TextBox(3)->m_text, "") << "10 km and more is not shown";
        EXPECT_EQ(form.TextBox(4)->m_text, "");
        // Index 0 of the pair is button 11, feet. The selection is set before the click handler
        // runs, which recomputes the shown distances.
        form.SetRadioSelection({11, 12}, 0);
        Click(form, 11);
        EXPECT_EQ(form.TextBox(1)->m_text, "100.0") << "30.48 m in feet";
        return 2;
    });
    ShowGpsCoordForm(view);
    EXPECT_EQ(g_GpsDistanceUnits, 0);
}

TEST_F(GpsForms, PlacedProbeLandsOnTheGridWhileSnapping) {
    g_Snapping = 1;
    g_SnapSizeXY = 0.3048;
    forms->steps.push_back([&](CxDialog& form) {
        TypeAnchors(form);
        Type(form, 3, kLon0 + East(31.1), kLat0 + North(47.3));
        Click(form, 5);
        return 1;
    });
    ShowGpsCoordForm(view);
    // Both coordinates must be whole multiples of 0.3048. The raw x of -47.3 is 155.18 steps and
    // goes to 155, about -47.244, within the half step of 0.1524 that the looser tolerance below
    // allows for.
    for (double v : {probe->ptTop.x, probe->ptTop.y}) {
        const double steps = v / 0.3048;
        EXPECT_NEAR(steps, std::round(steps), 1e-9) << v;
    }
    EXPECT_NEAR(probe->ptTop.x, -47.3, 0.16);
    EXPECT_EQ(probe->ptBottom.y, probe->ptTop.y);
}

TEST_F(GpsForms, NoToTheQuestionLeavesReferencePointsAlone) {
    GRD_Ref* loose = Add<GRD_Ref>();
    loose->iLocked = 0;
    loose->GeometryToParameters();
    user->ScriptAnswer(platform::MessageResult::Ok);  // the warning about two reference points
    // Answers are used in order, so this one reaches the question only because the warning before
    // it has taken the first.
    user->ScriptAnswer(platform::MessageResult::No);
    view.OnGpsCoordinates();
    EXPECT_EQ(Messages().back(), "Click YES to update all reference locations based on GPS coordinates...");
    EXPECT_TRUE(model.vUndoList.empty());
}

TEST(GpsFormContracts, EveryFormatHasItsBoxesTextsAndButtons) {
    const struct {
        const char* file;
        int boxesPerPoint;
    } forms[] = {{"GPS_COORD_DM", 4}, {"GPS_COORD_DMS", 6}, {"GPS_COORD_D", 2}};
    for (const auto& f : forms) {
        FormContract c(std::string("Devices/M139/") + f.file + ".DFE");
        // Nine points fill boxes 0 to 35 with four boxes each, 0 to 53 with six and 0 to 17 with
        // two. Text and button numbers are the same in the three forms.
        c.HasRange(ItemKind::EditBox, 0, 9 * f.boxesPerPoint - 1, "coordinates of the nine points")
            .Has(ItemKind::TextBox, 0, "error")
            .HasRange(ItemKind::TextBox, 1, 8, "distances")
            .Has(ItemKind::Button, 2, "next format")
            .Type(CxButton::kPush)
            .Has(ItemKind::Button, 3, "compute probe coordinates")
            .Type(CxButton::kPush)
            .HasRange(ItemKind::Button, 4, 10, "place a probe")
            .Type(CxButton::kPush)
            .Has(ItemKind::Button, 11, "feet")
            .Type(CxButton::kRadioFirst)
            .Has(ItemKind::Button, 12, "metres")
            .Type(CxButton::kRadio)
            .HasOkButton()
            .HasCancelButton();
        EXPECT_EQ(c.Check(), "") << f.file;
    }
    FormContract ref("Devices/M139/GRD_Ref_KYR.DFE");
    ref.HasRange(ItemKind::EditBox, 0, 4, "name, x, y, label height and angle")
        .HasRange(ItemKind::TextBox, 0, 6, "coordinates, north, units")
        .HasRange(ItemKind::Button, 2, 3, "arrow and label")
        .Type(CxButton::kCheckBox)
        .Has(ItemKind::Button, 4, "label colour")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(ref.Check(), "");
}

}  // namespace
}  // namespace editortest
