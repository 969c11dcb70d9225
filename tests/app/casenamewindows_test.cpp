// A case's name as the user gives it, through the program's own windows: the new-case form, the
// case browser of File Open and the recent-file list. A case named "Süd Feld #2" used to be
// written with a Windows-1252 file name, listed as "SÜD FELD #2" but opened as a file that did not
// exist; a name with a folder in it ("../esc/...") failed to be written, lost the set-up and moved
// the case folder with every try.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/commandids.h"
#include "app/ui/caseopen.h"
#include "common/codepage.h"
#include "common/folders.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxlistbox.h"
#include "forms/ui/formdialog.h"
#include "forms/ui/formdriver.h"
#include "platform/impl/qttext.h"
#include "tests/app/apprun.h"
#include "tests/app/formsteps.h"

namespace {

using winkyr_test::OkButton;
using winkyr_test::OwnDataHome;
using winkyr_test::RunAsUser;
using winkyr_test::ScopedEnv;

const std::string kName = "S\303\274d Feld #2";  // UTF-8, as typed into the form

QStringList FileMenuTexts(CMainFrame& frame) {
    QStringList texts;
    frame.UpdateCommandStates();
    for (QAction* title : frame.menuBar()->actions())
        if (title->text() == QStringLiteral("&File") && title->menu() != nullptr) {
            emit title->menu()->aboutToShow();
            for (QAction* item : title->menu()->actions())
                texts << item->text();
        }
    return texts;
}

TEST(CaseNameWindows, ANameIsWrittenListedAndOpenedInOneSpellingAndAFolderInItIsRefused) {
    ScopedEnv data("XDG_DATA_HOME", OwnDataHome());
    std::string folderBefore, folderAfter;
    QString typedAfterRefusal, listedName, openedTitle;
    QStringList fileMenu;
    bool refusedOnce = false, busy = false, filling = false;
    int newCaseForms = 0;
    winkyr_test::TestApplication();
    // The browser of File Open: the user picks the row of the case and opens it.
    winkyr_test::UserTimer browserUser([&] {
        auto* browser = qobject_cast<CaseOpen*>(QApplication::activeModalWidget());
        if (browser == nullptr || !browser->isVisible())
            return;
        const auto& rows = browser->Browser().Rows();
        for (int row = 0; row < static_cast<int>(rows.size()); ++row)
            if (!rows[row].IsFolder()) {
                listedName = QString::fromStdString(rows[row].name);
                browser->SelectRow(row);
            }
        browser->OnOK();
    });
    int step = 0;
    const auto session = RunAsUser(
        QStringLiteral("40"),
        [&](CMainFrame& frame) {
            // The commands open modal windows: the user's next look waits until they are done.
            if (busy)
                return false;
            busy = true;
            switch (step++) {
                case 0:
                    folderBefore = GetUserDataDir();
                    EXPECT_TRUE(winkyr_test::ChooseMenuItem(frame, cmd::kNewStudyCase));
                    break;
                case 1:
                    folderAfter = GetUserDataDir();
                    EXPECT_TRUE(winkyr_test::ChooseMenuItem(frame, cmd::kFileClose));
                    break;
                case 2:
                    EXPECT_TRUE(winkyr_test::ChooseMenuItem(frame, cmd::kFileOpen));
                    break;
                default:
                    if (QMdiSubWindow* window = frame.MdiArea()->activeSubWindow())
                        openedTitle = window->windowTitle();
                    fileMenu = FileMenuTexts(frame);
                    busy = false;
                    return true;
            }
            busy = false;
            return false;
        },
        [&](forms::ui::FormDialog& window) {
            // A click that opens a message box lets the user's next look run meanwhile.
            if (filling)
                return;
            filling = true;
            forms::ui::FormDriver driver(window);
            CxDialog& form = window.Form();
            const std::string file = std::filesystem::path(form.m_formFilePath).filename().string();
            if (file == "NewKyrCase.DFE") {
                if (++newCaseForms == 1) {
                    driver.Select(0, 2);  // Tower Ground: a choice the refusal must keep
                    driver.Type(0, common::FileNameToText("../esc/" + kName));  // the form's text
                } else {
                    refusedOnce = window.isVisible();
                    typedAfterRefusal = platform::ToQString(form.EditBox(0)->GetText());
                    EXPECT_EQ(form.ListBox(0)->GetCurSel(), 2) << "the set-up typed stays";
                    driver.Type(0, common::FileNameToText(kName));
                }
            }
            driver.Click(OkButton(form));
            filling = false;
        });

    ASSERT_GE(session.messages.size(), 1u);
    EXPECT_TRUE(session.messages[0].startsWith(QStringLiteral("Inadmissible case name: ( .. )")))
        << session.messages[0].toStdString();
    EXPECT_TRUE(refusedOnce) << "the form stays open after the refusal";
    EXPECT_EQ(typedAfterRefusal, QString::fromStdString("../esc/" + kName));
    EXPECT_EQ(folderAfter, folderBefore) << "the case folder never changes by a name";
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(folderBefore) / (kName + ".DTT")))
        << "the files carry the name in UTF-8";
    EXPECT_EQ(listedName, QString::fromStdString("S\303\234D FELD #2")) << "listed in capitals, whole";
    EXPECT_TRUE(openedTitle.startsWith(QString::fromStdString(kName))) << openedTitle.toStdString();
    for (const QString& message : session.messages)
        EXPECT_FALSE(message.startsWith(QStringLiteral("File Not Found"))) << message.toStdString();
    EXPECT_TRUE(fileMenu.filter(QString::fromStdString(kName + ".DTT")).size() == 1)
        << "the recent file reads as the name: " << fileMenu.join(QLatin1Char('|')).toStdString();
}

}  // namespace
