#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/ui/cmainframe.h"
#include "app/ui/winkyrapp.h"
#include "tests/platform/qtapplication.h"

namespace winkyr_test {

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

/// What the "user" saw and did while the program ran in this process.
struct Session {
    std::vector<QString> messages;
    bool splashSeen = false;
    int exitCode = -1;
};

/// Runs the program as a user would: the start dialog is answered with `serial` (or quit when
/// empty), message boxes with OK, and `atFrame` is called once the main window shows; it returns
/// true when it is done, and the window is then closed.
inline Session RunAsUser(const QString& serial, const std::function<bool(CMainFrame&)>& atFrame) {
    auto& app = TestApplication();
    Session session;
    QTimer user;
    user.setInterval(20);
    bool closing = false;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            session.messages.push_back(box->text());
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
        if (modal != nullptr || closing)
            return;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* frame = qobject_cast<CMainFrame*>(widget);
            if (frame == nullptr || !frame->isVisible())
                continue;
            // The callback may open and close windows: the list of top-level widgets is stale after it.
            if (atFrame(*frame)) {
                closing = true;
                frame->close();
            }
            break;
        }
    });
    user.start();
    session.exitCode = RunWinKyr(app);
    return session;
}

}  // namespace winkyr_test
