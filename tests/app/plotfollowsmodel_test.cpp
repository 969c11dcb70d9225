// The map on the plot page follows the model on screen. A user mapped the touch voltage over a mat
// in two-layer soil, changed the soil and pressed Update Plots: the heading took the new model's
// permissible voltage while the contours and Vmax stayed those of the old one, even after a second
// Update Plots (a design that fails read as passing). Here the road goes by menus, forms and the
// mouse: draw the mat and give it its meshes in its properties, type the soil in, draw a plot frame
// over the mat, map, change the soil, move the mat, change the fault current and undo the move;
// after each change the frame says its map is out of date, and after Update Plots its Vmax is what
// kyr-ground-file computes for the case file saved by File > Save, within 1 %.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>

#include "app/commandids.h"
#include "common/numberformat.h"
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
#include "tests/app/editorsteps.h"
#include "tests/app/formsteps.h"
#include "tests/common/testsupport.h"

namespace {

/// The largest touch voltage kyr-ground-file finds over `frame`'s area of `file`, at the frame's
/// spacing of points; 0 when it printed none.
double ToolMaxTouch(const std::string& file, double faultCurrent, const GRD_GE14& frame,
                    std::string& output) {
    const double x1 = std::min(frame.ptCorner1.x, frame.ptCorner2.x);
    const double x2 = std::max(frame.ptCorner1.x, frame.ptCorner2.x);
    const double y1 = std::min(frame.ptCorner1.y, frame.ptCorner2.y);
    const double y2 = std::max(frame.ptCorner1.y, frame.ptCorner2.y);
    const double spacing = std::max(x2 - x1, y2 - y1) / frame.iResolution;
    char options[160];
    std::snprintf(options, sizeof options, " --area %.6f,%.6f,%.6f,%.6f --spacing %.9f", x1, y1, x2, y2,
                  spacing);
    const commontest::ProgramRun tool = commontest::RunProgram(
        "LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " + std::string(WINKYR_GROUND_FILE_TOOL) +
        " voltages " + file + " --fault-current " + std::to_string(faultCurrent) + options);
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
    // What the insertion form inserts, and whether the soil form types two layers or one.
    std::string inserting;
    bool twoLayers = true;
    winkyr_test::NewCaseEditor opening;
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
                last.tool =
                    ToolMaxTouch(model->CaseBasePath() + ".001", faultCurrent, *plot, last.toolOutput);
                return false;
            };
            wait = 3;
            switch (phase++) {
                case 0:
                    if (opening.Open(frame) == nullptr) {
                        --phase;  // on the way into the new case's editor
                        return opening.Failed() && fail(opening.Failure());
                    }
                    inserting = "Rectangular Ground Mat";
                    return !winkyr_test::ChooseMenuItem(frame, editorcmd::kInsertElectrode) &&
                           fail("Insert... > Electrode");
                case 1:
                    if (view->PendingInsertElement() == nullptr)
                        return fail("the mat waits for its placing drag");
                    winkyr_test::ClickAt(*editor, -35, -35, Point3D(35, 35, 0));
                    return false;
                case 2:
                    if (mat == nullptr)
                        return fail("no mat drawn");
                    // Its properties, opened by a double click on its west edge, give it 10 m meshes.
                    winkyr_test::DoubleClickAt(*editor, mat->ptCorners[1].x,
                                               0.5 * (mat->ptCorners[1].y + mat->ptCorners[2].y));
                    return false;
                case 3:
                    return (!winkyr_test::ChooseMenuItem(frame, editorcmd::kZoomAll) ||
                            !winkyr_test::ChooseMenuItem(frame, editorcmd::kSoil, "Soil...")) &&
                           fail("Zoom All, Soil...");
                case 4:
                    twoLayers = false;  // the next soil typed in
                    return (!winkyr_test::ChooseMenuItem(frame, cmd::kEditorPage2) ||
                            !winkyr_test::ChooseMenuItem(frame, editorcmd::kPlotFrame)) &&
                           fail("View > Plot Page, Insert... > Plot Frame");
                case 5:
                    // The frame over the mat's plan, drawn from corner to corner.
                    if (dynamic_cast<GRD_GE14*>(view->PendingInsertElement()) == nullptr)
                        return fail("the plot frame waits for its drag");
                    winkyr_test::ClickAt(*editor, -35, -35, Point3D(35, 35, 0));
                    return false;
                case 6:
                    // A step back shows the frame's heading, legend and note whole.
                    return (!winkyr_test::ChooseMenuItem(frame, editorcmd::kZoomOut) ||
                            !winkyr_test::ChooseMenuItem(frame, cmd::kPlotTouchVoltage) ||
                            !winkyr_test::ChooseMenuItem(frame, cmd::kPlotFaultCurrent)) &&
                           fail("Zoom Out, View > Touch Voltage, Fault Current");
                case 7:
                    if (plot == nullptr)
                        return fail("no plot frame drawn");
                    return update("the first map");
                case 9:
                    return !winkyr_test::ChooseMenuItem(frame, editorcmd::kSoil, "Soil...") &&
                           fail("Soil...");
                case 10:
                    return update("the soil changed to 400 ohm-m");
                case 12:
                    return (!winkyr_test::ChooseMenuItem(frame, cmd::kEditorPage1) ||
                            !winkyr_test::ChooseMenuItem(frame, editorcmd::kZoomAll)) &&
                           fail("View > Drawing Page, Zoom All");
                case 13: {
                    // On the drawing page the mat is dragged by the middle of its west edge, 5 m east
                    // and 5 m north; the plot page shows the map again.
                    Point3D high;
                    mat->GetExtent(matCorner, high);
                    winkyr_test::ClickAt(*editor, matCorner.x, 0.5 * (matCorner.y + high.y),
                                         Point3D(matCorner.x + 5, 0.5 * (matCorner.y + high.y) + 5, 0));
                    mat->GetExtent(movedCorner, high);
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kEditorPage2) && fail("View > Plot Page");
                }
                case 14:
                    return update("the mat moved");
                case 16:
                    faultCurrent = 2500.0;
                    typedCurrent = "2500";
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kPlotFaultCurrent) &&
                           fail("View > Fault Current");
                case 17:
                    return update("the fault current changed to 2500 A");
                case 19:
                    if (!winkyr_test::ChooseMenuItem(frame, cmd::kUndo))
                        return fail("Edit > Undo");
                    return update("the move undone");
                case 8:
                case 11:
                case 15:
                case 18:
                case 20:
                    return collect();
                default:
                    return true;
            }
        },
        [&](forms::ui::FormDialog& window) {
            // The driver's clicks let events run, and with them the user's next tick: a form being
            // filled in is left to the call that fills it.
            const std::string file = winkyr_test::FormFileName(window);
            if (!driving.insert(file).second)
                return;
            forms::ui::FormDriver driver(window);
            if (file == "GRD_INSERT.DFE") {
                if (!winkyr_test::ChooseInsertRow(driver, window.Form(), inserting))
                    failures.push_back("no row " + inserting + " in the insertion form");
                driver.Click(0);  // OK
            } else if (file == "GRD_GE01.DFE") {
                // Centred at the origin, 7 x 7 meshes of 10 m, 0.5 m deep, in the lengths the form
                // shows.
                const auto length = [](double metres) {
                    return std::to_string(LengthToDisplayUnits(1, metres));
                };
                const std::pair<int, std::string> typed[] = {{1, "0"},        {2, "0"}, {3, length(10)},
                                                             {4, length(10)}, {5, "7"}, {6, "7"},
                                                             {7, length(0.5)}};
                for (const auto& [box, value] : typed)
                    driver.Type(box, value);
                driver.Click(4);  // OK
            } else if (file == "REM_GFLT.DFE") {
                driver.Type(0, typedCurrent);
                driver.Click(0);
            } else if (file == "SOIL_Main.DFE") {
                driver.Click(0);  // Soil Layers Typed In
                driver.Click(7);  // Open Form: the soil-layer form, back when it closes
                driver.Click(6);  // OK
            } else if (file == "SOIL_Parameters.DFE" && twoLayers) {
                driver.Click(10);  // two layers: 300 ohm-m 2 m deep over 100 ohm-m
                driver.Type(1, "300");
                driver.Type(2, "100");
                driver.Type(12, "6.56168");  // feet
                driver.Click(5);             // OK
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
    const std::string messages = session.MessagesText();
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
