// Under a real X display: the Lightning menu of the rendered 3-D view opens the shielding-angle
// options; Apply draws the protection cones of two masts and the wedges of the shield wire
// between them. Run Analysis shows its progress and its end in the status field, and the strike
// table and plot show the result. The pictures are kept for people to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "app/commandids.h"
#include "app/ui/cchildframe.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "elements/aerialconductor.h"
#include "elements/elementfactory.h"
#include "elements/grd_cylinder.h"
#include "elements/grd_ge22.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "ground/groundcommit.h"
#include "ground/lsaforms.h"
#include "ground/lsaresults.h"
#include "ground/m139data.h"
#include "ground/shieldingangle.h"
#include "instrument/acquisitionflags.h"
#include "tests/app/apprun.h"
#include "tests/app/editorsteps.h"
#include "view3d/m139oglview.h"
#include "view3d/ui/view3dwidget.h"

namespace {

/// Two 15 m masts 40 m apart with a shield wire between their tops, all shielding.
void AddMastsAndWire(M139Data& model) {
    constexpr double kFeet = 1.0 / 0.3048;
    GroundCommit commit(model);
    for (double x : {-20.0, 20.0}) {
        auto mast = CreateElement(GRD_Cylinder::kType, &model);
        mast->vParameters[GRD_Cylinder::Param::kX] = x * kFeet;
        mast->vParameters[GRD_Cylinder::Param::kY] = 0.0;
        mast->vParameters[GRD_Cylinder::Param::kHeight] = 15.0 * kFeet;
        mast->vParameters[GRD_Cylinder::Param::kBottomRadius] = 1.5;
        mast->vParameters[GRD_Cylinder::Param::kTopRadius] = 1.5;
        mast->ParametersToGeometry();
        mast->iLsaType = 2;
        commit.Add(std::move(mast));
    }
    auto wire = CreateElement(GRD_GE22::kType, &model);
    wire->vParameters =
        AerialConductor::VertexParameters({{-20 * kFeet, 0, 15 * kFeet}, {20 * kFeet, 0, 15 * kFeet}});
    wire->nParameters = static_cast<int>(wire->vParameters.size());
    wire->ParametersToGeometry();
    wire->iLsaType = 2;
    commit.Add(std::move(wire));
    commit.Push("Insert Element");
}

/// The rendered view of the masts and their wire in a new case, opened as a user opens it: the
/// case's editor by its menus, then the editor's "Open rendered grounding system view window"
/// button. `tune` sets the model's lightning analysis first, when one is given.
class MastsInTheRenderedView {
public:
    explicit MastsInTheRenderedView(std::function<void(LightningParameters&)> tune = {})
        : m_tune(std::move(tune)) {}

    /// Takes the next step: the view once it has shown for a while, null while on the way and for
    /// good once Failed().
    View3dWidget* Open(CMainFrame& frame) {
        if (m_view != nullptr || Failed())
            return m_view;
        if (m_ticksSincePressed == 0) {
            EditorViewWidget* editor = m_opening.Open(frame);
            if (editor == nullptr)
                return nullptr;
            M139Data& model = *editor->View().Model();
            model.DeleteAllElements();
            AddMastsAndWire(model);
            if (m_tune)
                m_tune(model.lightning);
            if (!winkyr_test::PressToolbarButton(frame, frame.SecondToolBar(), cmd::kOpenRenderedView))
                m_failure = "Open rendered grounding system view window";
            ++m_ticksSincePressed;
            return nullptr;
        }
        if (++m_ticksSincePressed < kSettle)
            return nullptr;  // let the windows settle
        m_view = frame.findChild<View3dWidget*>();
        if (m_view == nullptr)
            m_failure = "no rendered view opened";
        return m_view;
    }

