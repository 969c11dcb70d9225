// Under a real X display: the Library menu of the main frame opens the data library's forms and the
// conductor mechanical parameter estimation, and "New Study Case from Default Configuration" opens
// the default case dialog, which says that no probe configuration is installed. The pictures are
// kept for people to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>

#include "app/commandids.h"
#include "app/ui/default.h"
#include "tests/app/apprun.h"

namespace {

TEST(WindowScreenshot, LibraryMenuAndDefaultCaseOpenTheirForms) {
    winkyr_test::TestApplication();
    const char* dir = std::getenv("WINKYR_SCREENSHOT_DIR");
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        ASSERT_EQ(dir, nullptr) << "no X display for the screenshot run";
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    }
    const std::filesystem::path folder = dir != nullptr ? dir : "screenshots";
    std::filesystem::create_directories(folder);
    winkyr_test::ScopedCaseForms forms("SITE1");

    // The user looks at each form once it has painted, keeps its picture and cancels it.
    QStringList titles;
    std::string missing;
    int settled = 0;
    winkyr_test::UserTimer user([&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || qobject_cast<QMessageBox*>(dialog) != nullptr ||
            dialog->findChild<QLineEdit*>(QStringLiteral("ctl1190")) != nullptr) {
            settled = 0;
            return;
        }
        if (++settled < 10)
            return;
        settled = 0;
        titles << dialog->windowTitle();
        const std::string name = "library-" + std::to_string(titles.size()) + ".png";
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString((folder / name).string()));
        if (auto* defaultCase = qobject_cast<Default*>(dialog))
            missing = defaultCase->MissingConfigurationsText();
        dialog->reject();
    });

    QStringList libraryItems;
    std::vector<int> commands;
    std::vector<bool> opened;
    std::size_t next = 0;
    winkyr_test::RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        if (commands.empty()) {
            for (QAction* popup : frame.menuBar()->actions()) {
                if (popup->menu() == nullptr)
                    continue;
                for (QAction* item : popup->menu()->actions()) {
                    const int id = item->data().toInt();
                    if (popup->text() == QLatin1String("&Library") && id != 0) {
                        libraryItems << item->text();
                        commands.push_back(id);
                    }
                }
            }
            commands.push_back(cmd::kNewDefaultCase);
            return false;
        }
        if (next < commands.size()) {
            opened.push_back(frame.RouteCommand(commands[next++]));
            return false;
        }
        return true;
    });

    EXPECT_EQ(libraryItems,
              (QStringList{"Conductor Library...", "Cable Configurations...", "Cables...", "Tower Library...",
                           "Find Tower...", "Conductor Mechanical Parameters..."}));
    EXPECT_EQ(opened, std::vector<bool>(commands.size(), true)) << "the installation holds what each needs";
    ASSERT_EQ(titles.size(), static_cast<qsizetype>(commands.size())) << titles.join(", ").toStdString();
    EXPECT_EQ(titles[3], QStringLiteral("Tower Library"));
    EXPECT_EQ(titles[4], QStringLiteral("Tower Library"));
    EXPECT_EQ(titles.back(),
              QStringLiteral("Select Case Name, Function, Directory, and Probe Configuration"));
    EXPECT_NE(missing.find("No probe configuration parameter files are installed"), std::string::npos)
        << "none ship: the dialog says so";
}

}  // namespace
