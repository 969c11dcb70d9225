// Under a real X display, the design road of a new user by menus, toolbars, forms and the mouse
// alone: a new case, its geometry in the editor, a mat and four rods drawn with Insert > Electrode
// and Last Inserted Element, a two-layer soil typed into the soil-layer form that Soil... opens
// through the main soil form, the plot page, a rectangular plot frame drawn from corner to corner,
// a plot scale and a polygonal frame by Insert > Plot Object, Touch Voltage, and Update Plots on the
// plot toolbar, which solves the system first and maps both frames. The map's heading shows its maximum and
// its legend the contour values; the rendered view opened from the editor's toolbar shows the touch
// surface. The pictures are kept for people to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QToolBar>

#include "app/commandids.h"
#include "editor/editorcommands.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "elements/grd_ge01.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge14.h"
#include "elements/grd_ge24.h"
#include "elements/grd_ge35.h"
#include "elements/grd_path.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "forms/ui/formdriver.h"
#include "ground/m139data.h"
#include "solver/m139slvr.h"
#include "tests/app/apprun.h"
#include "tests/app/editorgestures.h"
#include "tests/app/editorsteps.h"
#include "tests/app/formsteps.h"
#include "view3d/ui/view3dwidget.h"

namespace {

using winkyr_test::ChooseInsertRow;
using winkyr_test::ClickAt;
using winkyr_test::DoubleClickAt;
using winkyr_test::DrawnTexts;

/// A click of the right button at a plan point of the editor.
void RightClickAt(EditorViewWidget& editor, double x, double y) {
    platform::IntPoint p{};
    editor.View().Screen().ProjectXYZToPoint(x, y, 0.0, p);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(p.x, p.y), editor.mapToGlobal(QPointF(p.x, p.y)), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&editor, &event);
    }
}

/// Samples of a rectangle of a picture that differ from its most common colour.
int Inked(const QImage& picture, const QRect& rect, QRgb background) {
    int inked = 0;
    for (int y = rect.top(); y < rect.bottom(); y += 2)
        for (int x = rect.left(); x < rect.right(); x += 2)
            inked +=
                picture.valid(x, y) && (picture.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF) ? 1 : 0;
    return inked;
}

