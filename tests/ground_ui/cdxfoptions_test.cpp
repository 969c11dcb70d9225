// The DXF options dialog: its controls by number, OK storing the settings and writing the
// configuration, Cancel keeping them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "elements/dxf/dxfsettings.h"
#include "ground/cdxfio.h"
#include "ground/dxfoptions.h"
#include "ground/ui/cdxfoptions.h"
#include "tests/platform/qtapplication.h"

namespace {

// Drives the DXF options dialog through its Qt controls and compares them with the global DXF
// settings that it shows and stores. Each test starts from reset settings, and the hook that would
// write the configuration is replaced by a counter, so a test can tell a stored result from a
// refused or cancelled one. Settings are assigned before the dialog is constructed, since its
// controls take their values then. Button 1 is OK and button 2 is Cancel.
class DxfOptionsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        winkyr_test::TestApplication();
        ResetDxfSettings();
        ResetDxfIoState();
        g_SaveDxfConfiguration = [this] { return ++m_saves; };
    }
    void TearDown() override {
        // The hook captured this fixture, so it is emptied before the fixture goes; a later save
        // would otherwise count into a destroyed object.
        g_SaveDxfConfiguration = nullptr;
        ResetDxfSettings();
        ResetDxfIoState();
    }
    template <typename T>
    T* Control(QWidget& dialog, int id) {
        // The lookup matches the class as well as the name: number 1107 asked for as a QLineEdit
        // gives null and is reported as control 1107.
        T* control = dialog.findChild<T*>(QString("ctl%1").arg(id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }

    int m_saves = 0;
};

TEST_F(DxfOptionsDialog, ShowsTheSettings) {
    iDxfDimensions = 1;
    iDxfUnits = 3;
    iDxfFenceSymbol = 2;
    dDxfOffsets[1] = -12.5;
    dDxfScaleFactor = 100.0;
    CDxfOptions dialog;
    EXPECT_EQ(dialog.windowTitle(), "DXF Options");
    EXPECT_TRUE(Control<QRadioButton>(dialog, 1107)->isChecked());
    // The unit buttons are numbered 1108 plus the setting, so 3 checks 1111 here and button 1109
    // stores 1 in the OK test.
    EXPECT_TRUE(Control<QRadioButton>(dialog, 1111)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(dialog, 1138)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(dialog, 1136)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(dialog, 1075)->text(), "0.0000");
    EXPECT_EQ(Control<QLineEdit>(dialog, 1076)->text(), "-12.5000");
    EXPECT_EQ(Control<QLineEdit>(dialog, 1396)->text(), "100.0000");
    EXPECT_FALSE(Control<QCheckBox>(dialog, 1361)->isChecked());
}

TEST_F(DxfOptionsDialog, OkStoresAndWritesTheConfiguration) {
    CDxfOptions dialog;
    Control<QRadioButton>(dialog, 1107)->setChecked(true);
    Control<QRadioButton>(dialog, 1109)->setChecked(true);
    Control<QRadioButton>(dialog, 1137)->setChecked(true);
    Control<QLineEdit>(dialog, 1075)->setText("1500.25");
    Control<QLineEdit>(dialog, 1077)->setText("abc");
    Control<QLineEdit>(dialog, 1116)->setText("2.5");
    Control<QCheckBox>(dialog, 1361)->setChecked(true);
    // A text that is no number is refused by name and keeps the dialog open, storing nothing.
    Control<QPushButton>(dialog, 1)->click();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(m_saves, 0);
    // The first offset was a valid number, yet it is not stored: the bad third offset is found
    // before anything is written.
    EXPECT_NE(dDxfOffsets[0], 1500.25);
    Control<QLineEdit>(dialog, 1077)->setText("-3");
    Control<QPushButton>(dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(iDxfDimensions, 1);
    EXPECT_EQ(iDxfUnits, 1);
    EXPECT_EQ(iDxfFenceSymbol, 1);
    EXPECT_EQ(dDxfOffsets[0], 1500.25);
    EXPECT_EQ(dDxfOffsets[2], -3.0);
    EXPECT_EQ(dDxfSymbolSize, 2.5);
    EXPECT_EQ(bDeleteCorruptedElements, 1);
    EXPECT_EQ(m_saves, 1);
}

TEST_F(DxfOptionsDialog, OkWithoutChangesKeepsTheSettings) {
    iDxfUnits = 2;
    dDxfOffsets[0] = 3.25;
    CDxfOptions dialog;
    // OK saves even when nothing was edited. The offset passes through its text of four decimals
    // and back, which 3.25 survives exactly.
    Control<QPushButton>(dialog, 1)->click();
    EXPECT_EQ(iDxfUnits, 2);
    EXPECT_EQ(dDxfOffsets[0], 3.25);
    EXPECT_EQ(m_saves, 1);
}

TEST_F(DxfOptionsDialog, CancelChangesNothing) {
    CDxfOptions dialog;
    Control<QRadioButton>(dialog, 1107)->setChecked(true);
    Control<QLineEdit>(dialog, 1075)->setText("9");
    Control<QPushButton>(dialog, 2)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(iDxfDimensions, 0);
    EXPECT_EQ(dDxfOffsets[0], 0.0);
    EXPECT_EQ(m_saves, 0);
}

// The import's layer form has an Options button that opened nothing: the program never installed
// the dialog behind it.
TEST_F(DxfOptionsDialog, InstalledForTheImportFormItOpensAndStores) {
    InstallDxfOptionsDialog(nullptr);
    ASSERT_TRUE(g_ShowDxfOptionsDialog);
    bool opened = false;
    // The call that shows the dialog blocks in its own event loop, so the click is queued
    // beforehand and runs inside that loop. Clicking OK ends the loop and lets the call return.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        opened = modal != nullptr && modal->findChild<QPushButton*>("ctl1") != nullptr;
        if (opened)
            Control<QPushButton>(*modal, 1)->click();
    });
    g_ShowDxfOptionsDialog();
    EXPECT_TRUE(opened);
    EXPECT_EQ(m_saves, 1) << "OK stored the settings and wrote the configuration";
    RemoveDxfOptionsDialog();
    EXPECT_FALSE(g_ShowDxfOptionsDialog);
}

TEST_F(DxfOptionsDialog, Picture) {
    // A picture of the dialog for people to look at (WINKYR_DXF_OPTIONS_PNG names the file).
    CDxfOptions dialog;
    // The dialog is never shown here, so it is given its natural size before it is drawn into the
    // picture.
    dialog.adjustSize();
    const QImage image = dialog.grab().toImage();
    EXPECT_GT(image.width(), 200);
    if (const char* path = std::getenv("WINKYR_DXF_OPTIONS_PNG"))
        image.save(path);
}

}  // namespace
