// Under a real X display: the Library menu of the main frame opens the data library's forms, the
// conductor mechanical parameter estimation and the transfer functions of the acquisition units,
// and "New Study Case from Default Configuration" opens the default case dialog, which says that
// no probe configuration is installed. On the library forms
// the user looks at every entry of their lists and opens the forms their buttons lead to; every
// name, heading, value and drawing label those forms show is whole, at each screen size the test
// runs at. The pictures are kept for people to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "app/commandids.h"
#include "app/ui/default.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "forms/testing/cuttexts.h"
#include "forms/ui/formcontrols.h"
#include "forms/ui/formdialog.h"
#include "platform/impl/qtdc.h"
#include "tests/app/apprun.h"

namespace {

// One thing the user does on a form once it has painted: true when it is done, false when it is to
// go on at the next look.
using Step = std::function<bool(forms::ui::FormDialog&)>;

// Clicks the middle of the table's row as the table last laid it out.
void ClickRow(forms::ui::FormDialog& window, const CxPinax& table, int row) {
    const std::size_t first = table.m_rowHeadings ? 1 : 0;
    ASSERT_GE(table.m_columnEdges.size(), first + 2) << "the first column's edges";
    ASSERT_LT(row - table.m_firstRow, table.m_visibleRows) << "the row shows";
    const QPointF at((table.m_columnEdges[first] + table.m_columnEdges[first + 1]) / 2.0,
                     table.m_firstDataY + (row - table.m_firstRow + 0.5) * table.m_rowPixelHeight);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, window.Canvas()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window.Canvas(), &event);
    }
}

Step PickRow(int table, int row) {
    return [table, row](forms::ui::FormDialog& window) {
        const CxPinax* t = window.Form().Table(table);
        EXPECT_NE(t, nullptr);
        if (t != nullptr)
            ClickRow(window, *t, row);
        return true;
    };
}

// Picks the table's rows one after the other, a row each look.
Step PickEachRow(int table) {
    return [table, row = 0](forms::ui::FormDialog& window) mutable {
        const CxPinax* t = window.Form().Table(table);
        EXPECT_NE(t, nullptr);
        if (t == nullptr || row >= t->m_rows)
            return true;
        ClickRow(window, *t, row++);
        return row >= t->m_rows;
    };
}

// Presses the form's push button; a form it opens blocks here until the user closes it.
Step Press(int button) {
    return [button](forms::ui::FormDialog& window) {
        CxButton* item = window.Form().Button(button);
        auto* control = item != nullptr ? dynamic_cast<forms::ui::FormButton*>(item->m_control) : nullptr;
        EXPECT_NE(control, nullptr) << "button " << button;
        if (control != nullptr)
            control->Widget()->click();
        return true;
    };
}

TEST(WindowScreenshot, LibraryMenuAndDefaultCaseOpenTheirForms) {
    const auto shots = winkyr_test::ScreenshotFolder();
    if (!shots)
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    const std::filesystem::path folder = *shots;
    std::filesystem::create_directories(folder);
    winkyr_test::ScopedCaseForms forms("SITE1");

    // What the user does on a form before cancelling it: each conductor type, cable configuration,
    // cable type, tower and transfer function is looked at in turn (the last with its phase
    // unwrapped, then not); a conductor size is edited and a new type begun, and the tower
    // library's editor opens on the last tower.
    std::map<std::string, std::vector<Step>> plans = {
        {"lbe_005", {PickEachRow(0), PickRow(0, 0), PickRow(1, 0), Press(5), Press(3)}},
        {"lbe_010", {PickEachRow(0)}},
        {"lbe_002", {PickEachRow(0)}},
        {"lbe_008", {PickEachRow(0), Press(0)}},
        {"lbe_003", {PickEachRow(0)}},
        {"DAU_LIB", {PickEachRow(0), Press(2)}},
    };
    std::map<std::string, std::size_t> stepsTaken;

    // The user looks at each form once it has painted, keeps its picture and goes on.
    QStringList titles;
    std::string missing;
    std::string cut;
    std::set<std::string> reported;
    int settled = 0;
    std::size_t next = 0;
    std::size_t looksCommand = 0;
    int looks = 0;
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
        if (looksCommand != next) {
            looksCommand = next;
            looks = 0;
            titles << dialog->windowTitle();
        }
        ++looks;
        const std::string picture =
            "library-" + std::to_string(next) + (looks > 1 ? "-" + std::to_string(looks) : "") + ".png";
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString((folder / picture).string()));
        if (auto* defaultCase = qobject_cast<Default*>(dialog))
            missing = defaultCase->MissingConfigurationsText();
        if (auto* window = dynamic_cast<forms::ui::FormDialog*>(dialog)) {
            QImage scratch(window->Canvas()->size(), QImage::Format_RGB32);
            QPainter painter(&scratch);
            platform::QtDc measuring(painter);
            const std::string& form = window->Form().m_formName;
            std::istringstream texts(forms::testing::CutTexts(window->Form(), measuring));
            for (std::string line; std::getline(texts, line);) {
                if (reported.insert(form + ", " + line).second)
                    cut += form + " (" + picture + "), " + line + "\n";
            }
            const auto plan = plans.find(form);
            std::size_t& taken = stepsTaken[form];
            if (plan != plans.end() && taken < plan->second.size()) {
                if (plan->second[taken](*window))
                    ++taken;
                return;
            }
        }
        dialog->reject();
    });

    QStringList libraryItems;
    std::vector<int> commands;
    std::vector<bool> opened;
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
            ++next;
            opened.push_back(frame.RouteCommand(commands[next - 1]));
            return false;
        }
        return true;
    });

    EXPECT_EQ(libraryItems, (QStringList{"Conductor Library...", "Cable Configurations...", "Cables...",
                                         "Tower Library...", "Find Tower...",
                                         "Conductor Mechanical Parameters...", "DAU Transfer Functions..."}));
    EXPECT_EQ(opened, std::vector<bool>(commands.size(), true)) << "the installation holds what each needs";
    ASSERT_EQ(titles.size(), static_cast<qsizetype>(commands.size())) << titles.join(", ").toStdString();
    EXPECT_EQ(titles[3], QStringLiteral("Tower Library"));
    EXPECT_EQ(titles[4], QStringLiteral("Tower Library"));
    EXPECT_EQ(titles.back(),
              QStringLiteral("Select Case Name, Function, Directory, and Probe Configuration"));
    EXPECT_NE(missing.find("No probe configuration parameter files are installed"), std::string::npos)
        << "none ship: the dialog says so";
    for (const auto& [form, plan] : plans)
        EXPECT_EQ(stepsTaken[form], plan.size()) << form << " was not gone through";
    EXPECT_EQ(cut, "") << "texts shown cut";
}

}  // namespace
