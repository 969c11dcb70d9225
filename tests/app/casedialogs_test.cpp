/*
 * Drives the dialogs for opening, packing, multiple selection and titles as a caller would. A test
 * sets the public members, calls OnInitDialog, which fills the list or the fields, then calls the
 * handlers directly and reads the result from the members. Rows are addressed by number, so they
 * mean something only after OnInitDialog and until the list is read again. Prompts go to a
 * recorder that can also be given an answer in advance, and the files live in a temporary folder
 * made anew for each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "app/caseheader.h"
#include "app/ui/caseopen.h"
#include "app/ui/casetitle.h"
#include "app/ui/ccasepackunpack.h"
#include "app/ui/openmult.h"
#include "common/appdefaults.h"
#include "tests/common/testsupport.h"
#include "tests/platform/qtapplication.h"

namespace {

using commontest::ReadBytes;
using commontest::TempFolder;
using commontest::WriteBytes;
namespace fs = std::filesystem;

std::string CaseText(const char* date) {
    return std::string("KYR_STANDARD_DATA_FILE_V98\r\nUNIT_ID 3001\r\nDATE ") + date + " 08:00:00\r\nEND\r\n";
}

// The folder holds one subfolder, two .DTG cases and two .DTS cases. In both pairs date order is
// the opposite of name order: B (2020) comes before a (2021), and D (2018) before C (2019). A test
// can therefore tell from the first case which sorting is in force.
class CaseDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        winkyr_test::TestApplication();
        InitAppDefaults();
        fs::create_directory(m_folder.Path() / "sub");
        WriteBytes(m_folder.File("B.DTG"), CaseText("01/01/2020"));
        WriteBytes(m_folder.File("a.dtg"), CaseText("01/01/2021"));
        WriteBytes(m_folder.File("C.DTS"), CaseText("01/01/2019"));
        WriteBytes(m_folder.File("D.DTS"), CaseText("01/01/2018"));
    }
    // Builds one file pattern per function from the prefix and the function's letter: ".DT" gives
    // .DTG for function 0 and .DTS for function 1, while ".PK" gives the packed files. It is a
    // template because it needs nothing from the dialog but these three members.
    template <class Dialog>
    void SetFunctions(Dialog& dialog, const char* prefix) {
        dialog.m_nFunctions = g_FunctionCount;
        for (int i = 0; i < g_FunctionCount; ++i) {
            dialog.m_sFunctionNames[i] = g_FunctionNames[i];
            dialog.m_sPatterns[i] = prefix + g_FunctionLetters[i];
        }
    }
    // Row numbers depend on the sorting and on the folder rows, so tests look a case up by name.
    // The comparison is exact in letter case, and -1 means the case is not listed.
    int RowOf(const CaseBrowser& browser, const std::string& name) {
        for (std::size_t i = 0; i < browser.Rows().size(); ++i)
            if (browser.Rows()[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
    commontest::RecordedUser m_ui;
    TempFolder m_folder{"casedialogs"};
};

TEST_F(CaseDialogsTest, OpenListsFoldersThenCasesByDateAndReturnsTheChosenFile) {
    CaseOpen dialog;
    SetFunctions(dialog, ".DT");
    dialog.m_sFolder = m_folder.Path().string() + "/";
    dialog.m_iFunction = 0;
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Open KYR Study Case");
    EXPECT_EQ(g_CaseSortColumn, 1);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("ctl1155")->text().toStdString(), m_folder.Path().string() + "/");
    // The subfolder comes first, then B and a by date. The two .DTS cases belong to function 1 and
    // are left out.
    ASSERT_EQ(dialog.Browser().Rows().size(), 3u);
    EXPECT_EQ(dialog.Browser().Rows()[0].name, "sub");
    EXPECT_EQ(dialog.Browser().Rows()[1].name, "B");

    // OK without a case name does nothing.
    dialog.OnOK();
    // A result of 0 means the dialog was neither accepted nor given another result code.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(dialog.m_sPath.empty());

    // Row 2 is a.dtg. The name field shows it as "A", but the returned path must keep the letters
    // used on disk, since a file system may tell them apart.
    dialog.SelectRow(2);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("ctl1024")->text().toStdString(), "A");
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_sPath, m_folder.File("a.dtg"));
}

// A case name typed with its folder, whole or below the listed one, opens that folder's case and
// is not appended to the listed folder.
TEST_F(CaseDialogsTest, OpenTakesACaseNameTypedWithItsFolder) {
    const std::string sub = m_folder.Path().string() + "/sub";
    // The listed folder has a C.DTS but no C.DTG, so the expected path can come from the subfolder
    // alone.
    WriteBytes(sub + "/C.DTG", "case");
    // The first form is a full path, the second is relative to the listed folder; both must lead
    // to the same file.
    for (const std::string& typed : {sub + "/C", std::string("sub/C")}) {
        CaseOpen dialog;
        SetFunctions(dialog, ".DT");
        dialog.m_sFolder = m_folder.Path().string();
        dialog.m_iFunction = 0;
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.findChild<QLineEdit*>("ctl1024")->setText(QString::fromStdString(typed));
        dialog.OnOK();
        EXPECT_EQ(dialog.m_sPath, sub + "/C.DTG") << typed;
        // The dialog's folder moves along to the folder of the chosen case.
        EXPECT_EQ(dialog.m_sFolder, sub) << typed;
    }
}

// Enter on a folder used to close the browser as if a case had been chosen: it opens the folder.
TEST_F(CaseDialogsTest, EnterOnAFolderOpensIt) {
    CaseOpen dialog;
    SetFunctions(dialog, ".DT");
    dialog.m_sFolder = m_folder.Path().string();
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.SelectRow(0);
    auto* list = dialog.findChild<QTreeWidget*>("ctl1117");
    ASSERT_NE(list, nullptr);
    // sendEvent delivers the key at once, so the event can live on the stack and be examined
    // afterwards. Had the list not accepted it, Qt would pass it on to the dialog, where Return
    // presses the default button.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the key stays with the list";
    EXPECT_EQ(dialog.m_sFolder, m_folder.Path().string() + "/sub");
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(CaseDialogsTest, OpenWalksFoldersAndFunctionsAndRefusesBadModes) {
    CaseOpen dialog;
    SetFunctions(dialog, ".DT");
    dialog.m_sFolder = m_folder.Path().string();
    ASSERT_TRUE(dialog.OnInitDialog());
    // Function 1 lists the subfolder with C and D, which again makes three rows.
    dialog.OnSelChangeFunction(1);
    EXPECT_EQ(dialog.Browser().Rows().size(), 3u);
    dialog.SelectRow(0);
    dialog.OnDblClkList();
    EXPECT_EQ(dialog.m_sFolder, m_folder.Path().string() + "/sub");
    dialog.OnUpOneLevel();
    EXPECT_EQ(dialog.m_sFolder, m_folder.Path().string());

    // No folder or function names are set: the type is refused without them.
    CaseOpen bad;
    bad.m_dialog_type = 4;
    EXPECT_FALSE(bad.OnInitDialog());
    EXPECT_EQ(m_ui->Messages().back().text, "Invalid m_dialog_type parameter in CaseOpen::OnInitDialog()");
}

TEST_F(CaseDialogsTest, DeleteAsksAndRemovesOnlyThatCase) {
    // B.AQG belongs to the case and must go with it. B.001 shares the name but has to stay.
    WriteBytes(m_folder.File("B.AQG"), "raw");
    WriteBytes(m_folder.File("B.001"), "ground");
    CaseOpen dialog;
    SetFunctions(dialog, ".DT");
    dialog.m_sFolder = m_folder.Path().string();
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.SelectRow(RowOf(dialog.Browser(), "B"));
    m_ui->ScriptAnswer(platform::MessageResult::No);
    dialog.OnDeleteCase();
    EXPECT_TRUE(fs::exists(m_folder.File("B.DTG")));
    EXPECT_EQ(m_ui->Messages().back().text, "Delete KYR Case " + m_folder.File("B") + " ?");
    // The row is looked up and selected again, so the second attempt does not rely on the
    // selection surviving the refused one.
    dialog.SelectRow(RowOf(dialog.Browser(), "B"));
    dialog.OnDeleteCase();
    EXPECT_FALSE(fs::exists(m_folder.File("B.DTG")));
    EXPECT_FALSE(fs::exists(m_folder.File("B.AQG")));
    EXPECT_TRUE(fs::exists(m_folder.File("B.001")));
    // The list itself must be refreshed after the deletion, not just the folder on disk.
    EXPECT_EQ(RowOf(dialog.Browser(), "B"), -1);
}

TEST_F(CaseDialogsTest, PackThenUnpackThroughTheDialog) {
    WriteBytes(m_folder.File("C.AQS"), std::string(3000, 'r'));
    CCasePackUnpack pack;
    SetFunctions(pack, ".DT");
    pack.m_sFolder = m_folder.Path().string();
    pack.m_iFunction = 1;
    ASSERT_TRUE(pack.OnInitDialog());
    EXPECT_EQ(pack.windowTitle().toStdString(), "Pack KYR Study Case Files");
    pack.SelectRow(RowOf(pack.Browser(), "C"));
    pack.OnPackUnpack();
    EXPECT_EQ(m_ui->Messages().back().text,
              "Created Packed File C.PKS\r\nin " + m_folder.Path().string() + "/");
    EXPECT_EQ(iKyrFunction, 1);

    const std::string original = ReadBytes(m_folder.File("C.AQS"));
    // Both source files are removed, so their return can only come from C.PKS, and nothing is in
    // the way that would call for a replace question.
    fs::remove(m_folder.File("C.DTS"));
    fs::remove(m_folder.File("C.AQS"));
    CCasePackUnpack unpack;
    SetFunctions(unpack, ".PK");
    unpack.m_dialog_type = 2;
    unpack.m_sFolder = m_folder.Path().string();
    unpack.m_iFunction = 1;
    ASSERT_TRUE(unpack.OnInitDialog());
    const int row = RowOf(unpack.Browser(), "C");
    // Stops the test here if the packed case is missing, because the row is used as an index right
    // below.
    ASSERT_GE(row, 0);
    EXPECT_EQ(unpack.Browser().Rows()[row].unitId, 3001) << "the unit of the packed case";
    EXPECT_EQ(unpack.Browser().Rows()[row].GetColumnText(1), "01/01/2019 - 08:00:00");
    unpack.SelectRow(row);
    // A double click on a packed case unpacks it, just as the button does further down.
    unpack.OnDblClkList();
    EXPECT_EQ(m_ui->Messages().back().text, "Created Files:\r\n\r\nC.DTS\r\nC.AQS");
    EXPECT_EQ(ReadBytes(m_folder.File("C.AQS")), original);

    // Unpacking again asks before replacing; No keeps the files.
    WriteBytes(m_folder.File("C.AQS"), "changed");
    m_ui->ScriptAnswer(platform::MessageResult::No);
    unpack.SelectRow(row);
    unpack.OnPackUnpack();
    EXPECT_EQ(ReadBytes(m_folder.File("C.AQS")), "changed");
}

TEST_F(CaseDialogsTest, OpenMultipleReturnsEverySelectedCaseAndNoFolders) {
    OpenMult dialog;
    dialog.m_sFolder = m_folder.Path().string();
    dialog.m_sPattern = ".DTS";
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.ColumnHeading(0), "Case Name *");
    dialog.OnColumnClick(1);
    EXPECT_EQ(dialog.ColumnHeading(1), "Date/Time *");
    EXPECT_EQ(dialog.ColumnHeading(0), "Case Name");
    ASSERT_EQ(dialog.Browser().Rows().size(), 3u);
    // Selects all three rows, the folder among them. The selections add up, and the folder is
    // dropped from the result, which leaves two paths.
    for (int row = 0; row < 3; ++row)
        dialog.SelectRow(row);
    dialog.OnOK();
    ASSERT_EQ(dialog.m_sPaths.size(), 2u);
    // D is from 2018 and C from 2019, so the paths follow the date order chosen by the column
    // click and not the names.
    EXPECT_EQ(dialog.m_sPaths[0], m_folder.File("D.DTS"));
    EXPECT_EQ(dialog.m_sPaths[1], m_folder.File("C.DTS"));

    OpenMult none;
    none.m_sFolder = m_folder.Path().string();
    none.m_sPattern = ".DTS";
    none.OnInitDialog();
    // OK with nothing selected must give an empty list.
    none.OnOK();
    EXPECT_TRUE(none.m_sPaths.empty());
}

TEST_F(CaseDialogsTest, OpenMultipleGoesBackToNameOrderOnEveryScan) {
    OpenMult dialog;
    dialog.m_sFolder = m_folder.Path().string();
    dialog.m_sPattern = ".DTS";
    dialog.OnInitDialog();
    dialog.OnColumnClick(1);
    dialog.SelectRow(0, false);
    // Entering the folder reads the list again, and that scan sets the sort column back to 0 from
    // the 1 chosen above.
    dialog.OnDblClkList();  // a double click enters the folder row
    EXPECT_EQ(dialog.ColumnHeading(0), "Case Name *");
    EXPECT_EQ(g_CaseSortColumn, 0);
}

TEST_F(CaseDialogsTest, TitleTakesEditsOnlyOnOk) {
    CaseTitle dialog;
    dialog.mainTitle = "Main";
    dialog.noteLine2 = "second";
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Study Case Title");
    dialog.findChild<QLineEdit*>("ctl1095")->setText("Edited");
    dialog.reject();
    EXPECT_EQ(dialog.mainTitle, "Main");
    dialog.caption = "Grounding System Name and Drawing Titles";
    // Loads the members into the fields again, which removes the rejected "Edited". Without that,
    // the accept below would store it and mainTitle would no longer be "Main".
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Grounding System Name and Drawing Titles");
    dialog.findChild<QLineEdit*>("ctl1093")->setText("changed");
    dialog.accept();
    EXPECT_EQ(dialog.noteLine2, "changed");
    EXPECT_EQ(dialog.mainTitle, "Main");
}

}  // namespace
