#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include "app/ui/cmainframe.h"
#include "app/ui/dialogbar.h"
#include "app/ui/winkyrapp.h"
#include "forms/ui/formdialog.h"
#include "instrument/casehooks.h"
#include "instrument/kyrdaq.h"
#include "tests/platform/qtapplication.h"

namespace winkyr_test {

/// The folder for the pictures of a window test under a real X display; nullopt without one (a
/// failure as well when the run asked for pictures, since there a missing display is an error).
inline std::optional<std::filesystem::path> ScreenshotFolder() {
    TestApplication();
    const char* dir = std::getenv("WINKYR_SCREENSHOT_DIR");
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (dir != nullptr)
            ADD_FAILURE() << "no X display for the screenshot run";
        return std::nullopt;
    }
    return std::filesystem::path(dir != nullptr ? dir : "screenshots");
}

/// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

/// Answers the new-case forms (still to come in the program) for a test: the case is named
/// `name` and its set-up accepted as it stands. Removed again when the object goes.
class ScopedCaseForms {
public:
    explicit ScopedCaseForms(std::string name) {
        InstallCaseHooks({[name](KyrDaq& daq) {
                              daq.sCaseName = name;
                              return 1;
                          },
                          [](KyrDaq&) { return 1; },
                          {},
                          {}});
    }
    ~ScopedCaseForms() { InstallCaseHooks({}); }
    ScopedCaseForms(const ScopedCaseForms&) = delete;
    ScopedCaseForms& operator=(const ScopedCaseForms&) = delete;
};

/// Plays the user: `act` runs every 20 ms, each time from the event loop rather than inside the
/// timer's own call, so that a click which opens a modal window blocks only that click and the next
/// tick can answer the window.
class UserTimer {
public:
    explicit UserTimer(std::function<void()> act) : m_act(std::move(act)) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_pending)
                return;
            m_pending = true;
            QMetaObject::invokeMethod(
                &m_timer,
                [this] {
                    m_pending = false;
                    m_act();
                },
                Qt::QueuedConnection);
        });
        m_timer.start();
    }

private:
    std::function<void()> m_act;
    QTimer m_timer;
    bool m_pending = false;
};

/// What the "user" saw and did while the program ran in this process.
struct Session {
    std::vector<QString> messages;
    bool splashSeen = false;
    int exitCode = -1;

    /// The message boxes' texts, one a line, for a failing assertion to show.
    std::string MessagesText() const {
        std::string text;
        for (const QString& message : messages)
            text += message.toStdString() + "\n";
        return text;
    }
};

/// Runs the program as a user would: the start dialog is answered with `serial` (or quit when
/// empty), message boxes with OK, and `atFrame` is called once the main window shows; it returns
/// true when it is done, and the window is then closed. A form window that runs modally goes to
/// `atForm` when one is given (the user fills it in and closes it; the program's modal loop goes on
/// meanwhile). `atMessage` hears each message box's text as the user answers it. Any other modal
/// dialog (General Options) goes to `atDialog` when one is given.
inline Session RunAsUser(const QString& serial, const std::function<bool(CMainFrame&)>& atFrame,
                         const std::function<void(forms::ui::FormDialog&)>& atForm = {},
                         const std::function<void(const QString&)>& atMessage = {},
                         const std::function<void(QDialog&)>& atDialog = {}) {
    auto& app = TestApplication();
    Session session;
    bool closing = false;
    bool inFrame = false;
    UserTimer user([&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            session.messages.push_back(box->text());
            if (atMessage)
                atMessage(box->text());
            box->button(box->buttons().contains(box->button(QMessageBox::Ok)) ? QMessageBox::Ok
                                                                              : QMessageBox::Yes)
                ->click();
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal);
            dialog != nullptr && dialog->findChild<QLineEdit*>(QStringLiteral("ctl1190")) != nullptr) {
            session.splashSeen = true;
            if (serial.isEmpty()) {
                dialog->findChild<QPushButton*>(QStringLiteral("ctl1020"))->click();
            } else {
                dialog->findChild<QLineEdit*>(QStringLiteral("ctl1190"))->setText(serial);
                dialog->findChild<QPushButton*>(QStringLiteral("ctl1148"))->click();
            }
            return;
        }
        if (auto* form = dynamic_cast<forms::ui::FormDialog*>(modal); form != nullptr && atForm) {
            atForm(*form);
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal);
            dialog != nullptr && dynamic_cast<forms::ui::FormDialog*>(modal) == nullptr && atDialog) {
            atDialog(*dialog);
            return;
        }
        // A command the callback runs may let events run (a form that closes before its modal
        // loop has returned): the callback's next step waits until the command is done, unless
        // the command is a popup menu that waits for the user's choice.
        if (modal != nullptr || closing || (inFrame && QApplication::activePopupWidget() == nullptr))
            return;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* frame = qobject_cast<CMainFrame*>(widget);
            if (frame == nullptr || !frame->isVisible())
                continue;
            // The callback may open and close windows: the list of top-level widgets is stale after it.
            const bool outer = inFrame;
            inFrame = true;
            const bool done = atFrame(*frame);
            inFrame = outer;
            if (done) {
                closing = true;
                frame->close();
            }
            break;
        }
    });
    session.exitCode = RunWinKyr(app);
    return session;
}

/// The menu-bar action of a command: the item of a menu with the command's id, or the menu-bar
/// item of `barTitle` ("Soil..."); null when there is none.
inline QAction* MenuBarItem(CMainFrame& frame, int id, const char* barTitle = nullptr) {
    for (QAction* title : frame.menuBar()->actions()) {
        if (barTitle != nullptr && title->text() == QLatin1String(barTitle))
            return title;
        if (QMenu* menu = title->menu())
            for (QAction* item : menu->actions())
                if (item->data().toInt() == id)
                    return item;
    }
    return nullptr;
}

/// Clicks the menu item of a command as a user would; false when it is missing or greyed.
inline bool ChooseMenuItem(CMainFrame& frame, int id, const char* barTitle = nullptr) {
    frame.UpdateCommandStates();  // as opening the menu does
    QAction* item = MenuBarItem(frame, id, barTitle);
    if (item == nullptr || !item->isEnabled())
        return false;
    item->trigger();
    return true;
}

/// The frame's Window menu, which lists the open windows each time it opens.
inline QMenu* WindowMenu(CMainFrame& frame) {
    for (QMenu* menu : frame.menuBar()->findChildren<QMenu*>())
        if (menu->title() == QStringLiteral("&Window"))
            return menu;
    return nullptr;
}

/// Presses the button of a command on a toolbar; false when it is missing or greyed.
inline bool PressToolbarButton(CMainFrame& frame, QToolBar* bar, int id) {
    frame.UpdateCommandStates();
    for (QAction* action : bar->actions())
        if (action->data().toInt() == id && action->isEnabled()) {
            action->trigger();
            return true;
        }
    return false;
}

/// Clicks a button of the measurement bar under the menu (Measure, STOP and the like); false when
/// it is missing or greyed.
inline bool PressBarButton(CMainFrame& frame, int id) {
    frame.UpdateCommandStates();
    QPushButton* button = frame.Bar()->Button(id);
    if (button == nullptr || !button->isEnabled())
        return false;
    button->click();
    return true;
}

}  // namespace winkyr_test
