/*
 * Drives a session with a study case on a real X display and checks by geometry and colour counts
 * that the frame's parts are drawn. The callback handed to RunAsUser is called again and again
 * with the frame, and step counts those calls, so that each action has several ticks to reach the
 * screen before a picture is taken. The callback only records rectangles and images; the checks
 * follow once the session has ended, because a fatal gtest assertion cannot stand in a lambda that
 * returns bool.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "app/commandids.h"
#include "app/ui/dialogbar.h"
#include "tests/app/apprun.h"

namespace {

/// Distinct colours in a rectangle of the picture: a bar that drew nothing has one or two.
int ColourCount(const QImage& image, const QRect& rect) {
    // Looks at every second pixel both ways, which is enough to tell a drawn bar from a blank one.
    // The clipping keeps pixel() inside the picture; a rectangle wholly outside it gives 0.
    std::set<QRgb> colours;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 2)
        for (int x = inside.left(); x <= inside.right(); x += 2)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

QImage GrabScreen(const std::filesystem::path& file) {
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    // QPixmap::save makes no folders, so the folder has to be there first.
    std::filesystem::create_directories(file.parent_path());
    shot.save(QString::fromStdString(file.string()));
    return shot.toImage();
}

// Under a real X display: the frame fills the screen with its menus, toolbars, dialog bar and
// status bar, and a case window; the pictures are kept for people to look at.
TEST(WindowScreenshot, FrameMenusToolbarsAndStatusBarAreDrawn) {
    const auto shots = winkyr_test::ScreenshotFolder();
    if (!shots)
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    const std::filesystem::path folder = *shots;
    winkyr_test::ScopedCaseForms forms("SITE1");
    int step = 0;
    QImage frameShot;
    QImage menuShot;
    QRect menuBar, toolBar, dialogBar, statusBar, menuRect;
    QSize screen;
    bool lampsDrawn = false;
    bool caseChosen = false;
    winkyr_test::RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        ++step;
        if (step == 1) {
            caseChosen = winkyr_test::ChooseMenuItem(frame, cmd::kNewStudyCase);
            return !caseChosen;
        }
        if (step < 15)
            return false;  // let the window settle
        if (step == 15) {
            // The picture shows the whole screen, so the widgets' corners are mapped to global
            // positions, in the same tick as the picture they are compared with.
            screen = QGuiApplication::primaryScreen()->size();
            menuBar = QRect(frame.menuBar()->mapToGlobal(QPoint()), frame.menuBar()->size());
            toolBar = QRect(frame.MainToolBar()->mapToGlobal(QPoint()), frame.MainToolBar()->size());
            dialogBar = QRect(frame.Bar()->mapToGlobal(QPoint()), frame.Bar()->size());
            statusBar = QRect(frame.statusBar()->mapToGlobal(QPoint()), frame.statusBar()->size());
            lampsDrawn = !frame.Bar()->Field(1111)->pixmap().isNull();
            frameShot = GrabScreen(folder / "frame.png");
            QMenu* file = frame.menuBar()->actions().first()->menu();
            // popup() returns at once where exec() would block. The tick can thus end, and the
            // menu has ticks 16 to 19 to draw itself before tick 20 takes its picture.
            file->popup(frame.menuBar()->mapToGlobal(QPoint(0, frame.menuBar()->height())));
            return false;
        }
        if (step < 20)
            return false;
        QMenu* file = frame.menuBar()->actions().first()->menu();
        menuRect = file->geometry();
        menuShot = GrabScreen(folder / "file-menu.png");
        file->close();
        return true;
    });
    ASSERT_TRUE(caseChosen) << "File > New Study Case";
    ASSERT_FALSE(frameShot.isNull());
    EXPECT_GE(frameShot.width(), screen.width() - 2);
    EXPECT_GT(menuBar.height(), 10);
    EXPECT_GT(toolBar.height(), 200) << "the toolbar stands at the left";
    EXPECT_GT(dialogBar.width(), screen.width() / 2);
    EXPECT_GT(statusBar.height(), 10);
    EXPECT_GE(statusBar.bottom(), screen.height() - 40) << "status bar at the bottom";
    EXPECT_TRUE(lampsDrawn);
    EXPECT_GT(ColourCount(frameShot, toolBar), 20) << "toolbar pictures drawn";
    EXPECT_GT(ColourCount(frameShot, dialogBar), 20) << "buttons, lamps and fields drawn";
    EXPECT_GT(ColourCount(frameShot, menuBar), 3) << "menu titles drawn";
    ASSERT_FALSE(menuShot.isNull());
    EXPECT_GT(menuRect.height(), 300) << "the File menu lists its commands";
    EXPECT_GT(ColourCount(menuShot, menuRect), 10);
}

}  // namespace
