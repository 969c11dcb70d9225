// The map on the plot page follows the model on screen. A user mapped the touch voltage over a mat
// in two-layer soil, changed the soil and pressed Update Plots: the heading took the new model's
// permissible voltage while the contours and Vmax stayed those of the old one, even after a second
// Update Plots (a design that fails read as passing). Here the road goes by menus and forms: map,
// change the soil, move the mat, change the fault current and undo the move; after each change the
// frame says its map is out of date, and after Update Plots its Vmax is what kyr-ground-file
// computes for the case file saved by File > Save, within 1 %.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QMdiSubWindow>

#include "app/commandids.h"
#include "editor/editorcommands.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "elements/grd_ge01.h"
#include "elements/grd_ge14.h"
#include "elements/solutionresult.h"
#include "forms/cxdialog.h"
#include "forms/ui/formdriver.h"
#include "ground/m139data.h"
#include "tests/app/apprun.h"
#include "tests/app/editorgestures.h"
#include "tests/common/testsupport.h"

namespace {

/// The 70 m mat of 10 m meshes 0.5 m deep centred at the origin, in 300 ohm-m soil 2 m deep over
/// 100 ohm-m, with a rectangular plot frame over the mat's plan at resolution 140 (points 0.5 m
/// apart); lengths in feet as the file keeps them.
std::string MatInTwoLayerSoil() {
    return "QEX_STANDARD_DATA_FILE_V98\r\n"
           "ELECTRODE RGR_MAT\r\nPARAMETERS 8\r\n0\r\n0\r\n32.8083989501312\r\n32.8083989501312\r\n"
           "1.64041994750656\r\n7\r\n7\r\n0\r\nEND\r\n"
           "ELECTRODE EQU_FRM\r\nPARAMETERS 20\r\n-114.829396325459\r\n-114.829396325459\r\n"
           "114.829396325459\r\n114."
           "829396325459\r\n0\r\n140\r\n3\r\n0\r\n0\r\n0\r\n10\r\n3\r\n0\r\n0\r\n1\r\n1\r\n"
           "0\r\n300\r\n1\r\n4\r\nEND\r\n"
           "SOIL_MODEL 300 100 2\r\nEND\r\n";
}

/// The largest touch voltage kyr-ground-file finds over the frame's area of `file`; 0 when it
/// printed none.
double ToolMaxTouch(const std::string& file, double faultCurrent, std::string& output) {
    const commontest::ProgramRun tool = commontest::RunProgram(
        "LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " + std::string(WINKYR_GROUND_FILE_TOOL) +
        " voltages " + file + " --fault-current " + std::to_string(faultCurrent) +
        " --area -35,-35,35,35 --spacing 0.5");
    output = tool.output;
    std::istringstream lines(tool.output);
    for (std::string line; std::getline(lines, line);)
        if (tool.status == 0 && line.rfind("MAX_TOUCH ", 0) == 0)
            return std::stod(line.substr(10));
    return 0.0;
}

bool SaysOutOfDate(const std::vector<std::string>& texts) {
    return !texts.empty() && texts.back() == kOutOfDateNote;
}

/// One state of the model the user mapped: the frame's texts before Update Plots, its Vmax after,
/// and what the tool computed for the case file saved then.
struct Mapped {
    std::string change;
    bool outOfDateBefore = false;
    bool outOfDateAfter = true;
    double vmax = 0.0;
    double tool = 0.0;
    std::string toolOutput;
};

TEST(PlotFollowsModel, EveryChangeMarksTheMapAndUpdatePlotsMapsTheModelOnScreen) {
    commontest::TempFolder folder("plotfollowsmodel");
    const std::string source = folder.File("mat.dat");
    commontest::WriteBytes(source, MatInTwoLayerSoil());
    winkyr_test::ScopedCaseForms caseForms("MATSOIL");

    std::vector<Mapped> mapped;
    std::vector<std::string> failures;
    const auto fail = [&](const std::string& what) {
        failures.push_back(what);
        return true;
    };
    double faultCurrent = 1908.0;
    std::string typedCurrent = "1908";
    Point3D matCorner, movedCorner;
    int phase = 0, wait = 0;
    std::set<std::string> driving;
    const winkyr_test::Session session = winkyr_test::RunAsUser(
        QStringLiteral("12"),
        [&](CMainFrame& frame) {
            if (wait > 0) {
                --wait;
                return false;
            }
            auto* editor = frame.findChild<EditorViewWidget*>();
            M139View* view = editor != nullptr ? &editor->View() : nullptr;
            M139Data* model = view != nullptr ? view->Model() : nullptr;
            GRD_GE14* plot = nullptr;
            GRD_GE01* mat = nullptr;
            if (model != nullptr)
                for (Electrode* element : model->Elements()) {
                    plot = plot != nullptr ? plot : dynamic_cast<GRD_GE14*>(element);
                    mat = mat != nullptr ? mat : dynamic_cast<GRD_GE01*>(element);
                }
            // Update Plots, then the map's figures and the tool's for the file saved by File > Save.
            const auto update = [&](const std::string& change) {
                mapped.push_back({change, SaysOutOfDate(winkyr_test::DrawnTexts(*plot, view->Screen()))});
                // The map as the user sees it before Update Plots, for people to look at.
                if (const char* pictures = std::getenv("WINKYR_SCREENSHOT_DIR"))
                    editor->grab().save(QString::fromStdString(
                        (std::filesystem::path(pictures) /
                         ("plot-before-update-" + std::to_string(mapped.size()) + ".png"))
                            .string()));
                return !winkyr_test::PressToolbarButton(frame, frame.PlotToolBar(), cmd::kUpdatePlots) &&
                       fail("Update Plots after " + change);
            };
            const auto collect = [&]() {
                if (view->PlotUpdateRunning()) {
                    --phase;  // the solution and the map take as long as they take
                    return false;
                }
                Mapped& last = mapped.back();
                last.outOfDateAfter = SaysOutOfDate(winkyr_test::DrawnTexts(*plot, view->Screen()));
                if (const auto grid = plot->CurrentVoltageGrid())
                    last.vmax = grid->vmax;
                if (!winkyr_test::ChooseMenuItem(frame, cmd::kFileSave))
                    return fail("File > Save");
                last.tool = ToolMaxTouch(model->CaseBasePath() + ".001", faultCurrent, last.toolOutput);
                return false;
            };
            wait = 3;
            switch (phase++) {
                case 0:
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kNewStudyCase) &&
                           fail("File > New Study Case");
                case 1:
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kProbeSystemGeometry) &&
                           fail("Edit > Probe & System Geometry");
                case 2:
                    if (model == nullptr)
                        return fail("no editor opened");
                    // The mat as drawn and its soil typed in, here read as the case's ground file.
                    if (!model->ReadGroundSystemFile(source))
                        return fail("the ground file was not read");
                    return (!winkyr_test::ChooseMenuItem(frame, cmd::kEditorPage2) ||
                            !winkyr_test::ChooseMenuItem(frame, cmd::kPlotTouchVoltage) ||
                            !winkyr_test::ChooseMenuItem(frame, cmd::kPlotFaultCurrent)) &&
                           fail("View > Plot Page, Touch Voltage, Fault Current");
                case 3:
                    if (plot == nullptr || mat == nullptr)
                        return fail("no mat or no frame in the ground file");
                    return update("the first map");
                case 5:
                    return !winkyr_test::ChooseMenuItem(frame, editorcmd::kSoil, "Soil...") &&
                           fail("Soil...");
                case 6:
                    return update("the soil changed to 400 ohm-m");
                case 8:
                    if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget()))
                        sub->showMaximized();
                    return (!winkyr_test::ChooseMenuItem(frame, cmd::kEditorPage1) ||
                            !winkyr_test::ChooseMenuItem(frame, editorcmd::kZoomAll)) &&
                           fail("View > Drawing Page, Zoom All");
                case 9: {
                    // On the drawing page the mat is dragged by the middle of its west edge, 5 m east
                    // and 5 m north; the plot page shows the map again.
                    Point3D high;
                    mat->GetExtent(matCorner, high);
                    winkyr_test::ClickAt(*editor, -35, 0, Point3D(-30, 5, 0));
                    mat->GetExtent(movedCorner, high);
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kEditorPage2) && fail("View > Plot Page");
                }
                case 10:
                    return update("the mat moved");
                case 12:
                    faultCurrent = 2500.0;
                    typedCurrent = "2500";
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kPlotFaultCurrent) &&
                           fail("View > Fault Current");
                case 13:
                    return update("the fault current changed to 2500 A");
                case 15:
                    if (!winkyr_test::ChooseMenuItem(frame, cmd::kUndo))
                        return fail("Edit > Undo");
                    return update("the move undone");
                case 4:
                case 7:
                case 11:
                case 14:
                case 16:
                    return collect();
                default:
                    return true;
            }
        },
        [&](forms::ui::FormDialog& window) {
            // The driver's clicks let events run, and with them the user's next tick: a form being
            // filled in is left to the call that fills it.
            const std::string file = std::filesystem::path(window.Form().m_formFilePath).filename().string();
            if (!driving.insert(file).second)
                return;
            forms::ui::FormDriver driver(window);
            if (file == "REM_GFLT.DFE") {
                driver.Type(0, typedCurrent);
                driver.Click(0);
            } else if (file == "SOIL_Main.DFE") {
                driver.Click(0);  // Soil Layers Typed In
                driver.Click(7);  // Open Form: the soil-layer form, back when it closes
                driver.Click(6);  // OK
            } else if (file == "SOIL_Parameters.DFE") {
                driver.Click(9);  // one layer
                driver.Type(1, "400");
                driver.Click(5);  // OK
            } else {
                failures.push_back("an unexpected form " + file);
                driver.Click(0);
            }
            driving.erase(file);
        });
    std::string messages;
    for (const QString& text : session.messages)
        messages += text.toStdString() + "\n";
    for (const std::string& failure : failures)
        ADD_FAILURE() << failure;
    ASSERT_TRUE(failures.empty()) << messages;
    // The drag moves the mat to the pixel (and the snap grid) nearest the cursor.
    EXPECT_NEAR(movedCorner.x - matCorner.x, 5.0, 0.5) << "the drag moved the mat";
    EXPECT_NEAR(movedCorner.y - matCorner.y, 5.0, 0.5);
    ASSERT_EQ(mapped.size(), 5u) << messages;
    for (std::size_t k = 0; k < mapped.size(); ++k) {
        const Mapped& m = mapped[k];
        SCOPED_TRACE(m.change);
        if (k > 0)
            EXPECT_TRUE(m.outOfDateBefore) << "the change left the old map under the new model";
        EXPECT_FALSE(m.outOfDateAfter) << "Update Plots mapped the model on screen";
        ASSERT_GT(m.tool, 0.0) << m.toolOutput;
        EXPECT_NEAR(m.vmax, m.tool, 0.01 * m.tool) << "the tool printed " << m.toolOutput;
    }
    // Each change gave another map: none of them could pass for the one before.
    for (std::size_t k = 1; k < mapped.size(); ++k)
        EXPECT_GT(std::abs(mapped[k].vmax - mapped[k - 1].vmax), 0.02 * mapped[k].vmax) << mapped[k].change;
    for (const Mapped& m : mapped)
        std::printf("After %s: Vmax %.2f V, the tool %.2f V\n", m.change.c_str(), m.vmax, m.tool);
}

}  // namespace