TEST(WindowScreenshot, TheDesignRoadByMenusFormsAndTheMouse) {
    const auto display = winkyr_test::ScreenshotFolder();
    if (!display)
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    const std::filesystem::path folder = *display;
    std::filesystem::create_directories(folder);
    const auto shoot = [&](const char* name) {
        const QPixmap pixels = QGuiApplication::primaryScreen()->grabWindow(0);
        pixels.save(QString::fromStdString((folder / name).string()));
        return pixels.toImage();
    };
    winkyr_test::ScopedCaseForms forms("ROAD");

    // What the forms are to do: the insertion form the element type `inserting`.
    std::string inserting;
    std::set<std::string> driving;
    std::vector<std::string> failures;
    const auto fail = [&](const std::string& what) {
        failures.push_back(what);
        return true;
    };

    winkyr_test::NewCaseEditor opening;
    int phase = 0, wait = 0;
    int rods = 0;
    QImage mapShot, surfaceShot;
    QRect editorRect, viewRect;
    std::vector<std::string> heading;
    std::vector<SoilLayer> soil;
    std::vector<std::string> undoSteps;
    double vmax = 0.0, stepVmax = 0.0;
    std::vector<std::string> stepHeading;
    std::vector<double> profileValues;
    std::string frameTitle;
    QImage stepShot;
    QMenu* windowMenu = nullptr;
    int mats = 0, placedRods = 0, rodsBefore = 0;
    std::size_t polygonVertices = 0;
    double polygonVmax = 0.0;
    bool scaleSelected = true;
    std::size_t scaleLevels = 0;
    double scaleTextHeight = 0.0;
    std::vector<std::string> scaleLabels;
    const winkyr_test::Session session = winkyr_test::RunAsUser(
        QStringLiteral("12"),
        [&](CMainFrame& frame) {
            if (wait > 0) {
                --wait;
                return false;
            }
            auto* editor = frame.findChild<EditorViewWidget*>();
            M139View* view = editor != nullptr ? &editor->View() : nullptr;
            wait = 5;  // let each step paint before the next
            switch (phase++) {
                case 0:
                    if (opening.Open(frame) == nullptr) {
                        --phase;  // on the way into the new case's editor
                        return opening.Failed() && fail(opening.Failure());
                    }
                    wait = 20;
                    return false;
                case 1:
                    for (Electrode* element : view->Model()->Elements())
                        rodsBefore += element->iType == GRD_GE03::kType ? 1 : 0;  // the set-up's probes
                    inserting = "Rectangular Ground Mat";
                    return !winkyr_test::ChooseMenuItem(frame, editorcmd::kInsertElectrode) &&
                           fail("Insert... > Electrode");
                case 2:
                    if (view->PendingInsertElement() == nullptr)
                        return fail("the mat waits for its placing click");
                    ClickAt(*editor, -35, -35, Point3D(35, 35, 0));
                    return false;
                case 3:
                    inserting = "Single Ground Rod";
                    return !winkyr_test::ChooseMenuItem(frame, editorcmd::kInsertElectrode) &&
                           fail("Insert... > Electrode (rod)");
                case 4:
                case 5:
                case 6:
                case 7: {
                    if (view->PendingInsertElement() == nullptr)
                        return fail("the rod waits for its placing click");
                    const double corner = 35.0;
                    const double x = rods % 2 == 0 ? -corner : corner, y = rods < 2 ? -corner : corner;
                    ClickAt(*editor, x, y);
                    ++rods;
                    if (rods < 4 && !winkyr_test::ChooseMenuItem(frame, editorcmd::kLastInserted))
                        return fail("Insert... > Last Inserted Element");
                    return false;
                }
                case 8:
                    winkyr_test::ChooseMenuItem(frame, editorcmd::kZoomAll);
                    return !winkyr_test::ChooseMenuItem(frame, editorcmd::kSoil, "Soil...") &&
                           fail("Soil...");
                case 9: {
                    soil = view->Model()->CopySoilLayers();
                    for (const auto& step : view->Model()->vUndoList)
                        if (step.iChain == 0)
                            undoSteps.push_back(step.sDescription);
                    for (Electrode* element : view->Model()->Elements()) {
                        mats += element->iType == GRD_GE01::kType ? 1 : 0;
                        placedRods += element->iType == GRD_GE03::kType ? 1 : 0;
                    }
                    return (!winkyr_test::ChooseMenuItem(frame, cmd::kEditorPage2) ||
                            !winkyr_test::ChooseMenuItem(frame, editorcmd::kPlotFrame)) &&
                           fail("View > Plot Page, Insert... > Plot Frame");
                }
                case 10:
                    // The frame over the mat and some room around it, drawn from corner to corner.
                    if (dynamic_cast<GRD_GE14*>(view->PendingInsertElement()) == nullptr)
                        return fail("the plot frame waits for its drag");
                    ClickAt(*editor, -45, -45, Point3D(45, 45, 0));
                    return false;
                case 11:
                    inserting = "Equipotential Plot Scale";
                    return !winkyr_test::ChooseMenuItem(frame, editorcmd::kInsertPlotObject) &&
                           fail("Insert... > Plot Object (plot scale)");
                case 12:
                    // Across the mat, from the frame's left edge to its right, within the frame.
                    if (dynamic_cast<GRD_GE35*>(view->PendingInsertElement()) == nullptr)
                        return fail("the plot scale waits for its drag");
                    ClickAt(*editor, -40, 5, Point3D(40, 5, 0));
                    return false;
                case 13:
                    inserting = "Polyline Equipotential Plot Frame";
                    return !winkyr_test::ChooseMenuItem(frame, editorcmd::kInsertPlotObject) &&
                           fail("Insert... > Plot Object (polygonal frame)");
                case 14:
                    // A triangle over the mat's south half, a click at each corner, ended by the
                    // right button.
                    if (dynamic_cast<GRD_GE24*>(view->PendingInsertElement()) == nullptr)
                        return fail("the polygonal frame waits for its vertices");
                    ClickAt(*editor, -30, -30);
                    ClickAt(*editor, 30, -30);
                    ClickAt(*editor, 0, 10);
                    RightClickAt(*editor, 0, 10);
                    return false;
                case 15:
                    // Two steps back show the frame's heading and legend too.
                    return (!winkyr_test::ChooseMenuItem(frame, editorcmd::kZoomOut) ||
                            !winkyr_test::ChooseMenuItem(frame, editorcmd::kZoomOut) ||
                            !winkyr_test::ChooseMenuItem(frame, cmd::kPlotTouchVoltage)) &&
                           fail("View > Zoom Out, View > Touch Voltage");
                case 16:
                    return !winkyr_test::PressToolbarButton(frame, frame.PlotToolBar(), cmd::kUpdatePlots) &&
                           fail("Update Plots");
                case 17:
                    if (view->PlotUpdateRunning()) {
                        --phase;  // the solution and the map take as long as they take
                        return false;
                    }
                    wait = 15;
                    return false;
                case 18: {
                    for (Electrode* element : view->Model()->Elements()) {
                        if (auto* plotFrame = dynamic_cast<GRD_GE14*>(element);
                            plotFrame && plotFrame->VoltageGridShown()) {
                            vmax = plotFrame->VoltageGridShown()->vmax;
                            heading = DrawnTexts(*plotFrame, view->Screen());
                        }
                        if (auto* polygon = dynamic_cast<GRD_GE24*>(element)) {
                            polygonVertices = polygon->vVertices.size();
                            if (const auto grid = polygon->VoltageGridShown())
                                polygonVmax = grid->quantity == kTouchVoltage ? grid->vmax : -1.0;
                        }
                        if (auto* scale = dynamic_cast<GRD_GE35*>(element)) {
                            scaleSelected = scale->iSelected != 0;
                            scaleLevels = scale->ComputeLegend() == 1 ? scale->Labels().size() : 0;
                        }
                    }
                    editorRect = QRect(editor->mapToGlobal(QPoint()), editor->size());
                    mapShot = shoot("road-touch-map.png");
                    // The scale's labels are a foot high, too small at this zoom: its properties,
                    // opened by a double click on it beside the mat, make them 12 ft.
                    DoubleClickAt(*editor, -38, 5);
                    return false;
                }
                case 19:
                    // A click on empty ground outside the frames leaves nothing selected: the scale
                    // shows its labels.
                    ClickAt(*editor, -70, -60);
                    return false;
                case 20: {
                    for (Electrode* element : view->Model()->Elements())
                        if (auto* scale = dynamic_cast<GRD_GE35*>(element)) {
                            scaleTextHeight = scale->dTextHeight;
                            scaleLabels = DrawnTexts(*scale, view->Screen());
                        }
                    shoot("road-plot-objects.png");
                    return !winkyr_test::PressToolbarButton(frame, frame.SecondToolBar(),
                                                            cmd::kOpenRenderedView) &&
                           fail("Open rendered grounding system view window");
                }
                case 21: {
                    auto* rendered = frame.findChild<View3dWidget*>();
                    if (rendered == nullptr)
                        return fail("no rendered view opened");
                    if (auto* sub = qobject_cast<QMdiSubWindow*>(rendered->parentWidget()))
                        sub->showMaximized();
                    wait = 25;
                    return false;
                }
                case 22:
                case 23:
                case 24:
                case 25:
                    // Steps back, so that the whole surface shows.
                    return !winkyr_test::PressToolbarButton(frame, frame.MainToolBar(),
                                                            editorcmd::kZoomOut) &&
                           fail("Zoom Out of the rendered view");
                case 26: {
                    auto* rendered = frame.findChild<View3dWidget*>();
                    viewRect = QRect(rendered->mapToGlobal(QPoint()), rendered->size());
                    surfaceShot = shoot("road-touch-surface.png");
                    // Back to the editor by the Window menu, which lists the open windows.
                    windowMenu = winkyr_test::WindowMenu(frame);
                    if (windowMenu == nullptr)
                        return fail("no Window menu");
                    windowMenu->popup(frame.menuBar()->mapToGlobal(QPoint(0, frame.menuBar()->height())));
                    return false;
                }
                case 27: {
                    QAction* entry = nullptr;
                    const QString title = editor->parentWidget()->windowTitle();
                    for (QAction* action : windowMenu->actions())
                        if (!action->isSeparator() && !action->data().isValid() &&
                            action->text().contains(title))
                            entry = action;
                    windowMenu->close();
                    if (entry == nullptr)
                        return fail("no Window menu entry of the editor");
                    entry->trigger();
                    return false;
                }
                case 28: {
                    QMdiSubWindow* active = frame.MdiArea()->activeSubWindow();
                    if (active == nullptr || active->widget() != editor)
                        return fail("the Window menu entry brought the editor to the front");
                    return (!winkyr_test::ChooseMenuItem(frame, cmd::kPlotStepVoltage) ||
                            !winkyr_test::ChooseMenuItem(frame, cmd::kUpdatePlots)) &&
                           fail("View > Step Voltage, View > Update Plots");
                }
                case 29:
                case 33:
                    if (view->PlotUpdateRunning())
                        --phase;
                    else
                        wait = 15;
                    return false;
                case 30:
                    for (Electrode* element : view->Model()->Elements())
                        if (auto* plotFrame = dynamic_cast<GRD_GE14*>(element);
                            plotFrame && plotFrame->VoltageGridShown()) {
                            stepVmax = plotFrame->VoltageGridShown()->vmax;
                            stepHeading = DrawnTexts(*plotFrame, view->Screen());
                        }
                    stepShot = shoot("road-step-map.png");
                    // On the profile page the same Insert command draws a profile line.
                    return (!winkyr_test::ChooseMenuItem(frame, cmd::kEditorPage3) ||
                            !winkyr_test::ChooseMenuItem(frame, editorcmd::kPlotFrame)) &&
                           fail("View > Profile Page, Insert... > Plot Frame");
                case 31: {
                    auto* line = dynamic_cast<GRD_Path*>(view->PendingInsertElement());
                    if (line == nullptr)
                        return fail("the profile line waits for its placing drag");
                    ClickAt(*editor, -50, 0, Point3D(50, 0, 0));
                    return false;
                }
                case 32:
                    return !winkyr_test::PressToolbarButton(frame, frame.PlotToolBar(), cmd::kUpdatePlots) &&
                           fail("Update Plots on the profile page");
                default:
                    for (Electrode* element : view->Model()->Elements())
                        if (auto* line = dynamic_cast<GRD_Path*>(element))
                            if (const auto profile = line->ProfileShown())
                                profileValues = profile->vProfileValues;
                    frameTitle = frame.windowTitle().toStdString();
                    shoot("road-profile-line.png");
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
            CxDialog& form = window.Form();
            if (file == "GRD_INSERT.DFE") {
                if (!ChooseInsertRow(driver, form, inserting))
                    failures.push_back("no row " + inserting + " in the insertion form");
                driver.Click(0);  // OK
            } else if (file == "GRD_EquiScale.DFE") {
                driver.Type(4, "12");  // label height, feet
                window.grab().save(QString::fromStdString((folder / "road-plot-scale-form.png").string()));
                driver.Click(0);  // OK
            } else if (file == "SOIL_Main.DFE") {
                driver.Click(0);  // Soil Layers Typed In
                window.grab().save(QString::fromStdString((folder / "road-soil-main.png").string()));
                driver.Click(7);  // Open Form: the soil-layer form, back when it closes
                driver.Click(6);  // OK
            } else if (file == "SOIL_Parameters.DFE") {
                driver.Click(10);  // two layers
                driver.Type(1, "400");
                driver.Type(2, "100");
                driver.Type(12, "6.562");  // feet: 2 m of the top layer
                window.grab().save(QString::fromStdString((folder / "road-soil-layers.png").string()));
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

    EXPECT_EQ(mats, 1);
    EXPECT_EQ(placedRods - rodsBefore, 4);
    ASSERT_EQ(soil.size(), 2u);
    EXPECT_DOUBLE_EQ(soil[0].dResistivity, 400.0);
    EXPECT_NEAR(soil[0].dThickness, 2.0, 1e-3);
    EXPECT_DOUBLE_EQ(soil[1].dResistivity, 100.0);
    ASSERT_FALSE(undoSteps.empty());
    EXPECT_EQ(undoSteps.back(), "Soil Model") << "the soil typed in is one undo step";

    ASSERT_GT(vmax, 0.0) << "Update Plots solved the system and mapped the touch voltage\n" << messages;
    ASSERT_GE(heading.size(), 4u);
    EXPECT_EQ(heading[0], "Equi-Touch Voltage Plot");
    EXPECT_NE(heading[1].find("Vmax(+) = "), std::string::npos) << heading[1];
    EXPECT_EQ(heading[1].rfind("Vperm = ", 0), 0u) << heading[1];
    for (std::size_t k = 2; k < heading.size(); ++k)
        EXPECT_EQ(heading[k].back(), 'V') << "a legend value: " << heading[k];
    ASSERT_FALSE(mapShot.isNull());
    const QRgb ground = mapShot.pixel(editorRect.left() + 20, editorRect.bottom() - 60);
    EXPECT_GT(Inked(mapShot, editorRect, ground), 2000) << "contours, heading and legend drawn";
    ASSERT_FALSE(surfaceShot.isNull());
    int lit = 0;
    for (int y = viewRect.top(); y < viewRect.bottom(); y += 4)
        for (int x = viewRect.left(); x < viewRect.right(); x += 4)
            lit += (surfaceShot.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
    EXPECT_GT(lit, (viewRect.width() / 4) * (viewRect.height() / 4) / 10)
        << "the touch surface fills the view";

    // The plot objects inserted by Insert... > Plot Object: the triangle mapped by the same Update
    // Plots, and the plot scale across the rectangular frame labels the contour levels it crosses.
    EXPECT_EQ(polygonVertices, 3u) << "three clicks, the right button ended it";
    EXPECT_GT(polygonVmax, 0.0) << "the polygonal frame mapped the touch voltage";
    EXPECT_FALSE(scaleSelected) << "the polygon, placed after it, took the selection";
    EXPECT_GT(scaleLevels, 0u) << "the scale takes its labels from the new map";
    EXPECT_NEAR(scaleTextHeight, 12 * 0.3048, 1e-9) << "its properties form set the label height";
    ASSERT_EQ(scaleLabels.size(), scaleLevels) << "drawn, now that nothing is selected";
    for (const std::string& label : scaleLabels)
        EXPECT_EQ(label.substr(label.size() - 2), " V") << label;

    ASSERT_GT(stepVmax, 0.0) << "View > Step Voltage and Update Plots mapped the step voltage\n" << messages;
    ASSERT_GE(stepHeading.size(), 4u);
    EXPECT_EQ(stepHeading[0], "Equi-Step Voltage Plot");
    EXPECT_NE(stepHeading[1].find("Vmax(+) = "), std::string::npos) << stepHeading[1];
    EXPECT_LT(stepVmax, vmax) << "over a mat the step voltage stays below the touch voltage";
    EXPECT_GT(Inked(stepShot, editorRect, ground), 2000) << "the step map drawn";

    ASSERT_EQ(profileValues.size(), static_cast<std::size_t>(kProfilePoints))
        << "Update Plots on the profile page computed the profile line\n"
        << messages;
    EXPECT_GT(*std::max_element(profileValues.begin(), profileValues.end()), 0.0);
    EXPECT_NE(frameTitle.find("Profile Page"), std::string::npos) << frameTitle;
}

}  // namespace
