// Numbers a user types are taken as typed or refused, by the keyboard in the windows a user opens:
// with metric units chosen in General Options, the 70 m mat of 10 m meshes in 400 ohm-m soil
// takes its fault current, safety criteria, soil layer and grid resolution from the forms of the
// plot page. Each slip the program once turned into a figure ("19o8" amperes read as 19, "4oo"
// ohm-m as 4, a layer of -400 ohm-m, a current of 0, a grid resolution of 0 held to 2 or of 1000
// held to 512) is refused with a message naming the field while its form stays open; the values
// that pass reach the map unchanged, which agrees with kyr-ground-file; and nothing on the plot
// page shows a length in feet.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "app/commandids.h"
#include "common/programsettings.h"
#include "editor/editorcommands.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "elements/grd_ge14.h"
#include "forms/cxdialog.h"
#include "forms/cxtextbox.h"
#include "forms/ui/formdriver.h"
#include "ground/m139data.h"
#include "platform/testing/recordingdc.h"
#include "tests/app/apprun.h"
#include "tests/app/editorgestures.h"
#include "tests/app/editorsteps.h"
#include "tests/app/formsteps.h"
#include "tests/app/mat70groundfile.h"
#include "tests/common/testsupport.h"

namespace {

/// The value of the tool's line "NAME <v> AT <x> <y>"; 0 when it printed none.
double LineValue(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + " ", 0) == 0)
            return std::stod(line.substr(name.size() + 1));
    return 0.0;
}

/// One attempt at a form: what is typed into which edit box, and whether Enter then closes it.
struct Attempt {
    int box;
    const char* typed;
    bool closes;
};

