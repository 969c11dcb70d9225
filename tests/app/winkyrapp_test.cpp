/*
 * Runs the whole program from its start dialog to its exit, mostly inside the test process and at
 * the end as a process of its own. RunAsUser plays the user: it gives the serial number and calls
 * the test's callback with the frame, tick after tick, until the callback returns true. It then
 * hands back the exit code and the messages shown, and the checks are made on these and on what
 * the callback noted. Tests that look at the user's files first point XDG_DATA_HOME at a fresh
 * folder, and that setting must outlive the session and the checks on its files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include "app/appstartup.h"
#include "app/commandids.h"
#include "app/kyrdoc.h"
#include "app/toolbarids.h"
#include "app/ui/ccasepackunpack.h"
#include "app/ui/cchildframe.h"
#include "app/ui/dialogbar.h"
#include "app/ui/splash.h"
#include "common/folders.h"
#include "editor/ui/editorviewwidget.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge00.h"
#include "elements/grd_ge02.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "tests/app/apprun.h"
#include "tests/app/editorsteps.h"
#include "tests/common/testsupport.h"

namespace {

using winkyr_test::RunAsUser;
using winkyr_test::ScopedEnv;

// The variable is read at each call, so the answer changes while a ScopedEnv replaces it: /t/data
// gives /t, and /t/own/Name gives /t/own.
std::filesystem::path TestHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    return std::filesystem::path(data != nullptr ? data : "/tmp").parent_path();
}

// Follows XDG_DATA_HOME as it is at the call, so it has to be called while the test's ScopedEnv is
// alive. The variable must be set, as a path cannot be built from a null pointer.
std::filesystem::path UserRoot() {
    return std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "winkyr";
}

/// A data folder of the test's own, so that tests run side by side do not share kyr.cfg.
std::string OwnDataHome() {
    // The running test's name is the folder's name, so this works only inside a test, and two
    // tests of one name would share a folder. As an argument to ScopedEnv it is worked out before
    // the variable changes.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto folder = TestHome() / "own" / info->name();
    // Clears what an earlier run left, or an old kyr.cfg could pass for one written by this run.
    // The folder is not made again here.
    std::filesystem::remove_all(folder);
    return folder.string();
}

// The titles keep their ampersands and the bar's order. Hidden menus would be listed too, since
// actions() does not filter.
QStringList MenuTitles(CMainFrame& frame) {
    QStringList titles;
    for (QAction* action : frame.menuBar()->actions())
        titles << action->text();
    return titles;
}

// A single tick is enough: everything is read from the frame in one call, and returning true then
// ends the session, after which kyr.cfg must be there.
TEST(WinKyrApp, StartsWithTheFullFrameAndWritesItsSettingsAtExit) {
    ScopedEnv data("XDG_DATA_HOME", OwnDataHome());
    QString title;
    QStringList menus;
    int toolbarButtons = 0;
    bool maximized = false;
    // Starts at -1 so that a callback that was not reached cannot pass for a frame with 0
    // documents.
    int documents = -1;
    QString connection;
    QString status;
    const auto session = RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        title = frame.windowTitle();
        maximized = frame.isMaximized();
        documents = static_cast<int>(frame.MdiArea()->subWindowList().size());
        menus = MenuTitles(frame);
        toolbarButtons = static_cast<int>(frame.MainToolBar()->actions().size());
        status = frame.Bar()->Field(1242)->text();
        // Called directly so that the status pane is up to date when the next line reads it,
        // without waiting for the frame's own timer.
        frame.OnTimer();
        connection = frame.StatusPaneText();
        return true;
    });
    EXPECT_TRUE(session.splashSeen);
    EXPECT_EQ(session.exitCode, 0);
    EXPECT_TRUE(session.messages.empty())
        << (session.messages.empty() ? std::string() : session.messages[0].toStdString());
    EXPECT_EQ(title, QStringLiteral("WinKYR 7.5  - May 2019")) << "two blanks before the dash";
    EXPECT_TRUE(maximized);
    EXPECT_EQ(documents, 0) << "the start opens no document";
    EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Library", "&Help"}));
    EXPECT_EQ(toolbarButtons, 15) << "toolbar 522";
    EXPECT_FALSE(status.isEmpty()) << "the status field shows the link's work";
    EXPECT_TRUE(connection.startsWith(QStringLiteral("SN: 12,  Model: 2001/2001,")))
        << connection.toStdString();
    EXPECT_TRUE(std::filesystem::is_regular_file(UserRoot() / "kyr.cfg")) << "written at exit";
}

// After unpacking from another folder, New Study Case used to propose that folder: the study-case
// folder stays, and the next Unpack starts where the last one ended.
TEST(WinKyrApp, UnpackLeavesTheStudyCaseFolderAlone) {
    ScopedEnv data("XDG_DATA_HOME", OwnDataHome());
    std::string before, after, secondStart;
    int unpacks = 0;
    winkyr_test::TestApplication();
    // Answers the Unpack dialog. ChooseMenuItem below does not come back while the dialog is open,
    // so a second timer has to act as the user inside the dialog's event loop.
    winkyr_test::UserTimer user([&] {
        auto* dialog = qobject_cast<CCasePackUnpack*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        // Only the first dialog changes folder: it makes parcels, rescans so that the list holds
        // it, selects its row and opens it by a double click. The second dialog only notes where
        // it starts. Both are then accepted, which lets the menu command return.
        if (++unpacks == 1) {
            std::filesystem::create_directories(dialog->m_sFolder + "/parcels");
            dialog->Rescan();
            const auto& rows = dialog->Browser().Rows();
            for (int row = 0; row < static_cast<int>(rows.size()); ++row)
                if (rows[row].IsFolder() && rows[row].name == "parcels")
                    dialog->SelectRow(row);
            dialog->OnDblClkList();
        } else {
            secondStart = dialog->m_sFolder;
        }
        dialog->accept();
    });
    int step = 0;
    bool chosen = true;
    bool running = false;  // the user's ticks go on inside the dialog's own event loop
    RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        // Without this guard a tick arriving while the first dialog is open would raise step to 2
        // and ask for a second Unpack on top of it.
        if (running)
            return false;
        running = true;
        if (++step == 1) {
            // The order of the visits matters: the folder is read before the first Unpack, read
            // again after it, and only then is the second Unpack opened.
            before = GetUserDataDir();
            chosen = winkyr_test::ChooseMenuItem(frame, cmd::kUnpackCase);
        } else if (step == 2) {
            after = GetUserDataDir();
            chosen = winkyr_test::ChooseMenuItem(frame, cmd::kUnpackCase);
        }
        running = false;
        // The third visit finds step at 3 and ends the session; a command that could not be chosen
        // ends it sooner.
        return step > 2 || !chosen;
    });
    ASSERT_TRUE(chosen) << "File > Unpack Study Case Files";
    ASSERT_EQ(unpacks, 2);
    EXPECT_EQ(after, before);
    // Only the last part of the path is compared, which is the folder the first dialog went into.
    EXPECT_EQ(std::filesystem::path(secondStart).filename(), "parcels");
}

TEST(WinKyrApp, QuittingTheStartDialogEndsWithoutFrameOrSettings) {
    ScopedEnv data("XDG_DATA_HOME", OwnDataHome());
    bool frameSeen = false;
    // Here to show that it is not reached: quitting the start dialog must end the program before a
    // frame exists.
    const auto session = RunAsUser(QString(), [&](CMainFrame&) {
        frameSeen = true;
        return true;
    });
    EXPECT_TRUE(session.splashSeen);
    EXPECT_EQ(session.exitCode, 0);
    EXPECT_FALSE(frameSeen);
    EXPECT_FALSE(std::filesystem::exists(UserRoot() / "kyr.cfg")) << "nothing written when the start is quit";
}

TEST(WinKyrApp, InvalidSerialNumberIsRefusedByTheStartDialog) {
    // 0 is outside 1..999: the dialog says so and stays; the user then quits.
    int attempts = 0;
    auto& app = winkyr_test::TestApplication();
    std::vector<QString> messages;
    // The message box opens over the start dialog and is then the active modal widget, so it is
    // looked for first. The ticks run: enter 0 and press ctl1148, close the box with OK, then
    // press ctl1020 to quit.
    winkyr_test::UserTimer user([&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages.push_back(box->text());
            box->button(QMessageBox::Ok)->click();
        } else if (modal != nullptr) {
            auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("ctl1190"));
            // Another modal widget without the serial field is left alone until a later tick.
            if (edit == nullptr)
                return;
            // Counted before the click: the box may run its own event loop inside click(), and
            // ticks arriving there must already see the first attempt as made.
            if (attempts++ == 0) {
                edit->setText(QStringLiteral("0"));
                modal->findChild<QPushButton*>(QStringLiteral("ctl1148"))->click();
            } else {
                modal->findChild<QPushButton*>(QStringLiteral("ctl1020"))->click();
            }
        }
    });
    // Called without RunAsUser, which would fill in the serial number itself. It returns when the
    // program has ended, so the messages are complete by then.
    EXPECT_EQ(RunWinKyr(app), 0);
    // Exactly one refusal: none would mean that 0 was accepted, and the count also guards the
    // index below.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].toStdString(), kInvalidSerialText);
    EXPECT_NE(messages[0].indexOf(QStringLiteral("1 to 999")), -1) << "the message gives the range";
}

TEST(WinKyrApp, StartDialogTakesUpToThreeDigitsOnly) {
    winkyr_test::TestApplication();
    struct Typed {
        const char* keys;
        const char* shown;
    };
    // A refused key leaves the text as it was and typing goes on: 4a0 loses its letter and gives
    // 40, 1000 loses its fourth digit and gives 100, and -7 loses its sign.
    const Typed cases[] = {{"40", "40"}, {"4a0", "40"}, {"1000", "100"}, {"-7", "7"}, {"x", ""}};
    for (const Typed& typed : cases) {
        SCOPED_TRACE(typed.keys);
        Splash dialog(QStringLiteral("1.0"), QString());
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("ctl1190"));
        ASSERT_NE(edit, nullptr);
        for (const char* key = typed.keys; *key != '\0'; ++key) {
            // Sent key by key because QLineEdit checks typed input against its validator, while
            // setText() would go past it. The text carried by the event is what gets typed, so the
            // key code need not match.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(*key)));
            QApplication::sendEvent(edit, &press);
        }
        EXPECT_EQ(edit->text().toStdString(), typed.shown);
    }
}

TEST(WinKyrApp, ClosingTheEditorWindowRegroupsTheNodeInterfaces) {
    // The node interfaces take the group found at them when an editor window closes; the case's
    // other windows hear of the change while the closing one goes away.
    ScopedEnv data("XDG_DATA_HOME", OwnDataHome());
    winkyr_test::ScopedCaseForms forms("SITE1");
    // Feet in a metre, about 3.2808, so 10 * kFeet is about 32.81 feet, the length of 10 metres.
    constexpr double kFeet = 1.0 / 0.3048;
    GRD_GE00* node = nullptr;
    std::string groupAfterClose;
    qsizetype windowsBeforeClose = 0;
    qsizetype windowsAfterClose = 0;
    winkyr_test::NewCaseEditor opening;
    bool closed = false;
    bool reopened = true;
    int step = 0;
    RunAsUser(QStringLiteral("40"), [&](CMainFrame& frame) {
        // Looks the editor up afresh each time instead of keeping a pointer, because the widget is
        // destroyed after its window closes. A null answer means that it is gone.
        const auto editor = [&frame] { return frame.findChild<EditorViewWidget*>(); };
        if (!closed) {
            // Opening the case and its editor takes several ticks: Open is called in each one
            // until it returns the editor, and a failure ends the session.
            if (opening.Open(frame) == nullptr)
                return opening.Failed();
            auto* caseFrame = qobject_cast<CChildFrame*>(frame.MdiArea()->subWindowList().front());
            M139Data& model = *caseFrame->Document().pM139Data;
            GroundCommit commit(model);
            auto conductor = CreateElement(GRD_GE02::kType, &model);
            // The conductor is given by its parameters and its geometry is worked out from them,
            // so the count must be set before the conversion. The node below goes the other way,
            // from its point to its parameters.
            conductor->vParameters = GRD_GE02::ParametersBetween(0, 0, 10 * kFeet, 0, 1.5);
            conductor->nParameters = static_cast<int>(conductor->vParameters.size());
            conductor->ParametersToGeometry();
            conductor->sGroup = "G1";
            commit.Add(std::move(conductor));
            auto element = CreateElement(GRD_GE00::kType, &model);
            // The element is handed over with std::move, so from here on node is a bare pointer to
            // something the test does not own. It is read in later ticks, while the case is still
            // open.
            node = static_cast<GRD_GE00*>(commit.Add(std::move(element)));
            node->ptNode = {5, 1, -0.5};
            node->GeometryToParameters();
            // Differs from the conductor's G1, so that a regrouping can be seen.
            node->sGroup = "OLD";
            commit.Push("Insert Element");
            windowsBeforeClose = frame.MdiArea()->subWindowList().size();
            // The editor's parent is its MDI window. Closing that, and not the widget alone, is
            // what a user does, and it makes the window count drop by one.
            editor()->parentWidget()->close();
            closed = true;
            return false;
        }
        // A group already noted means that the last tick did its work, so the session can end. The
        // word none, used when there is no node, keeps this test true in that case as well.
        if (!groupAfterClose.empty())
            return true;
        // The editor may outlive the close by some ticks. The wait ends as soon as it is gone and
        // at the latest on the 50th tick, so an editor that stays leads to a failed check and not
        // to an endless session.
        if (editor() != nullptr && ++step < 50)
            return false;
        groupAfterClose = node != nullptr ? node->sGroup : std::string("none");
        windowsAfterClose = frame.MdiArea()->subWindowList().size();
        // Once more with an editor window that closes with the case when the program ends.
        if (node != nullptr)
            node->sGroup = "OLD";
        reopened = winkyr_test::ChooseMenuItem(frame, cmd::kProbeSystemGeometry);
        return false;
    });
    ASSERT_FALSE(opening.Failed()) << opening.Failure();
    // Only compared with null: the case has closed with the session, so the element must not be
    // read any more.
    ASSERT_NE(node, nullptr) << "no editor window opened";
    EXPECT_EQ(groupAfterClose, "G1");
    EXPECT_EQ(windowsAfterClose, windowsBeforeClose - 1) << "the case's other windows stay";
    EXPECT_TRUE(reopened) << "Edit > Probe & System Geometry, once the editor was closed";
}

// Three ticks, one per case of the switch: open the case, look at it and close it, look at the
// frame again. Each command gets a tick of its own so that menus and toolbars have changed before
// they are read. A command that cannot be chosen is named in missing and ends the session at once.
TEST(WinKyrApp, NewCaseSwitchesMenusAndToolbarsAndClosingItRestoresThem) {
    ScopedEnv data("XDG_DATA_HOME", OwnDataHome());
    winkyr_test::ScopedCaseForms forms("SITE1");
    int caseToolbar = 0;
    QStringList caseMenus;
    int frameToolbarAfter = 0;
    QStringList menusAfter;
    QString functionOpen, functionAfter, statusAfter;
    int step = 0;
    bool calibrationShown = false;
    std::string missing;  // a command that was not in its menu, or greyed
    const auto session = RunAsUser(QStringLiteral("40"), [&](CMainFrame& frame) {
        switch (step++) {
            case 0:
                if (!winkyr_test::ChooseMenuItem(frame, cmd::kNewStudyCase))
                    missing = "File > New Study Case";
                return !missing.empty();
            case 1:
                caseToolbar = frame.MainToolbarResource();
                caseMenus = MenuTitles(frame);
                calibrationShown = winkyr_test::ChooseMenuItem(frame, cmd::kManualCalibrationData);
                // Brings the measurement bar up to date at once, so that field 1098 shows the open
                // case's function when it is read.
                frame.OnTimer();
                functionOpen = frame.Bar()->Field(1098)->text();
                // A marker planted just before the close; finding it there afterwards would show
                // that the bar kept the closed case's message.
                frame.Bar()->Field(1242)->setText(QStringLiteral("Measurement 5 of 10"));
                if (!winkyr_test::ChooseMenuItem(frame, cmd::kFileClose))
                    missing = "File > Close";
                return !missing.empty();
            default:
                frameToolbarAfter = frame.MainToolbarResource();
                menusAfter = MenuTitles(frame);
                // The bar is refreshed again before reading, as the comparison is with what it
                // shows when no case is open.
                frame.OnTimer();
                functionAfter = frame.Bar()->Field(1098)->text();
                statusAfter = frame.Bar()->Field(1242)->text();
                return true;
        }
    });
    ASSERT_TRUE(missing.empty()) << missing;
    EXPECT_EQ(caseToolbar, kToolbarCase);
    EXPECT_EQ(caseMenus, (QStringList{"&File", "&Edit", "&View", "&Library", "&Window", "&Help"}));
    EXPECT_EQ(frameToolbarAfter, kToolbarFrame) << "the last case closed";
    EXPECT_EQ(menusAfter, (QStringList{"&File", "&View", "&Library", "&Help"}));
    EXPECT_TRUE(calibrationShown)
        << "View > Manual Calibration Data, and the case's commands reach its document";
    EXPECT_TRUE(std::any_of(session.messages.begin(), session.messages.end(), [](const QString& m) {
        return m.startsWith(QStringLiteral("Calibration Factors:"));
    }));
    // The measurement bar used to keep the closed case's function and messages.
    EXPECT_NE(functionOpen, QStringLiteral("Function")) << "the open case's function shows";
    EXPECT_EQ(functionAfter, QStringLiteral("Function"));
    EXPECT_NE(statusAfter, QStringLiteral("Measurement 5 of 10")) << "(the link may have spoken since)";
}

// Ends the session by SIGTERM while a changed case and a modal dialog are open. The exit must
// still be orderly: code 0, settings written and no question asked.
TEST(WinKyrApp, SessionEndClosesTheOpenDialogAndCaseAndWritesTheSettings) {
    ScopedEnv data("XDG_DATA_HOME", OwnDataHome());
    winkyr_test::ScopedCaseForms forms("SITE1");
    int step = 0;
    bool caseChosen = false;
    bool aboutShown = false;
    const auto session = RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        if (step++ == 0) {
            caseChosen = winkyr_test::ChooseMenuItem(frame, cmd::kNewStudyCase);
            if (!caseChosen)
                return true;
            // Unsaved changes would ask before closing when the user quits.
            qobject_cast<CChildFrame*>(frame.MdiArea()->subWindowList().front())
                ->Document()
                .SetModifiedFlag(true);
            // Posted to run after this callback returns. Chosen directly, a dialog with its own
            // event loop would hold up the next line, and the timer that raises the signal would
            // not be started.
            QTimer::singleShot(0, &frame, [&frame] { winkyr_test::ChooseMenuItem(frame, cmd::kAbout); });
            // Runs inside the dialog's event loop half a second later. It notes that a dialog is
            // up before raising the signal, since otherwise the test could pass without having one
            // open.
            QTimer::singleShot(500, [&aboutShown] {
                aboutShown = qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr;
                std::raise(SIGTERM);
            });
        }
        return false;  // only the signal ends this session
    });
    ASSERT_TRUE(caseChosen) << "File > New Study Case";
    EXPECT_TRUE(aboutShown) << "Help > About KYR...";
    EXPECT_EQ(session.exitCode, 0);
    for (const QString& message : session.messages)
        EXPECT_FALSE(message.contains(QStringLiteral("Exit anyway"))) << "no question at a session's end";
    EXPECT_TRUE(std::filesystem::is_regular_file(UserRoot() / "kyr.cfg"));
}

TEST(WinKyrApp, ADroppedFileThatIsNoCaseIsRefusedAndTheOpenCaseStays) {
    ScopedEnv data("XDG_DATA_HOME", OwnDataHome());
    winkyr_test::ScopedCaseForms forms("SITE1");
    const std::filesystem::path notes = TestHome() / "own" / "meeting notes.txt";
    std::ofstream(notes) << "not a case";
    qsizetype casesBefore = 0;
    qsizetype casesAfter = 0;
    int step = 0;
    bool caseChosen = false;
    const auto session = RunAsUser(QStringLiteral("40"), [&](CMainFrame& frame) {
        if (step++ == 0) {
            caseChosen = winkyr_test::ChooseMenuItem(frame, cmd::kNewStudyCase);
            return !caseChosen;
        }
        // Counted in the second tick, when the new case's windows are there, as the number to
        // compare with after the drop.
        casesBefore = frame.MdiArea()->subWindowList().size();
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QString::fromStdString(notes.string()))});
        // A drop follows a drag-enter event, as it does in Qt's own delivery. sendEvent returns
        // only when the event has been handled, so events and mime data can live on the stack and
        // the windows can be counted straight after.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &drop);
        casesAfter = frame.MdiArea()->subWindowList().size();
        return true;
    });
    ASSERT_TRUE(caseChosen) << "File > New Study Case";
    // Without this, 0 windows before and 0 after would pass for a case that was kept.
    EXPECT_GT(casesBefore, 0);
    EXPECT_EQ(casesAfter, casesBefore) << "the open case is kept";
    bool named = false;
    for (const QString& message : session.messages) {
        named = named || message.contains(QStringLiteral("meeting notes.txt"));
        EXPECT_FALSE(message.startsWith(QStringLiteral("File Not Found"))) << message.toStdString();
    }
    EXPECT_TRUE(named) << "the refusal names the dropped file";
}

TEST(WinKyrApp, DiagnosticsNeedsAUsableLink) {
    ScopedEnv data("XDG_DATA_HOME", OwnDataHome());
    int step = 0;
    bool pressed = false;
    const winkyr_test::Session session = RunAsUser(QStringLiteral("40"), [&](CMainFrame& frame) {
        if (step++ == 0)
            pressed = winkyr_test::PressToolbarButton(frame, frame.MainToolBar(), cmd::kDiagnostics);
        // The button is pressed in the first tick, which leaves step at 1; the second tick makes
        // it 2 and ends the session.
        return step > 1;
    });
    ASSERT_TRUE(pressed) << "the toolbar's Diagnostics button";
    ASSERT_FALSE(session.messages.empty());
    // The last message is the answer to the button. Either text will do, because it depends on
    // whether communications are switched off or no unit was found.
    const QString refusal = session.messages.back();
    EXPECT_TRUE(refusal == QStringLiteral("KYR communications are disabled!") ||
                refusal.startsWith(QStringLiteral("KYR not detected!")))
        << refusal.toStdString();
}

TEST(WinKyrApp, VoltageGainCalibrationAsksForAConnectedUnit) {
    ScopedEnv data("XDG_DATA_HOME", OwnDataHome());
    bool enabled = false;
    const auto session = RunAsUser(QStringLiteral("40"), [&](CMainFrame& frame) {
        // Gives false when the command is missing from its menu or greyed, so enabled stands for
        // both being in order.
        enabled = winkyr_test::ChooseMenuItem(frame, cmd::kVoltageGainCalibration);
        return true;
    });
    EXPECT_TRUE(enabled) << "File > Voltage Gain Calibration";
    ASSERT_EQ(session.messages.size(), 1u) << "no unit answers the test's program";
    EXPECT_TRUE(session.messages[0].startsWith(QStringLiteral("KYR not detected!")) ||
                session.messages[0] == QStringLiteral("KYR communications are disabled!"))
        << session.messages[0].toStdString();
}

TEST(WinKyrApp, KeepsTheDecimalPointUnderACommaDecimalLocale) {
    // The toolkit takes the C library's locale from the environment when the application object
    // is made, as the comma-decimal locale here stands for; files must not follow it.
    ScopedEnv data("XDG_DATA_HOME", OwnDataHome());
    winkyr_test::TestApplication();
    commontest::GermanLocale german;
    // Without the locale the decimal point would be there anyway and the test would prove nothing,
    // so it fails here instead.
    ASSERT_TRUE(german.Active()) << "no de_DE.UTF-8 locale: scripts/install-deps.sh generates it";
    std::string oneAndAHalf;
    const auto session = RunAsUser(QStringLiteral("12"), [&](CMainFrame&) {
        char number[16];
        // snprintf follows the C library's numeric locale, so it would write 1,5 if the German one
        // were still in force. It is called inside the session to see the locale the program runs
        // with.
        std::snprintf(number, sizeof number, "%.1f", 1.5);
        oneAndAHalf = number;
        return true;
    });
    EXPECT_EQ(session.exitCode, 0);
    EXPECT_EQ(oneAndAHalf, "1.5");
}

// The folder named in KYR_HOME is not created. The program must show one message with its path and
// end with code 1 before a frame is made.
TEST(WinKyrApp, MissingInstallationFolderIsNamedAndEndsTheProgramWithCodeOne) {
    const std::string missing = (TestHome() / "no-such-installation").string();
    ScopedEnv home("KYR_HOME", missing);
    bool frameSeen = false;
    const auto session = RunAsUser(QStringLiteral("12"), [&](CMainFrame&) {
        frameSeen = true;
        return true;
    });
    EXPECT_EQ(session.exitCode, 1);
    ASSERT_EQ(session.messages.size(), 1u);
    EXPECT_TRUE(session.messages[0].contains(QString::fromStdString(missing)))
        << session.messages[0].toStdString();
    EXPECT_FALSE(frameSeen) << "no main window without the installation";
}

TEST(WinKyrApp, UnwritableUserFolderIsNamedAndTheProgramStillStarts) {
    // A plain file where the user folder's parent should be: no user, root included, can create it.
    const std::filesystem::path blocker = TestHome() / "blocker-file";
    // The blocker's path is worked out before XDG_DATA_HOME is replaced, and the file must exist
    // before the program starts.
    std::filesystem::create_directories(blocker.parent_path());
    std::ofstream(blocker) << "not a folder";
    ScopedEnv data("XDG_DATA_HOME", (blocker / "data").string());
    QString title;
    const auto session = RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        title = frame.windowTitle();
        return true;
    });
    EXPECT_EQ(session.exitCode, 0);
    // At least one and not exactly one: the first message names the user folder, and another one
    // about kyr.cfg follows.
    ASSERT_GE(session.messages.size(), 1u);
    EXPECT_TRUE(session.messages[0].contains(QString::fromStdString((blocker / "data" / "winkyr").string())))
        << session.messages[0].toStdString();
    EXPECT_EQ(title, QStringLiteral("WinKYR 7.5  - May 2019"));
    // The settings cannot be stored either, and the user is told so instead of losing them.
    bool told = false;
    for (const QString& message : session.messages)
        told = told || message.contains(QStringLiteral("kyr.cfg"));
    EXPECT_TRUE(told);
}

TEST(WinKyrExecutable, StaysUpUntilAskedToEndAndThenExitsCleanly) {
    const auto home = std::filesystem::path(OwnDataHome());
    QProcess program;
    // The child inherits the whole environment and only XDG_DATA_HOME is changed. This process
    // keeps its own value, so the check at the end builds the path from home and not with
    // UserRoot().
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(home.string()));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(WINKYR_EXECUTABLE), {QStringLiteral("--serial"), QStringLiteral("12")});
    ASSERT_TRUE(program.waitForStarted(10000));
    // False means that the three seconds ran out with the program still running, which is the
    // wanted result here.
    EXPECT_FALSE(program.waitForFinished(3000)) << "the program must keep running until it is closed";
    program.terminate();  // SIGTERM, as when the session ends: the window closes as if by the user
    // If this fails, the QProcess destructor kills the program, so no process is left behind.
    ASSERT_TRUE(program.waitForFinished(20000));
    // A process killed by the signal would count as CrashExit, so NormalExit shows that the
    // program handled SIGTERM and left by itself.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(home / "winkyr" / "kyr.cfg")) << "the settings are kept";
}

TEST(WinKyrExecutable, EndsAtTheStartDialogWhenTheSessionEnds) {
    // The settings are not read before a serial number is given, so none are written either: a kept
    // configuration stays as it was.
    const auto home = std::filesystem::path(OwnDataHome());
    // ofstream makes no folders, so the one for kyr.cfg has to be there first. The braces around
    // the stream below close the file before the program starts.
    std::filesystem::create_directories(home / "winkyr");
    { std::ofstream(home / "winkyr" / "kyr.cfg") << "KEPT\n"; }
    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(home.string()));
    // The offscreen platform needs no display, so the start dialog can open on a machine without
    // one.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Started without --serial, unlike the test above, so that it stops at the start dialog.
    program.start(QStringLiteral(WINKYR_EXECUTABLE), QStringList());
    ASSERT_TRUE(program.waitForStarted(10000));
    EXPECT_FALSE(program.waitForFinished(2000)) << "the start dialog waits for the serial number";
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000)) << "a session's end must not wait for the dialog";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    std::ifstream kept(home / "winkyr" / "kyr.cfg");
    std::string line;
    std::getline(kept, line);
    // The program writes its settings under this same name, so the line would be gone if it had
    // stored any.
    EXPECT_EQ(line, "KEPT");
}

}  // namespace
