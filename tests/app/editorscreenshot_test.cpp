// Under a real X display: "Probe & System Geometry" opens the 2-D editor on a new case, and its
// picture is kept for people to look at (the screenshot runs of CTest at two screen sizes).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>

#include "editor/editorcommands.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "tests/app/apprun.h"
#include "tests/app/editorsteps.h"

namespace {

// Opens the editor through the menus on a real display, saves one picture with the Edit menu open
// and one of the editor, then switches to the side view. The work happens in a callback that is
// run again and again and returns true to finish; a step counter spaces the actions so that the
// windows can paint in between. Values are only collected there, and the checks follow once the
// run has ended. Without a screenshot folder the test is skipped.
TEST(WindowScreenshot, ProbeAndSystemGeometryOpensTheEditor) {
    const auto shots = winkyr_test::ScreenshotFolder();
    if (!shots)
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    const std::filesystem::path folder = *shots;
    winkyr_test::ScopedCaseForms forms("SITE1");
    winkyr_test::NewCaseEditor opening;
    EditorViewWidget* editor = nullptr;
    // Counts callback runs from the one after the editor has opened; the menu opens at 20, is
    // photographed at 35, and the editor follows at 45.
    int step = 0;
    QImage shot;
    QString title;
    QRect editorRect;
    bool sideViewChosen = false;
    QStringList menuTitles;
    int projection = 0;
    winkyr_test::RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        if (editor == nullptr) {
            // Takes one step of the way per call and gives null until the editor is there, so this
            // branch repeats; a failed step ends the run through the return value.
            editor = opening.Open(frame);
            return opening.Failed();
        }
        ++step;
        if (step < 20)
            return false;  // the maximised window paints anew
        if (step == 20) {
            menuTitles.clear();
            for (QAction* action : frame.menuBar()->actions())
                menuTitles << action->text();
            // The editor's Edit menu, open, for the second picture.
            const QList<QAction*> actions = frame.menuBar()->actions();
            // Index 1 is the second title on the bar, Edit in the list checked at the end. The
            // size check keeps a shorter bar from being read past its end.
            if (actions.size() > 1)
                frame.menuBar()->setActiveAction(actions[1]);
            return false;
        }
        if (step < 35)
            return false;
        if (step == 35) {
            std::filesystem::create_directories(folder);
            // Window 0 means the whole screen, which is needed because an open menu is a window of
            // its own.
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QString::fromStdString((folder / "editor-edit-menu.png").string()));
            // The menu has to go before the second picture, and the ten runs until then let the
            // area beneath it repaint. The cast gives null when no popup is open.
            if (QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                open->close();
            return false;
        }
        if (step < 45)
            return false;
        title = editor->parentWidget()->windowTitle();
        // Taken in screen coordinates, because the picture it is later used on shows the whole
        // screen.
        editorRect = QRect(editor->mapToGlobal(QPoint()), editor->size());
        std::filesystem::create_directories(folder);
        const QPixmap pixels = QGuiApplication::primaryScreen()->grabWindow(0);
        pixels.save(QString::fromStdString((folder / "editor.png").string()));
        shot = pixels.toImage();
        // Chosen only after the picture is taken, so the saved image shows the view as it first
        // opened.
        sideViewChosen = winkyr_test::ChooseMenuItem(frame, editorcmd::kSideViewXZ);
        projection = editor->View().Screen().iProjection;
        return true;
    });
    // Checked first, as a failed opening also leaves the picture empty and its message names the
    // step that failed.
    ASSERT_FALSE(opening.Failed()) << opening.Failure();
    ASSERT_FALSE(shot.isNull()) << "no editor view opened";
    EXPECT_TRUE(title.startsWith(QStringLiteral("Grounding System - Case: "))) << title.toStdString();
    EXPECT_GT(editorRect.width(), 400);
    // The drawing's ground colour fills the view beside its frame.
    const QPoint middle = editorRect.center();
    // Samples a quarter of the height above the centre: in a view 800 pixels high that is 200
    // pixels up. The mask drops the alpha byte, so 0xFFFFEBE1 compares as 0xFFEBE1.
    EXPECT_EQ(shot.pixel(middle.x(), middle.y() - editorRect.height() / 4) & 0xFFFFFF, 0xFFEBE1u);
    EXPECT_TRUE(sideViewChosen) << "View > X-Z Side View, and the editor's view commands reach it";
    EXPECT_EQ(menuTitles, (QStringList{"&File", "&Edit", "&View", "Insert...", "Soil...", "&Tools",
                                       "&Library", "&Window", "&Help"}))
        << "the editor's menu";
    EXPECT_EQ(projection, 2);
}

}  // namespace
