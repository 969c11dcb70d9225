#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QMdiArea>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include "app/cmainframe.h"
#include "app/winkyrapp.h"
#include "tests/common/testsupport.h"
#include "tests/platform/qtapplication.h"

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// What the "user" saw while the program ran: the message boxes (answered with OK) and the main
// window (closed once seen).
struct Session {
    std::vector<QString> messages;
    QString title;
    bool maximized = false;
    int documents = -1;
    int exitCode = -1;
    std::string oneAndAHalf;  ///< 1.5 as the C library printed it while the window was up
};

Session RunAsUser() {
    winkyr_test::TestApplication();
    auto& app = static_cast<QApplication&>(*QCoreApplication::instance());
    Session session;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            session.messages.push_back(box->text());
            box->button(QMessageBox::Ok)->click();
            return;
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* frame = qobject_cast<CMainFrame*>(widget);
            if (frame == nullptr || !frame->isVisible())
                continue;
            char number[16];
            std::snprintf(number, sizeof number, "%.1f", 1.5);
            session.oneAndAHalf = number;
            session.title = frame->windowTitle();
            session.maximized = frame->isMaximized();
            session.documents = static_cast<int>(frame->MdiArea()->subWindowList().size());
            frame->close();
        }
    });
    user.start();
    session.exitCode = RunWinKyr(app);
    return session;
}

std::filesystem::path TestHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    return std::filesystem::path(data != nullptr ? data : "/tmp").parent_path();
}

TEST(WinKyrApp, ShowsTheEmptyMainWindowAndEndsCleanlyWhenItIsClosed) {
    const Session session = RunAsUser();
    EXPECT_EQ(session.exitCode, 0);
    EXPECT_EQ(session.title, QStringLiteral("WinKYR 7.5  - May 2019")) << "two blanks before the dash";
    EXPECT_TRUE(session.maximized);
    EXPECT_EQ(session.documents, 0) << "the start opens no document";
    EXPECT_TRUE(session.messages.empty());
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "winkyr"))
        << "the first start makes the user folder";
}

TEST(WinKyrApp, KeepsTheDecimalPointUnderACommaDecimalLocale) {
    // The toolkit takes the C library's locale from the environment when the application object
    // is made, as the comma-decimal locale here stands for; files must not follow it.
    winkyr_test::TestApplication();
    commontest::GermanLocale german;
    ASSERT_TRUE(german.Active()) << "no de_DE.UTF-8 locale: scripts/install-deps.sh generates it";
    const Session session = RunAsUser();
    EXPECT_EQ(session.exitCode, 0);
    EXPECT_EQ(session.oneAndAHalf, "1.5");
}

TEST(WinKyrApp, MissingInstallationFolderIsNamedAndEndsTheProgramWithCodeOne) {
    const std::string missing = (TestHome() / "no-such-installation").string();
    ScopedEnv home("KYR_HOME", missing);
    const Session session = RunAsUser();
    EXPECT_EQ(session.exitCode, 1);
    ASSERT_EQ(session.messages.size(), 1u);
    EXPECT_TRUE(session.messages[0].contains(QString::fromStdString(missing)))
        << session.messages[0].toStdString();
    EXPECT_TRUE(session.title.isEmpty()) << "no main window without the installation";
}

TEST(WinKyrApp, UnwritableUserFolderIsNamedAndTheProgramStillStarts) {
    // A plain file where the user folder's parent should be: no user, root included, can create it.
    const std::filesystem::path blocker = TestHome() / "blocker-file";
    std::filesystem::create_directories(blocker.parent_path());
    std::ofstream(blocker) << "not a folder";
    ScopedEnv data("XDG_DATA_HOME", (blocker / "data").string());
    const Session session = RunAsUser();
    EXPECT_EQ(session.exitCode, 0);
    ASSERT_EQ(session.messages.size(), 1u);
    EXPECT_TRUE(session.messages[0].contains(QString::fromStdString((blocker / "data" / "winkyr").string())))
        << session.messages[0].toStdString();
    EXPECT_EQ(session.title, QStringLiteral("WinKYR 7.5  - May 2019"));
}

TEST(WinKyrExecutable, StaysUpUntilAskedToEndAndThenExitsCleanly) {
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(WINKYR_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    EXPECT_FALSE(program.waitForFinished(2000)) << "the program must keep running until it is closed";
    program.terminate();  // SIGTERM, as when the session ends: the window closes as if by the user
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