    bool Failed() const { return m_opening.Failed() || !m_failure.empty(); }
    /// The command that was missing or greyed, or what else did not go.
    const std::string& Failure() const { return m_opening.Failed() ? m_opening.Failure() : m_failure; }

private:
    static constexpr int kSettle = 10;  // ticks from the button to the view's first use
    std::function<void(LightningParameters&)> m_tune;
    winkyr_test::NewCaseEditor m_opening;
    View3dWidget* m_view = nullptr;
    std::string m_failure;
    int m_ticksSincePressed = 0;
};

TEST(WindowScreenshot, TheLightningMenuShowsTheShieldingAngles) {
    const auto shots = winkyr_test::ScreenshotFolder();
    if (!shots)
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    const std::filesystem::path folder = *shots;
    winkyr_test::ScopedCaseForms forms("SITE1");
    MastsInTheRenderedView opening;
    int step = 0;
    QImage shot;
    QRect viewRect;
    std::size_t items = 0;
    bool shown = false;
    std::string missing;  // a command that was not in its menu, or greyed
    winkyr_test::RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        View3dWidget* view = opening.Open(frame);
        if (view == nullptr)
            return opening.Failed();
        if (step++ == 0) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget()))
                sub->showMaximized();
            view->View().SetAngles(30.0, -65.0);
            if (!winkyr_test::ChooseMenuItem(frame, cmd::kLightningShieldingAngle)) {
                missing = "Lightning > Shielding Angle...";
                return true;
            }
            CxDialog* options = OpenShieldingOptions();
            if (options == nullptr)
                return true;
            options->Button(0)->m_onClick(options, options->m_owner);
            items = g_ShieldingAngle.GetItems()->size();
            shown = view->View().IsShieldingShown();
            options->OnCancel();
        }
        if (step < 20)
            return false;  // the maximised window paints anew
        viewRect = QRect(view->mapToGlobal(QPoint()), view->size());
        std::filesystem::create_directories(folder);
        const QPixmap pixels = QGuiApplication::primaryScreen()->grabWindow(0);
        pixels.save(QString::fromStdString((folder / "view3d_shielding.png").string()));
        shot = pixels.toImage();
        g_ShieldingAngle.ClearElements();
        return true;
    });
    ASSERT_FALSE(opening.Failed()) << opening.Failure();
    ASSERT_TRUE(missing.empty()) << missing;
    ASSERT_FALSE(shot.isNull()) << "no 3-D view opened";
    EXPECT_EQ(items, 3u) << "two cones and the wedges of one wire";
    EXPECT_TRUE(shown);
    // The translucent blue-grey surfaces cover part of the black background.
    int tinted = 0;
    for (int y = viewRect.top(); y < viewRect.bottom(); y += 4)
        for (int x = viewRect.left(); x < viewRect.right(); x += 4) {
            const QRgb p = shot.pixel(x, y);
            tinted += qBlue(p) > 60 && qBlue(p) > qRed(p) && qBlue(p) > qGreen(p) ? 1 : 0;
        }
    EXPECT_GT(tinted, 200);
}

/// Chooses the menu item of `command`, which opens a modal form, and saves the form's picture
/// before closing it; false when the item was missing or greyed.
bool ShootModalForm(CMainFrame& frame, int command, const std::filesystem::path& file, QSize& size) {
    QTimer::singleShot(600, [file, &size] {
        if (QWidget* form = QApplication::activeModalWidget()) {
            size = form->size();
            form->grab().save(QString::fromStdString(file.string()));
            form->close();
        }
    });
    return winkyr_test::ChooseMenuItem(frame, command);
}