TEST(TypedValues, SlipsAreRefusedByNameAndWhatPassesReachesTheMap) {
    // The resolution the frame is given at last: points 2 m apart, as the tool's spacing below.
    constexpr int kResolution = 35;
    commontest::TempFolder folder("typedvalues");
    const std::string path = folder.File("mat70.dat");
    commontest::WriteBytes(path, winkyr_test::Mat70GroundFile(64));
    commontest::WriteBytes(folder.File("mat70-35.dat"), winkyr_test::Mat70GroundFile(kResolution));
    const commontest::ProgramRun tool = commontest::RunProgram(
        "LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " + std::string(WINKYR_GROUND_FILE_TOOL) +
        " voltages " + folder.File("mat70-35.dat") +
        " --fault-current 1908 --area -35,-35,35,35 --spacing 2");
    ASSERT_EQ(tool.status, 0) << tool.output;
    const double toolTouch = LineValue(tool.output, "MAX_TOUCH");
    ASSERT_GT(toolTouch, 0.0) << tool.output;

    // What each form is given, key by key, then Enter; every refused attempt leaves the form open.
    const std::vector<Attempt> faultCurrent = {{0, "19o8", false}, {0, "0", false}, {0, "1908", true}};
    const std::vector<Attempt> safety = {{2, "0.01", false}, {2, "0.5", true}};
    const std::vector<Attempt> layers = {{1, "4oo", false}, {1, "-400", false}, {1, "400", true}};
    const std::vector<Attempt> frameForm = {{5, "0", false}, {5, "1000", false}, {5, "35", true}};
    std::vector<std::string> failures;
    std::set<std::string> driving;
    const auto fill = [&](forms::ui::FormDialog& window, const std::vector<Attempt>& attempts) {
        const std::string file = winkyr_test::FormFileName(window);
        // A modeless form deletes its window when it closes.
        const QPointer<forms::ui::FormDialog> open(&window);
        forms::ui::FormDriver driver(window);
        for (const Attempt& attempt : attempts) {
            driver.TypeKeys(attempt.box, attempt.typed);
            driver.Key(Qt::Key_Return);
            forms::ui::FormDriver::ProcessEvents();
            const bool closed = open.isNull() || !open->isVisible();
            if (closed != attempt.closes)
                failures.push_back(file + ": \"" + attempt.typed + "\" " +
                                   (attempt.closes ? "did not close the form" : "closed the form"));
            if (closed)
                return;
        }
    };

    winkyr_test::ScopedCaseForms caseForms("TYPED");
    // A home of its own: the settings file General Options writes (metric units) goes there, not
    // where the program's other tests start from.
    const winkyr_test::ScopedEnv home("XDG_DATA_HOME", folder.File("home"));
    winkyr_test::NewCaseEditor opening(path, cmd::kPlotTouchVoltage);
    int phase = 0, wait = 0;
    bool done = false;
    double vmax = 0.0, snap = 0.0;
    std::vector<SoilLayer> soil;
    std::string lastStep, statusText, frameCoordinates, frameStepLabel;
    std::vector<std::string> drawnTexts;
    int frameResolution = 0;
    const winkyr_test::Session session = winkyr_test::RunAsUser(
        QStringLiteral("12"),
        [&](CMainFrame& frame) {
            if (wait > 0) {
                --wait;
                return false;
            }
            auto* editor = frame.findChild<EditorViewWidget*>();
            M139View* view = editor != nullptr ? &editor->View() : nullptr;
            const auto fail = [&](const std::string& what) {
                failures.push_back(what);
                return true;
            };
            wait = 3;
            switch (phase++) {
                case 0:
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kGeneralOptions) &&
                           fail("General Options");
                case 1:
                    snap = g_SnapSizeXY;  // as General Options left it
                    return false;
                case 2:
                    if (opening.Open(frame) == nullptr) {
                        --phase;  // on the way to the mat on the new case's plot page
                        return opening.Failed() && fail(opening.Failure());
                    }
                    return false;
                case 3:
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kPlotFaultCurrent) &&
                           fail("Fault Current...");
                case 4:
                    return !winkyr_test::PressToolbarButton(frame, frame.PlotToolBar(),
                                                            cmd::kPlotSafetyCriteria) &&
                           fail("Safety Criteria on the plot toolbar");
                case 5:
                    lastStep =
                        view->Model()->vUndoList.empty() ? "" : view->Model()->vUndoList.back().sDescription;
                    return !winkyr_test::ChooseMenuItem(frame, editorcmd::kSoil, "Soil...") &&
                           fail("Soil...");
                case 6: {
                    soil = view->Model()->CopySoilLayers();
                    // The frame's edge selects it; a double click there opens its properties.
                    const QPoint edge = winkyr_test::ScreenPoint(*editor, 35.0, 0.0);
                    winkyr_test::Mouse(*editor, QEvent::MouseButtonPress, edge, Qt::LeftButton);
                    winkyr_test::Mouse(*editor, QEvent::MouseButtonRelease, edge, Qt::NoButton);
                    if (const auto* field = frame.findChild<QLabel*>(QStringLiteral("ctl1242")))
                        statusText = field->text().toStdString();
                    winkyr_test::Mouse(*editor, QEvent::MouseButtonDblClick, edge, Qt::LeftButton);
                    winkyr_test::Mouse(*editor, QEvent::MouseButtonRelease, edge, Qt::NoButton);
                    return false;
                }
                case 7:
                    for (Electrode* element : view->Model()->Elements())
                        if (auto* plotFrame = dynamic_cast<GRD_GE14*>(element))
                            frameResolution = plotFrame->iResolution;
                    return !winkyr_test::PressToolbarButton(frame, frame.PlotToolBar(), cmd::kUpdatePlots) &&
                           fail("Update Plots");
                case 8:
                    if (view->PlotUpdateRunning())
                        --phase;  // the solution and the map take as long as they take
                    return false;
                default: {
                    for (Electrode* element : view->Model()->Elements())
                        if (auto* plotFrame = dynamic_cast<GRD_GE14*>(element))
                            if (const auto grid = plotFrame->VoltageGridShown())
                                vmax = grid->vmax;
                    if (vmax == 0.0 && phase < 2000)
                        return false;  // the map is published after the pass's completion

                    // Under a real display the plot page is kept for people to look at.
                    if (const auto pictures = winkyr_test::ScreenshotFolder()) {
                        std::filesystem::create_directories(*pictures);
                        QGuiApplication::primaryScreen()->grabWindow(0).save(
                            QString::fromStdString((*pictures / "metric-plot-page.png").string()));
                    }
                    platform::testing::RecordingDc dc;
                    view->OnDraw(dc);
                    for (const auto& call : dc.Calls())
                        if (call.name == "TextOut")
                            drawnTexts.push_back(call.text);
                    done = true;
                    return true;
                }
            }
        },
        [&](forms::ui::FormDialog& window) {
            // The driver's keys let events run, and with them the user's next tick: a form being
            // filled in is left to the call that fills it.
            const std::string file = winkyr_test::FormFileName(window);
            if (!driving.insert(file).second)
                return;
            if (file == "REM_GFLT.DFE") {
                fill(window, faultCurrent);
            } else if (file == "GRD_SAFETY.DFE") {
                fill(window, safety);
            } else if (file == "SOIL_Main.DFE") {
                forms::ui::FormDriver driver(window);
                driver.Click(0);  // Soil Layers Typed In
                driver.Click(7);  // Open Form: the soil-layer form, back when it closes
                driver.Click(6);  // OK
            } else if (file == "SOIL_Parameters.DFE") {
                forms::ui::FormDriver(window).Click(9);  // one layer
                fill(window, layers);
            } else if (file == "GRD_FRAME.DFE") {
                if (CxTextBox* coordinates = window.Form().TextBox(0))
                    frameCoordinates = coordinates->m_text;
                if (CxTextBox* step = window.Form().TextBox(1))
                    frameStepLabel = step->m_text;
                fill(window, frameForm);
            } else {
                failures.push_back("an unexpected form " + file);
                forms::ui::FormDriver(window).Click(0);
            }
            driving.erase(file);
        },
        {},
        [&](QDialog& dialog) {
            // General Options: metric units, OK.
            auto* metric = dialog.findChild<QRadioButton*>(QStringLiteral("ctl1256"));
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ctl1"));
            if (metric == nullptr || ok == nullptr) {
                failures.push_back("an unexpected dialog " + dialog.objectName().toStdString());
                dialog.reject();
                return;
            }
            metric->click();
            ok->click();
        });
    const int english = g_EnglishUnits;
    g_EnglishUnits = 1;  // as the other tests of the program expect
    for (const std::string& failure : failures)
        ADD_FAILURE() << failure;
    // The refusals among what the program said (the case's set-up has its own warnings).
    std::vector<std::string> messages;
    std::string heard;
    for (const QString& text : session.messages) {
        const std::string message = text.toStdString();
        heard += message + "\n";
        if (message.rfind("ERROR: ", 0) == 0 || message.find("Permissible Value") != std::string::npos)
            messages.push_back(message);
    }
    ASSERT_TRUE(done) << heard;

    // Each slip named, in the order typed (the soil's check says why -400 is refused).
    ASSERT_GE(messages.size(), 7u) << heard;
    EXPECT_EQ(messages[0], "ERROR: Fault current must be a number (\"19o8\")");
    EXPECT_EQ(messages[1], "ERROR: Fault current must be above 0 (\"0\")");
    EXPECT_EQ(messages[2], "ERROR: Shock duration must be from 0.03 to 3 (\"0.01\")");
    EXPECT_EQ(messages[3], "ERROR: Resistivity of layer 1 must be a number (\"4oo\")");
    EXPECT_EQ(messages[4].rfind("Soil Resistivity Value Below Minimum Permissible Value", 0), 0u)
        << messages[4];
    EXPECT_NE(messages[4].find("-400.000"), std::string::npos) << messages[4];
    EXPECT_EQ(messages[5], "ERROR: Grid resolution must be a whole number from 2 to 512 (\"0\")");
    EXPECT_EQ(messages[6], "ERROR: Grid resolution must be a whole number from 2 to 512 (\"1000\")");

    // What passed reached the model as typed, and the map agrees with the tool at 1908 A.
    EXPECT_EQ(english, 0) << "metric units chosen";
    EXPECT_EQ(lastStep, "Safety Criteria");
    ASSERT_EQ(soil.size(), 1u);
    EXPECT_DOUBLE_EQ(soil[0].dResistivity, 400.0);
    EXPECT_EQ(frameResolution, kResolution);
    ASSERT_GT(vmax, 0.0) << heard;
    EXPECT_NEAR(vmax, toolTouch, 0.01 * toolTouch) << "the tool printed " << tool.output;

    // Metric units: a round snap step, and no length in feet on the plot page.
    EXPECT_DOUBLE_EQ(snap, 0.5);
    EXPECT_NE(statusText.find("(meters)"), std::string::npos) << statusText;
    EXPECT_EQ(frameCoordinates, "Coordinates in meters");
    EXPECT_EQ(frameStepLabel, "Step Distance in meters");
    drawnTexts.push_back(statusText);
    for (const std::string& text : drawnTexts) {
        EXPECT_EQ(text.find("feet"), std::string::npos) << text;
        EXPECT_EQ(text.find(" ft"), std::string::npos) << text;
    }
}

}  // namespace
