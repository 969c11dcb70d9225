/*
 * Drives the development options dialog and the serial number command, and checks where each
 * entered value ends up. The dialog tests load it with OnInitDialog, change widgets found by
 * object name, call accept, then read the fields of the objects the dialog was built on. The
 * serial test answers the command's form from a script and compares the bytes of the file on disk.
 * Messages shown to the user are read back from the fixture's m_ui.
 */
#include "app/ui/cdevelopmentopt.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "analysis/kyranal.h"
#include "app/developmentoptions.h"
#include "app/documenthost.h"
#include "app/kyrdoc.h"
#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/formrunner.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "instrument/kyrdaq.h"
#include "platform/testing/scopedservice.h"
#include "tests/app/casetesthelpers.h"
#include "tests/common/testsupport.h"
#include "tests/platform/qtapplication.h"

namespace {

using commontest::ReadBytes;
using commontest::WriteBytes;

class DevelopmentOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        winkyr_test::TestApplication();
        InitAppDefaults();
    }
    // The flags live in globals that outlast the fixture. Left set, g_DeveloperTree would put the
    // next test in this process into the developer layout.
    void TearDown() override {
        ResetDevelopmentOptions();
        g_DeveloperTree = 0;
    }
    commontest::RecordedUser m_ui;
    winkyr_test::NoWindowsHost m_host;
};

TEST_F(DevelopmentOptionsTest, ListsModelsAndFactorsMapToTheirValues) {
    KYRDoc document(m_host);
    KyrDaq& daq = *document.pKyrDaq;
    daq.WINDOW_FUNCTION = 4;
    // A zero factor appears as an empty box, and accepting that empty box keeps it 0; a factor of
    // 1.5 appears with four decimals.
    daq.dVoltageRawScale = 0;
    daq.dCurrentRawScale = 1.5;
    const int modelA = document.pKyrAnal->iGrModelSkip[0];
    CDevelopmentOpt dialog(daq, *document.pKyrAnal, *document.pM139Data);
    dialog.OnInitDialog();
    auto* window = dialog.findChild<QComboBox*>("ctl1252");
    EXPECT_EQ(window->currentText().toStdString(), "Hanning ** 4");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("ctl1077")->text().toStdString(), "");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("ctl1078")->text().toStdString(), "1.5000");
    // The stored value is not the list position: index 2, the third entry, is saved as 3.
    window->setCurrentIndex(2);
    // Model boxes are inverted: clearing one stores 1 in iGrModelSkip, here at index 2. The step
    // box below is direct: ticking it stores 1 at index 9 of g_SkipMeasurementSteps.
    dialog.findChild<QCheckBox*>("ctl1200")->setChecked(false);  // "Model C"
    dialog.findChild<QCheckBox*>("ctl1223")->setChecked(true);   // "10+"
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(daq.WINDOW_FUNCTION, 3);
    EXPECT_EQ(document.pKyrAnal->iGrModelSkip[2], 1);
    EXPECT_EQ(document.pKyrAnal->iGrModelSkip[0], modelA);
    EXPECT_EQ(g_SkipMeasurementSteps[9], 1);
    EXPECT_EQ(daq.dVoltageRawScale, 0);
}

TEST_F(DevelopmentOptionsTest, AListWithoutSelectionKeepsTheDialogOpen) {
    KYRDoc document(m_host);
    KyrDaq& daq = *document.pKyrDaq;
    daq.PROBE_MODEL = 9;  // no entry
    CDevelopmentOpt dialog(daq, *document.pKyrAnal, *document.pM139Data);
    dialog.OnInitDialog();
    // A refused accept is not undone as a whole: this number reaches dEstParMeasuredRho although
    // the dialog stays open, while PROBE_MODEL keeps its 9.
    dialog.findChild<QLineEdit*>("ctl1362")->setText("123.5");
    dialog.accept();
    EXPECT_EQ(m_ui->Messages().back().text, "Invalid Parameter");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(document.pKyrAnal->dEstParMeasuredRho, 123.5);
    EXPECT_EQ(daq.PROBE_MODEL, 9);
}

TEST_F(DevelopmentOptionsTest, SerialCommandWritesOnlyValidNumbersInDeveloperLayout) {
    commontest::TempFolder folder{"devserial"};
    KyrDaq daq;
    daq.sFileAQ = folder.File("CASE.AQG");
    // Only byte 20 differs from zero, so the 17 read back in the form must come from there.
    std::string header(1024, '\0');
    header[20] = 17;
    WriteBytes(daq.sFileAQ, header);
    std::string typed;
    std::string shown;
    // The script captures both strings by reference: each run records what the form held before
    // typing, and the test picks the next answer by changing typed.
    platform::testing::ScopedService<winkyr_test::ScriptedFormRunner> runner([&](CxDialog& form) {
        shown = form.EditBox(0)->GetText() + " " + form.EditBox(1)->GetText();
        form.EditBox(1)->SetText(typed);
        return 1;
    });
    typed = "42";
    daq.ReplaceAcquisitionSerial();
    EXPECT_EQ(shown, "");  // not the developer layout: nothing shown
    g_DeveloperTree = 1;
    for (const char* bad : {"x", "0", "1001"}) {
        typed = bad;
        daq.ReplaceAcquisitionSerial();
        // A text that is no number is refused by name (the form comes back, and is cancelled when
        // the same text is given again); a number out of range is the form's "Error!".
        EXPECT_EQ(m_ui->Messages().back().text,
                  bad == std::string("x") ? "ERROR: Serial number must be a number (\"x\")" : "Error!")
            << bad;
        EXPECT_EQ(ReadBytes(daq.sFileAQ), header) << bad;
    }
    // Left by the last refused entry, 1001: the form still offers 17, so no earlier attempt
    // reached the file.
    EXPECT_EQ(shown, "CASE.AQG 17");
    typed = "42";
    daq.ReplaceAcquisitionSerial();
    EXPECT_EQ(m_ui->Messages().back().text, "Serial Number Replaced");
    const std::string after = ReadBytes(daq.sFileAQ);
    EXPECT_EQ(after[20], 42);
    EXPECT_EQ(after.size(), header.size());
}

}  // namespace
