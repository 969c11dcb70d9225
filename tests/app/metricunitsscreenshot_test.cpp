// Under a real X display, a new user who works in metres: the 70 m mat on the plot page in the
// units the program starts with, then metric units and the drawing frame chosen in General
// Options. The view repaints at once with the grid spacing and the scale in metres; rods clicked
// at the mat's corner and beside it land on round metres; a plot frame
// drawn from corner to corner lands on the half-metre snap lattice with a step distance of 1 m,
// its properties and the Safety Criteria form they open speak metres, and a profile line drawn on
// the profile page shows its ends in metres in the status field. Nothing shows a length in feet.
// The pictures are kept for people to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "app/commandids.h"
#include "common/cformat.h"
#include "common/programsettings.h"
#include "common/unitdefaults.h"
#include "editor/editorcommands.h"
#include "editor/editorswitches.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge14.h"
#include "elements/grd_path.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "forms/ui/formdriver.h"
#include "ground/m139data.h"
#include "platform/testing/recordingdc.h"
#include "tests/app/apprun.h"
#include "tests/app/editorgestures.h"
#include "tests/app/editorsteps.h"
#include "tests/app/formsteps.h"
#include "tests/common/testsupport.h"

namespace {

/// The 70 m mat of 10 m meshes, 0.5 m deep, in 400 ohm-m soil, without a plot frame.
const char kMat70[] =
    "QEX_STANDARD_DATA_FILE_V98\r\n"
    "ELECTRODE RGR_MAT\r\nPARAMETERS 8\r\n0\r\n0\r\n32.8083989501312\r\n32.8083989501312\r\n"
    "1.64041994750656\r\n7\r\n7\r\n0\r\nEND\r\n"
    "SOIL_MODEL 400 400 3\r\nEND\r\n";

/// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

/// What the view draws now, as its texts.
std::vector<std::string> DrawnTexts(M139View& view) {
    platform::testing::RecordingDc dc;
    view.OnDraw(dc);
    std::vector<std::string> texts;
    for (const auto& call : dc.Calls())
        if (call.name == "TextOut")
            texts.push_back(call.text);
    return texts;
}

/// Whether a text shows a length in feet ("feet", "ft", or a foot mark after a number).
bool ShowsFeet(const std::string& text) {
    if (text.find("feet") != std::string::npos || text.find(" ft") != std::string::npos)
        return true;
    for (std::size_t k = text.find('\''); k != std::string::npos; k = text.find('\'', k + 1))
        if (k > 0 && std::isdigit(static_cast<unsigned char>(text[k - 1])))
            return true;
    return false;
}

bool OnHalfMetre(double metres) {
    return std::fabs(metres * 2.0 - std::round(metres * 2.0)) < 1e-9;
}

TEST(WindowScreenshot, AMetricUserSeesNoLengthInFeet) {
    const auto display = winkyr_test::ScreenshotFolder();
    if (!display)
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    const std::filesystem::path pictures = *display;
    std::filesystem::create_directories(pictures);
    const auto shoot = [&](const char* name) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString((pictures / name).string()));
    };
    commontest::TempFolder folder("metricunits");
    const std::string path = folder.File("mat70.dat");
    commontest::WriteBytes(path, kMat70);
    winkyr_test::ScopedCaseForms caseForms("METRIC");
    // A new user: a home of its own (the settings file the options write goes there) and the
    // settings the program starts with.
    const winkyr_test::ScopedEnv home("XDG_DATA_HOME", folder.File("home"));
    ResetProgramSettings();
    g_DrawingFrame = 0;

    std::vector<std::string> failures;
    const auto fail = [&](const std::string& what) {
        failures.push_back(what);
        return true;
    };
    std::set<std::string> driving;
    PaintCounter counter;
    winkyr_test::NewCaseEditor opening(path, cmd::kPlotTouchVoltage);
    int phase = 0, wait = 0, paintsAfterOptions = -1;
    bool done = false;
    std::vector<std::string> before, after, profilePage;
    std::string frameStatus, lineStatus;
    std::string frameUnits, frameStepLabel, frameStepShown, limitsBefore, limitsAfter;
    std::string safetyDepthLabel, safetyTouch;
    double frameStep = 0.0, lineStep = 0.0;
    Point3D corner1, corner2;
    std::vector<Point3D> rods;
    const winkyr_test::Session session = winkyr_test::RunAsUser(
        QStringLiteral("12"),
        [&](CMainFrame& frame) {
            if (wait > 0) {
                --wait;
                return false;
            }
            auto* editor = frame.findChild<EditorViewWidget*>();
            M139View* view = editor != nullptr ? &editor->View() : nullptr;
            const auto status = [&] {
                const auto* field = frame.findChild<QLabel*>(QStringLiteral("ctl1242"));
                return field != nullptr ? field->text().toStdString() : std::string();
            };
            wait = 5;  // let each step paint before the next
            switch (phase++) {
                case 0:
                    if (opening.Open(frame) == nullptr) {
                        --phase;  // on the way to the mat on the new case's plot page
                        return opening.Failed() && fail(opening.Failure());
                    }
                    return false;
                case 1:
                    before = DrawnTexts(*view);
                    shoot("metric-before-options.png");
                    editor->installEventFilter(&counter);
                    counter.paints = 0;
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kGeneralOptions) &&
                           fail("Tools > General Options");
                case 2:
                    // The view repainted when the options closed, with nothing else done.
                    paintsAfterOptions = counter.paints;
                    editor->removeEventFilter(&counter);
                    after = DrawnTexts(*view);
                    shoot("metric-after-options.png");
                    return (!winkyr_test::ChooseMenuItem(frame, editorcmd::kZoomOut) ||
                            !winkyr_test::ChooseMenuItem(frame, cmd::kEditorPage1) ||
                            !winkyr_test::ChooseMenuItem(frame, editorcmd::kInsertElectrode)) &&
                           fail("View > Zoom Out, Drawing Page, Insert... > Electrode");
                case 3:
                    // A rod clicked near the mat's corner, one out in the soil: both land on round
                    // metres (the foot lattice put the corner's at 70.104 m across).
                    if (view->PendingInsertElement() == nullptr)
                        return fail("the rod waits for its placing click");
                    winkyr_test::ClickAt(*editor, 35.1, 34.9);
                    return !winkyr_test::ChooseMenuItem(frame, editorcmd::kLastInserted) &&
                           fail("Insert... > Last Inserted Element");
                case 4:
                    if (view->PendingInsertElement() == nullptr)
                        return fail("the second rod waits for its placing click");
                    winkyr_test::ClickAt(*editor, 40.1, 39.9);
                    return false;
                case 5:
                    for (Electrode* element : view->Model()->Elements())
                        if (element->iType == GRD_GE03::kType) {
                            element->GeometryToParameters();
                            rods.push_back({element->vParameters[GRD_GE03::Param::kX] * 0.3048,
                                            element->vParameters[GRD_GE03::Param::kY] * 0.3048, 0.0});
                        }
                    return (!winkyr_test::ChooseMenuItem(frame, cmd::kEditorPage2) ||
                            !winkyr_test::ChooseMenuItem(frame, editorcmd::kPlotFrame)) &&
                           fail("View > Plot Page, Insert... > Plot Frame");
                case 6:
                    if (dynamic_cast<GRD_GE14*>(view->PendingInsertElement()) == nullptr)
                        return fail("the plot frame waits for its drag");
                    // Corners a little off round metres: the snap lattice takes them there.
                    winkyr_test::ClickAt(*editor, -40.1, -39.9, Point3D(40.1, 40.4, 0));
                    return false;
                case 7: {
                    frameStatus = status();
                    GRD_GE14* drawn = nullptr;
                    for (Electrode* element : view->Model()->Elements())
                        if (auto* plotFrame = dynamic_cast<GRD_GE14*>(element))
                            drawn = plotFrame;
                    if (drawn == nullptr)
                        return fail("no plot frame was drawn");
                    corner1 = drawn->ptCorner1;
                    corner2 = drawn->ptCorner2;
                    frameStep = drawn->vParameters[GRD_GE14::Param::kStepDistance] * 0.3048;
                    // A double click on its edge opens its properties.
                    winkyr_test::DoubleClickAt(*editor, corner2.x, 0.5 * (corner1.y + corner2.y));
                    return false;
                }
                case 8:
                    return (!winkyr_test::ChooseMenuItem(frame, cmd::kEditorPage3) ||
                            !winkyr_test::ChooseMenuItem(frame, editorcmd::kPlotFrame)) &&
                           fail("View > Profile Page, Insert... > Plot Frame");
                case 9:
                    if (dynamic_cast<GRD_Path*>(view->PendingInsertElement()) == nullptr)
                        return fail("the profile line waits for its drag");
                    winkyr_test::ClickAt(*editor, -30.2, 0.2, Point3D(30.3, 0.1, 0));
                    return false;
                case 10:
                    lineStatus = status();
                    for (Electrode* element : view->Model()->Elements())
                        if (auto* line = dynamic_cast<GRD_Path*>(element))
                            lineStep = line->vParameters[GRD_Path::Param::kStepDistance] * 0.3048;
                    profilePage = DrawnTexts(*view);
                    shoot("metric-profile-page.png");
                    done = true;
                    return true;
                default:
                    return true;
            }
        },
        [&](forms::ui::FormDialog& window) {
            const std::string file = winkyr_test::FormFileName(window);
            if (!driving.insert(file).second)
                return;
            forms::ui::FormDriver driver(window);
            CxDialog& form = window.Form();
            const auto text = [&form](int box) {
                CxTextBox* item = form.TextBox(box);
                return item != nullptr ? item->m_text : std::string();
            };
            if (file == "GRD_INSERT.DFE") {
                if (!winkyr_test::ChooseInsertRow(driver, form, "Single Ground Rod"))
                    failures.push_back("no row Single Ground Rod in the insertion form");
                driver.Click(0);  // OK
            } else if (file == "GRD_FRAME.DFE") {
                frameUnits = text(0);
                frameStepLabel = text(1);
                limitsBefore = text(2);
                if (CxEditBox* step = form.EditBox(11))
                    frameStepShown = step->GetText();
                driver.Click(12);  // Safety Criteria...: its form, back when it closes
                forms::ui::FormDriver::ProcessEvents();
                limitsAfter = text(2);
                shoot("metric-frame-properties.png");
                driver.Click(2);  // OK
            } else if (file == "GRD_SAFETY.DFE") {
                safetyDepthLabel = text(0);
                driver.TypeKeys(2, "0.5");  // a shock of half a second
                forms::ui::FormDriver::ProcessEvents();
                safetyTouch = text(2);
                shoot("metric-safety-criteria.png");
                driver.Key(Qt::Key_Return);
            } else {
                failures.push_back("an unexpected form " + file);
                driver.Click(0);
            }
            driving.erase(file);
        },
        {},
        [&](QDialog& dialog) {
            // General Options: metric units and the drawing frame, OK.
            auto* metric = dialog.findChild<QRadioButton*>(QStringLiteral("ctl1256"));
            auto* drawingFrame = dialog.findChild<QCheckBox*>(QStringLiteral("ctl1346"));
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ctl1"));
            if (metric == nullptr || drawingFrame == nullptr || ok == nullptr) {
                failures.push_back("an unexpected dialog " + dialog.objectName().toStdString());
                dialog.reject();
                return;
            }
            metric->click();
            drawingFrame->setChecked(true);
            ok->click();
        });
    const double snap = g_SnapSizeXY;
    ResetProgramSettings();  // as the other tests of the program expect
    FollowUnitsWithDefaults();
    g_DrawingFrame = 0;
    for (const std::string& failure : failures)
        ADD_FAILURE() << failure;
    std::string heard;
    for (const QString& message : session.messages)
        heard += message.toStdString() + "\n";
    ASSERT_TRUE(done) << heard;

    // The start: the view in feet.
    const auto has = [](const std::vector<std::string>& texts, const std::string& wanted) {
        for (const std::string& text : texts)
            if (text == wanted)
                return true;
        return false;
    };
    EXPECT_TRUE(has(before, "Grid Spacing: 100.0 ft"));
    // Metric units: repainted at once, the grid spacing and the scale in metres.
    EXPECT_GT(paintsAfterOptions, 0) << "the view repainted when the options closed";
    EXPECT_TRUE(has(after, "Grid Spacing: 30.0 m"));
    EXPECT_TRUE(has(after, "Scale (meters)"));
    EXPECT_DOUBLE_EQ(snap, 0.5);

    // The rods where they were clicked, on round metres (the set-up's probes stand elsewhere).
    const auto rodAt = [&rods](double x, double y) {
        for (const Point3D& rod : rods)
            if (std::fabs(rod.x - x) < 1e-9 && std::fabs(rod.y - y) < 1e-9)
                return true;
        return false;
    };
    std::string placed;
    for (const Point3D& rod : rods)
        placed += common::CFormat(" (%.6f, %.6f)", rod.x, rod.y);
    EXPECT_TRUE(rodAt(35.0, 35.0)) << "the rod at the mat's corner; rods at" << placed;
    EXPECT_TRUE(rodAt(40.0, 40.0)) << "the rod out in the soil";

    // The frame: corners on the half-metre lattice, a step of 1 m, and metres in its form.
    for (double v : {corner1.x, corner1.y, corner2.x, corner2.y})
        EXPECT_TRUE(OnHalfMetre(v)) << v;
    // Within a pixel (a tenth of a metre here) and half the lattice of where the mouse went.
    EXPECT_NEAR(std::min(corner1.x, corner2.x), -40.1, 0.35);
    EXPECT_NEAR(std::max(corner1.y, corner2.y), 40.4, 0.35);
    EXPECT_NEAR(frameStep, 1.0, 1e-9);
    EXPECT_NE(frameStatus.find("(meters)"), std::string::npos) << frameStatus;
    EXPECT_EQ(frameUnits, "Coordinates in meters");
    EXPECT_EQ(frameStepLabel, "Step Distance in meters");
    EXPECT_EQ(frameStepShown, "1.000");
    EXPECT_EQ(safetyDepthLabel, "Surface layer thickness (m):");
    // IEEE Std 80 over 400 ohm-m under 0.1 m of 2000 ohm-m, 50 kg, 0.5 s.
    EXPECT_EQ(safetyTouch, "534.0 V (262.5 V on the native soil)");
    EXPECT_NE(limitsBefore, limitsAfter) << "the frame's Vperm follows the new shock duration";
    EXPECT_EQ(limitsAfter.rfind("Vperm: touch ", 0), 0u) << limitsAfter;

    // The profile line: ends in metres on the lattice (the drag pulls out end 1), a step of 1 m.
    EXPECT_TRUE(std::regex_search(
        lineStatus, std::regex(R"(From \(-?\d+\.[05] m,-?\d+\.[05] m\) To \(-?\d+\.[05] m,-?\d+\.[05] m\))")))
        << lineStatus;
    EXPECT_NEAR(lineStep, 1.0, 1e-9);

    std::vector<std::string> shown = after;
    shown.insert(shown.end(), profilePage.begin(), profilePage.end());
    for (const std::string& text :
         {frameStatus, lineStatus, frameUnits, frameStepLabel, limitsAfter, safetyDepthLabel, safetyTouch})
        shown.push_back(text);
    for (const std::string& text : shown)
        EXPECT_FALSE(ShowsFeet(text)) << text;
}

}  // namespace
