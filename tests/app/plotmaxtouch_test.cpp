// The largest touch voltage a user reads in the editor's plot frame over a ground file agrees with
// what kyr-ground-file computes for the same file: a 70 m x 70 m mat of 10 m meshes 0.5 m deep in
// 400 ohm-m soil carrying 1908 A, framed at resolution 140 (points about 0.5 m apart). The road is
// the user's: the plot page, Touch Voltage and the fault current from the View menu, Update Plots
// from the plot toolbar, which solves the unsolved system first.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "app/commandids.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "elements/grd_ge14.h"
#include "forms/ui/formdriver.h"
#include "ground/m139data.h"
#include "solver/m139slvr.h"
#include "tests/app/apprun.h"
#include "tests/app/editorsteps.h"
#include "tests/app/mat70groundfile.h"
#include "tests/common/testsupport.h"

namespace {

/// The value of the tool's line "MAX_TOUCH <V> AT <x> <y>"; 0 when it printed none.
double MaxTouchOf(const std::string& output) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("MAX_TOUCH ", 0) == 0)
            return std::stod(line.substr(10));
    return 0.0;
}

TEST(PlotMaxTouch, TheEditorsTouchMapOfAGroundFileAgreesWithTheTool) {
    commontest::TempFolder folder("plotmaxtouch");
    const std::string path = folder.File("mat70.dat");
    commontest::WriteBytes(path, winkyr_test::Mat70GroundFile(140));
    const commontest::ProgramRun tool = commontest::RunProgram(
        "LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " + std::string(WINKYR_GROUND_FILE_TOOL) +
        " voltages " + path + " --fault-current 1908");
    ASSERT_EQ(tool.status, 0) << tool.output;
    const double expected = MaxTouchOf(tool.output);
    ASSERT_GT(expected, 0.0) << tool.output;

    winkyr_test::ScopedCaseForms forms("MAT70");
    winkyr_test::NewCaseEditor opening(path, cmd::kPlotTouchVoltage);
    int step = 0, pressedAt = 0;
    bool chosen = true, faultCurrentChosen = false, pressed = false;
    double window = 0.0, seconds = 0.0;
    std::chrono::steady_clock::time_point start;
    bool filling = false;
    const winkyr_test::Session session = winkyr_test::RunAsUser(
        QStringLiteral("12"),
        [&](CMainFrame& frame) {
            ++step;
            EditorViewWidget* editor = opening.Open(frame);
            if (editor == nullptr) {
                chosen = !opening.Failed();
                return !chosen;
            }
            M139Data& model = *editor->View().Model();
            if (!faultCurrentChosen) {
                faultCurrentChosen = true;
                chosen = winkyr_test::ChooseMenuItem(frame, cmd::kPlotFaultCurrent);
                return !chosen;
            }
            if (pressedAt == 0) {
                start = std::chrono::steady_clock::now();
                pressed = winkyr_test::PressToolbarButton(frame, frame.PlotToolBar(), cmd::kUpdatePlots);
                pressedAt = step;
                return !pressed;
            }
            if (editor->View().PlotUpdateRunning() || step < pressedAt + 2)
                return false;
            for (Electrode* element : model.Elements())
                if (auto* frameElement = dynamic_cast<GRD_GE14*>(element))
                    if (const auto grid = frameElement->VoltageGridShown()) {
                        window = grid->vmax;
                        seconds =
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                        return true;
                    }
            return step > pressedAt + 20000;
        },
        [&filling](forms::ui::FormDialog& form) {
            // The fault current form: 1908 A, then OK (the click lets the user's next tick run).
            if (filling)
                return;
            filling = true;
            forms::ui::FormDriver driver(form);
            driver.Type(0, "1908");
            driver.Click(0);
            filling = false;
        });
    const std::string messages = session.MessagesText();
    ASSERT_TRUE(chosen) << "every command was in its menu and enabled: " << opening.Failure();
    ASSERT_TRUE(pressed) << "Update Plots on the plot toolbar";
    ASSERT_GT(window, 0.0) << messages;
    EXPECT_NEAR(window, expected, 0.01 * expected) << "the tool printed " << tool.output;
    std::printf(
        "Update Plots (solution and touch map at resolution 140) took %.2f s: Vmax %.2f V, the tool %.2f V\n",
        seconds, window, expected);
}

}  // namespace
