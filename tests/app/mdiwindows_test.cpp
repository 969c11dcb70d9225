// Under a real X display, as a user goes: a new case, Probe & System Geometry, the Window menu, a
// right click in the editor and Tile. The pictures are kept for people to look at.
//
// The story: the editor opened as a small window at the bottom, behind four empty plot windows
// of a case not yet measured; Tile stacked six strips; the Window menu listed no windows; the
// left toolbar changed its width with the active window; half of the toolbar buttons were text
// and more hid behind the toolbar's overflow button at 1920 pixels; a right click did nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include "app/commandids.h"
#include "app/ui/kyrview.h"
#include "editor/editorcommands.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "tests/app/apprun.h"

namespace {

// Finds a command by the id kept in its action's data, in submenus too, as findChildren searches
// all levels. An action without data reads as 0, so 0 cannot be asked for. The result is null when
// no menu holds the id, and the steps below trigger it directly, so they rely on their commands
// being there.
QAction* MenuAction(CMainFrame& frame, int id) {
    for (QMenu* menu : frame.menuBar()->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->data().toInt() == id)
                return action;
    return nullptr;
}

// Takes the whole screen and not the frame alone, because an open menu is a window of its own and
// would be missing from a picture of the frame.
void Shoot(const std::filesystem::path& folder, const char* name) {
    std::filesystem::create_directories(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString((folder / name).string()));
}

/// The toolbar's buttons that show no picture or carry no tooltip, and whether its overflow
/// button is shown.
struct ToolbarLook {
    int width = 0;
    QStringList withoutIcon;
    QStringList withoutTooltip;
    bool overflow = false;
};

ToolbarLook LookAt(QToolBar& bar) {
    ToolbarLook look;
    look.width = bar.width();
    for (QAction* action : bar.actions()) {
        // A separator has neither picture nor text and would be counted as a bare button.
        if (action->isSeparator())
            continue;
        if (action->icon().isNull())
            look.withoutIcon << action->text();
        if (action->toolTip().isEmpty())
            look.withoutTooltip << action->text();
    }
    // Qt gives a toolbar's overflow button this name and keeps it hidden while everything fits, so
    // what counts is whether it is visible, not whether it exists.
    for (QToolButton* button : bar.findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        look.overflow = look.overflow || button->isVisible();
    return look;
}

// The function given to RunAsUser is called again and again: false asks for another call, true
// ends the run. It acts at set steps (1, 10, 30, 35, 40, 45, 50 and 55), and the calls between
// them give the windows time to open and paint. It only records what it sees; the checks come
// after the run, so a failed one cannot leave the program half way.
TEST(WindowScreenshot, EditorComesToTheFrontAndTheWindowMenuListsTheWindows) {
    const std::optional<std::filesystem::path> pictures = winkyr_test::ScreenshotFolder();
    if (!pictures)
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    const std::filesystem::path& folder = *pictures;
    winkyr_test::ScopedCaseForms forms("SITE1");
    const QSize screen = QGuiApplication::primaryScreen()->size();

    int step = 0;
    bool editorInFront = false;
    bool editorFillsTheArea = false;
    int plotWindows = 0;
    int plotWindowsShown = 0;
    ToolbarLook editorMain, editorSecond, caseMain;
    QStringList listed;
    QStringList titles;
    bool caseChosenFromTheMenu = false;
    QStringList contextItems;
    std::vector<QRect> tiles;
    QRect area;
    QRect editorWorkArea, caseWorkArea;
    winkyr_test::RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        // Counted before anything else: the context menu of step 45 holds that call open while
        // further calls arrive inside it, and these must already see 46 and onwards.
        ++step;
        QMdiArea* mdi = frame.MdiArea();
        // Looked up at each call, as it is null until the command of step 10 has opened the
        // editor.
        auto* editor = frame.findChild<EditorViewWidget*>();
        if (step == 1) {
            MenuAction(frame, cmd::kNewStudyCase)->trigger();
            return false;
        }
        if (step == 10) {
            MenuAction(frame, cmd::kProbeSystemGeometry)->trigger();
            return false;
        }
        if (step < 30)
            return false;
        if (step == 30) {
            // Ends the run with editorInFront still false, which the first check after the run
            // reports.
            if (editor == nullptr)
                return true;
            QMdiSubWindow* active = mdi->activeSubWindow();
            editorInFront = active != nullptr && active->widget() == editor;
            // A subwindow's geometry is given in the coordinates of the area's viewport, so the
            // two rectangles compare directly.
            editorFillsTheArea = active != nullptr && active->geometry() == mdi->viewport()->rect();
            for (QMdiSubWindow* window : mdi->subWindowList()) {
                if (qobject_cast<KYRView*>(window->widget()) == nullptr)
                    continue;
                ++plotWindows;
                // A minimised plot window is open but not shown: the new case is expected to count
                // 4 windows and 1 shown.
                plotWindowsShown += window->isMinimized() ? 0 : 1;
            }
            editorMain = LookAt(*frame.MainToolBar());
            editorSecond = LookAt(*frame.SecondToolBar());
            editorWorkArea = mdi->geometry();
            Shoot(folder, "editor-in-front.png");
            // Oldest first, so that the front title is a window of the case, opened before the
            // editor, which step 35 picks from the menu. The menu's entries are later compared
            // with the titles in this same order.
            for (QMdiSubWindow* window : mdi->subWindowList(QMdiArea::CreationOrder))
                titles << window->windowTitle();
            QMenu* menu = winkyr_test::WindowMenu(frame);
            // popup() returns at once, unlike exec(), so the steps go on and the menu has painted
            // by the time step 35 takes its picture.
            menu->popup(frame.menuBar()->mapToGlobal(QPoint(0, frame.menuBar()->height())));
            return false;
        }
        if (step < 35)
            return false;
        if (step == 35) {
            Shoot(folder, "window-menu.png");
            QMenu* menu = winkyr_test::WindowMenu(frame);
            QAction* caseEntry = nullptr;
            for (QAction* action : menu->actions()) {
                // Entries that carry data are skipped along with the separators, which leaves the
                // ones that stand for windows.
                if (action->isSeparator() || action->data().isValid())
                    continue;
                listed << action->text();
                // An entry may hold more than the bare title, so containing it is enough, and the
                // first match is kept.
                if (caseEntry == nullptr && action->text().contains(titles.front()))
                    caseEntry = action;
            }
            // Triggering an action from code does not close the menu that shows it, and an open
            // menu would cover the later pictures.
            menu->close();
            if (caseEntry != nullptr)
                caseEntry->trigger();
            return false;
        }
        if (step < 40)
            return false;
        if (step == 40) {
            QMdiSubWindow* active = mdi->activeSubWindow();
            // The editor was the active window at step 30, so a plot window found active here was
            // brought forward by the menu entry.
            caseChosenFromTheMenu = active != nullptr && qobject_cast<KYRView*>(active->widget()) != nullptr;
            caseMain = LookAt(*frame.MainToolBar());
            caseWorkArea = mdi->geometry();
            // Back to the editor, and a right click on its empty middle.
            for (QMdiSubWindow* window : mdi->subWindowList())
                if (window->widget() == editor)
                    mdi->setActiveSubWindow(window);
            return false;
        }
        // Steps 41 to 44 match no branch of their own and wait at the test for step 55 further
        // down, while the editor comes back to the front.
        if (step == 45) {
            const QPoint at(editor->width() / 2, editor->height() / 2);
            // A whole click: the press reports the right button as held, the release reports none,
            // as Qt gives the state after the event.
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent event(type, QPointF(at), editor->mapToGlobal(QPointF(at)), Qt::RightButton,
                                  type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(editor, &event);
            }
            return false;  // the menu runs its own loop until a later step closes it
        }
        if (step > 45 && step < 50)
            return false;
        if (step == 50) {
            // Without an open menu contextItems stays empty, and the check for "Edit
            // Parameters..." fails after the run.
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                Shoot(folder, "editor-context-menu.png");
                for (QAction* action : menu->actions())
                    if (!action->isSeparator())
                        contextItems << action->text();
                // Ends the menu's loop, so that the call of step 45 can return.
                menu->close();
            }
            MenuAction(frame, cmd::kTile)->trigger();
            return false;
        }
        if (step < 55)
            return false;
        area = mdi->viewport()->rect();
        // Minimised windows take no part in the tiling. The editor and the one plot window shown
        // make the two rectangles that the check at the end needs at least.
        for (QMdiSubWindow* window : mdi->subWindowList())
            if (!window->isMinimized())
                tiles.push_back(window->geometry());
        Shoot(folder, "tiled.png");
        return true;
    });
    ASSERT_TRUE(editorInFront) << "the new editor is the active window";
    EXPECT_TRUE(editorFillsTheArea) << "sized to the work area";
    EXPECT_EQ(plotWindows, 4) << "the new case's four plot views";
    EXPECT_EQ(plotWindowsShown, 1) << "an unmeasured case shows one plot window, not four empty ones";

    for (const ToolbarLook* look : {&editorMain, &editorSecond, &caseMain}) {
        EXPECT_TRUE(look->withoutIcon.isEmpty()) << look->withoutIcon.join(", ").toStdString();
        EXPECT_TRUE(look->withoutTooltip.isEmpty()) << look->withoutTooltip.join(", ").toStdString();
        // On a lower screen the buttons may not all fit, so the overflow button is held against
        // the toolbar only from 1080 pixels of height.
        if (screen.height() >= 1080) {
            EXPECT_FALSE(look->overflow) << "every button fits at " << screen.width() << " pixels";
        }
    }
    EXPECT_EQ(caseMain.width, editorMain.width) << "the left toolbar keeps its width";
    EXPECT_EQ(caseWorkArea, editorWorkArea) << "the work area keeps its place";

    // The loop below uses one index for both lists, so it must not run when their lengths differ.
    ASSERT_EQ(listed.size(), titles.size()) << "one Window menu entry per window";
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_TRUE(listed[i].contains(titles[i])) << listed[i].toStdString();
    EXPECT_TRUE(caseChosenFromTheMenu) << "a Window menu entry brings its window to the front";

    EXPECT_TRUE(contextItems.contains(QStringLiteral("Edit Parameters...")))
        << contextItems.join(", ").toStdString();

    // Tile: the windows shown share the area in a grid without overlapping.
    ASSERT_GE(tiles.size(), 2u);
    // Each pair is compared once, as j starts behind i. Tiles may touch: one covering x 0 to 9 and
    // its neighbour starting at 10 share no pixel and do not intersect.
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_TRUE(area.contains(tiles[i])) << i;
        for (std::size_t j = i + 1; j < tiles.size(); ++j)
            EXPECT_FALSE(tiles[i].intersects(tiles[j])) << i << " and " << j;
    }
}

}  // namespace