// Regression: the analysis ran with no word of its progress and none of its end, and its reports
// cut their headers and drew their axes below zero.
TEST(WindowScreenshot, TheLightningAnalysisSaysHowFarItIsAndShowsItsReports) {
    const auto shots = winkyr_test::ScreenshotFolder();
    if (!shots)
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    const std::filesystem::path folder = *shots;
    std::filesystem::create_directories(folder);
    winkyr_test::ScopedCaseForms forms("SITE2");
    // A fine sky grid: the run lasts long enough to be watched.
    MastsInTheRenderedView opening([](LightningParameters& lightning) {
        lightning.dDiscrSize = 2.0;
        lightning.dSkyStepPercent = 4.0;
    });
    int step = 0, started = 0, idle = 0;
    std::vector<QString> statuses;
    QSize table, plot;
    bool results = false;
    std::string missing;  // a command that was not in its menu, or greyed
    winkyr_test::RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        if (opening.Open(frame) == nullptr)
            return opening.Failed();
        ++step;
        if (started == 0) {
            if (!winkyr_test::ChooseMenuItem(frame, cmd::kLightningRunAnalysis)) {
                missing = "Lightning > Run Analysis";
                return true;
            }
            started = step;
        }
        if (const auto* field = frame.findChild<QLabel*>(QStringLiteral("ctl1242"));
            field != nullptr && (statuses.empty() || statuses.back() != field->text()))
            statuses.push_back(field->text());
        if (g_bBusy.load() != 0 && step < started + 3000)
            return false;
        if (step < started + 10)
            return false;  // the end is posted to the window
        // The worker clears the busy flag before its end reaches the window's status field.
        if (idle == 0)
            idle = step;
        if ((statuses.empty() ||
             statuses.back() != QStringLiteral("Lightning Shielding Analysis Completed")) &&
            step < idle + 500)
            return false;
        results = g_LsaResults.Get() != nullptr;
        if (!ShootModalForm(frame, cmd::kLightningStrikeTable, folder / "lightning_strike_table.png", table))
            missing = "Lightning > Strike Table...";
        else if (!ShootModalForm(frame, cmd::kLightningStrikePlot, folder / "lightning_strike_plot.png",
                                 plot))
            missing = "Lightning > Strike Plot...";
        return true;
    });
    ASSERT_FALSE(opening.Failed()) << opening.Failure();
    ASSERT_TRUE(results) << "the analysis completed";
    EXPECT_TRUE(missing.empty()) << missing;
    const auto shown = [&](const QString& part) {
        return std::any_of(statuses.begin(), statuses.end(),
                           [&](const QString& s) { return s.contains(part); });
    };
    EXPECT_TRUE(shown(QStringLiteral("% Completed - Crest = "))) << "progress while it runs";
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), QStringLiteral("Lightning Shielding Analysis Completed")) << "and its end";
    EXPECT_FALSE(table.isEmpty());
    EXPECT_FALSE(plot.isEmpty());
}

TEST(WindowScreenshot, StopEndsTheLightningAnalysisWithNothingShown) {
    // The form's finest grids made a run of minutes: once its progress shows, STOP ends it and
    // leaves no result behind.
    const auto shots = winkyr_test::ScreenshotFolder();
    if (!shots)
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    winkyr_test::ScopedCaseForms forms("SITE2");
    g_LsaResults.Clear();
    MastsInTheRenderedView opening([](LightningParameters& lightning) {
        lightning.dDiscrSize = 0.5;
        lightning.dSkyStepPercent = 1.0;
    });
    int step = 0, started = 0, stopped = 0;
    std::vector<QString> statuses;
    std::string missing;  // a command that was not in its menu, or greyed
    winkyr_test::RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        if (opening.Open(frame) == nullptr)
            return opening.Failed();
        ++step;
        if (started == 0) {
            if (!winkyr_test::ChooseMenuItem(frame, cmd::kLightningRunAnalysis)) {
                missing = "Lightning > Run Analysis";
                return true;
            }
            started = step;
        }
        if (const auto* field = frame.findChild<QLabel*>(QStringLiteral("ctl1242"));
            field != nullptr && (statuses.empty() || statuses.back() != field->text()))
            statuses.push_back(field->text());
        if (stopped == 0) {
            if (statuses.empty() || !statuses.back().contains(QStringLiteral("% Completed - Crest = ")))
                return step > started + 3000;  // no progress shown
            if (!winkyr_test::PressBarButton(frame, cmd::kStop)) {
                missing = "STOP";
                return true;
            }
            stopped = step;
            return false;
        }
        if (g_bBusy.load() != 0 && step < stopped + 3000)
            return false;
        return statuses.back() == QStringLiteral("Analysis Aborted") || step > stopped + 3500;
    });
    ASSERT_FALSE(opening.Failed()) << opening.Failure();
    ASSERT_TRUE(missing.empty()) << missing;
    ASSERT_NE(stopped, 0) << "the run showed its progress";
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), QStringLiteral("Analysis Aborted"));
    EXPECT_EQ(g_LsaResults.Get(), nullptr);
    EXPECT_EQ(g_bBusy.load(), 0);
}

}  // namespace
