// Under a real X display, as a user goes: a new case, its editor, the rendered 3-D view from the
// editor's toolbar, and a second 3-D view. The 3-D view once took the editor's title, "Grounding
// System - Case: ...", so that the Window menu listed two windows of one name, and a second window
// of a kind could not be told from the first. Every window of the case must have a title of its
// own: the 3-D view its own, and each window of a document with several its number.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>

#include "app/commandids.h"
#include "editor/ui/editorviewwidget.h"
#include "tests/app/apprun.h"
#include "view3d/ui/view3dwidget.h"

namespace {

constexpr int kOpenRenderedViewButton = 32873;

/// The Window menu's entries of the open windows, as it lists them when it opens.
QStringList ListedWindows(CMainFrame& frame) {
    QStringList listed;
    QMenu* menu = winkyr_test::WindowMenu(frame);
    if (menu == nullptr)
        return listed;
    emit menu->aboutToShow();
    bool windows = false;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            windows = true;
            continue;
        }
        if (windows && !action->data().isValid())
            listed << action->text();
    }
    return listed;
}

TEST(WindowScreenshot, TheThreeDViewAndASecondWindowHaveTitlesOfTheirOwn) {
    if (!winkyr_test::ScreenshotFolder())
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    winkyr_test::ScopedCaseForms forms("SITE1");
    int step = 0;
    bool pressed = true;
    QStringList oneView, twoViews, afterClosing;
    QStringList listed;
    winkyr_test::RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        ++step;
        QMdiArea* mdi = frame.MdiArea();
        auto titles = [&] {
            QStringList all;
            for (QMdiSubWindow* window : mdi->subWindowList(QMdiArea::CreationOrder))
                all << window->windowTitle();
            return all;
        };
        if (step == 1)
            pressed = pressed && winkyr_test::ChooseMenuItem(frame, cmd::kNewStudyCase);
        if (step == 10)
            pressed = pressed && winkyr_test::ChooseMenuItem(frame, cmd::kProbeSystemGeometry);
        if (step == 20)
            pressed = pressed &&
                      winkyr_test::PressToolbarButton(frame, frame.SecondToolBar(), kOpenRenderedViewButton);
        if (step == 30) {
            oneView = titles();
            listed = ListedWindows(frame);
            // Back to the editor, and the same button again: a second 3-D view.
            for (QMdiSubWindow* window : mdi->subWindowList())
                if (qobject_cast<EditorViewWidget*>(window->widget()) != nullptr)
                    mdi->setActiveSubWindow(window);
        }
        if (step == 35)
            pressed = pressed &&
                      winkyr_test::PressToolbarButton(frame, frame.SecondToolBar(), kOpenRenderedViewButton);
        if (step == 45) {
            twoViews = titles();
            // The first 3-D view goes; the windows left are numbered anew.
            for (QMdiSubWindow* window : mdi->subWindowList(QMdiArea::CreationOrder))
                if (qobject_cast<View3dWidget*>(window->widget()) != nullptr) {
                    window->close();
                    break;
                }
        }
        if (step == 55) {
            afterClosing = titles();
            return true;
        }
        return !pressed;
    });
    ASSERT_TRUE(pressed) << "every command was in its menu or on its toolbar and enabled";
    ASSERT_GE(oneView.size(), 3) << "the case's plot window, the editor and the 3-D view";
    for (const QStringList* all : {&oneView, &twoViews, &afterClosing}) {
        const QStringList& titles = *all;
        EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), titles.size())
            << "each window its own title: " << titles.join(" | ").toStdString();
    }
    EXPECT_EQ(oneView.filter(QStringLiteral("Grounding System 3-D View - Case: SITE1")).size(), 1)
        << oneView.join(" | ").toStdString();
    EXPECT_EQ(oneView.filter(QStringLiteral("Grounding System - Case: SITE1")).size(), 1)
        << "the editor's title is the editor's alone: " << oneView.join(" | ").toStdString();
    // A document of several windows numbers them in the order they were opened.
    for (int i = 0; i < twoViews.size(); ++i)
        EXPECT_TRUE(twoViews[i].endsWith(QStringLiteral(":%1").arg(i + 1)))
            << twoViews.join(" | ").toStdString();
    EXPECT_EQ(afterClosing.size(), twoViews.size() - 1);
    for (int i = 0; i < afterClosing.size(); ++i)
        EXPECT_TRUE(afterClosing[i].endsWith(QStringLiteral(":%1").arg(i + 1)))
            << afterClosing.join(" | ").toStdString();
    ASSERT_EQ(listed.size(), oneView.size()) << "one Window menu entry per window";
    for (int i = 0; i < listed.size(); ++i)
        EXPECT_TRUE(listed[i].contains(oneView[i])) << listed[i].toStdString();
}

}  // namespace
