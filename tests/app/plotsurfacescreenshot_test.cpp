// Under a real X display: a solved mat with a rectangular and a polygonal plot frame, mapped for
// the touch voltage on the editor's plot page; the rendered view opened from that editor shows the
// maps as surfaces in the model's colour bands, and with its second frame pass the plane of the
// permissible touch voltage. The pictures are kept for people to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>

#include "app/commandids.h"
#include "editor/editorhost.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge01.h"
#include "elements/grd_ge14.h"
#include "elements/grd_ge24.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "ground/safetylimits.h"
#include "solver/m139slvr.h"
#include "tests/app/apprun.h"
#include "tests/app/editorsteps.h"
#include "tests/solver/m139slvrtestaccess.h"
#include "view3d/m139oglview.h"
#include "view3d/ui/view3dwidget.h"

namespace {

constexpr double kFeet = 1.0 / 0.3048;

/// A 40 m x 30 m mat of 5 m meshes, a rectangular frame over its west part and beyond, and an
/// L-shaped polygonal frame to the east, added as one step.
void AddMatAndFrames(M139Data& model) {
    GroundCommit commit(model);
    auto mat = CreateElement(GRD_GE01::kType, &model);
    mat->vParameters = {0, 0, 5 * kFeet, 5 * kFeet, 0.5 * kFeet, 8, 6, 0};
    mat->nParameters = static_cast<int>(mat->vParameters.size());
    mat->ParametersToGeometry();
    commit.Add(std::move(mat));
    auto rectangle = CreateElement(GRD_GE14::kType, &model);
    rectangle->SetCorners(Point3D(-35, -28, 0), Point3D(10, 28, 0));
    commit.Add(std::move(rectangle));
    auto polygon = CreateElement(GRD_GE24::kType, &model);
    auto* polygonal = static_cast<GRD_GE24*>(polygon.get());
    polygonal->vVertices = {{12, -28, 0}, {45, -28, 0}, {45, 0, 0}, {30, 0, 0}, {30, 28, 0}, {12, 28, 0}};
    polygonal->GeometryToParameters();
    polygonal->vParameters[GRD_GE24::Param::kResolution] = 64;
    polygonal->ParametersToGeometry();
    commit.Add(std::move(polygon));
    commit.Push("Insert Element");
}

/// The case's solver on the model alone, with 2 kA into the mat.
bool Solve(M139Slvr& solver) {
    SolverState(solver).bCaseSolver = 0;
    solver.SetShowProgress(0);
    if (!solver.GroundSegmentation(1) || !solver.GroundSolution_A())
        return false;
    const double gpr = solver.TiedSystemResistance() * 2000.0;
    for (int g = 0; g < solver.GroupCount(); ++g)
        SolverState(solver).cvec_GrpVoltage[g] = gpr;
    solver.ApplyGroupVoltages();
    return true;
}

TEST(WindowScreenshot, TheRenderedViewShowsTheEditorsVoltageMaps) {
    const auto shots = winkyr_test::ScreenshotFolder();
    if (!shots)
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    const std::filesystem::path folder = *shots;
    winkyr_test::ScopedCaseForms forms("SITE1");
    winkyr_test::NewCaseEditor opening;
    EditorViewWidget* editor = nullptr;
    int step = 0;
    // Steps are ticks of the user's timer; the plot update takes as long as it takes.
    int mappedAt = 0, openedAt = 0;
    bool solved = false;
    std::string missing;  // a command that was not in its menu or on its toolbar, or greyed
    int mapped = 0;
    int shownPage = 0, shownQuantity = 0;
    QImage bands, plane;
    QRect viewRect;
    const winkyr_test::Session session = winkyr_test::RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        ++step;
        if (editor == nullptr) {
            editor = opening.Open(frame);
            if (editor == nullptr)
                return opening.Failed();
            M139Data& model = *editor->View().Model();
            model.DeleteAllElements();
            AddMatAndFrames(model);
            // As a ground file read into the case would leave them.
            model.bElementsRead = 1;
            model.bSoilRead = 1;
            // Bands at half the touch limit and at the limit, as the Surface Colors form's preset.
            const double limit = TouchVoltageLimit(model);
            model.dSurfaceVoltages = {0.5 * limit, limit, model.dSurfaceVoltages[2]};
            solved = editor->View().Host().Solver() != nullptr && Solve(*editor->View().Host().Solver());
            if (!solved)
                return true;
            if (!winkyr_test::ChooseMenuItem(frame, cmd::kEditorPage2))
                missing = "View > Plot Page";
            else if (!winkyr_test::ChooseMenuItem(frame, cmd::kPlotTouchVoltage))
                missing = "View > Touch Voltage";
            else if (!winkyr_test::PressToolbarButton(frame, frame.PlotToolBar(), cmd::kUpdatePlots))
                missing = "Update Plots";
            return !missing.empty();
        }
        if (mappedAt == 0) {
            if (!editor->View().PlotUpdateRunning())
                mappedAt = step;  // its completion comes on the next tick
            return false;
        }
        if (openedAt == 0) {
            for (Electrode* element : editor->View().Model()->Elements())
                if (auto* plotFrame = dynamic_cast<PlotFrame*>(element))
                    mapped += plotFrame->GridSlot()->Present() ? 1 : 0;
            if (!winkyr_test::PressToolbarButton(frame, frame.SecondToolBar(), cmd::kOpenRenderedView)) {
                missing = "Open rendered grounding system view window";
                return true;
            }
            openedAt = step;
            return false;
        }
        auto* view = frame.findChild<View3dWidget*>();
        if (view == nullptr)
            return true;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget()))
            sub->showMaximized();
        M139OglView& rendered = view->View();
        const int ticks = step - openedAt;
        if (ticks == 4) {
            shownPage = rendered.ViewState().iCurrentPage;
            shownQuantity = rendered.ViewState().iPlotQuantity;
            // The surfaces lower, and the camera back, turned and tilted, as the user sets them.
            rendered.Settings().dPlotScale = 0.15;
            rendered.Model()->dOglCamera = {-4.0, 0.0, 0.0, 35.0, -55.0, 0.0};
            rendered.RestoreCamera();
            view->update();
        }
        if (ticks < 20)
            return false;  // the maximised window paints anew
        viewRect = QRect(view->mapToGlobal(QPoint()), view->size());
        std::filesystem::create_directories(folder);
        const QPixmap pixels = QGuiApplication::primaryScreen()->grabWindow(0);
        if (ticks == 20) {
            pixels.save(QString::fromStdString((folder / "view3d_touch_bands.png").string()));
            bands = pixels.toImage();
            if (!winkyr_test::ChooseMenuItem(frame, cmd::kView3dSecondFramePass)) {
                missing = "View > Permissible Voltage Plane";
                return true;
            }
            view->update();
            return false;
        }
        if (ticks < 30)
            return false;
        pixels.save(QString::fromStdString((folder / "view3d_touch_plane.png").string()));
        plane = pixels.toImage();
        return true;
    });
    const std::string messages = session.MessagesText();
    ASSERT_FALSE(opening.Failed()) << opening.Failure();
    ASSERT_TRUE(solved) << messages;
    ASSERT_TRUE(missing.empty()) << missing;
    EXPECT_EQ(mapped, 2) << "both frames have their touch-voltage maps";
    EXPECT_EQ(shownPage, 2) << "the view opened from the editor shows its plot page";
    EXPECT_EQ(shownQuantity, kTouchVoltage);
    ASSERT_FALSE(bands.isNull());
    ASSERT_FALSE(plane.isNull());
    // The surfaces fill much of the window (a tenth and more of it at 1366 x 768, where the frame's
    // toolbar rows leave the view wide and low), and the plane changes what the window shows.
    int lit = 0, changed = 0;
    for (int y = viewRect.top(); y < viewRect.bottom(); y += 4)
        for (int x = viewRect.left(); x < viewRect.right(); x += 4) {
            lit += (bands.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
            changed += bands.pixel(x, y) != plane.pixel(x, y) ? 1 : 0;
        }
    const int samples = (viewRect.width() / 4) * (viewRect.height() / 4);
    EXPECT_GT(lit, samples / 10);
    EXPECT_GT(changed, samples / 20);
}

}  // namespace
