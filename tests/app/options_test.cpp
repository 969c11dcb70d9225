/*
 * Drives the Options dialog without showing it: each test sets program globals, lets OnInitDialog
 * load them into the controls, edits controls found by object name, then calls accept, reject or a
 * handler. The globals, the configured port and the recorded messages then tell what was stored or
 * refused. Because this state outlives a dialog, the fixture sets defaults before each test and
 * clears the voice and the busy flag after it, while the tests that need a KyrCom install their
 * own and clear the pointer at the end.
 */
#include "app/ui/options.h"

#include <gtest/gtest.h>

#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "common/appdefaults.h"
#include "common/speechvoice.h"
#include "editor/editorswitches.h"
#include "instrument/acquisitionflags.h"
#include "instrument/kyrcom.h"
#include "instrument/linkglobals.h"
#include "platform/api/services.h"
#include "platform/testing/pseudoterminal.h"
#include "platform/testing/ptyserialports.h"
#include "platform/testing/recordingspeech.h"
#include "platform/testing/scopedservice.h"
#include "tests/common/testsupport.h"
#include "tests/platform/qtapplication.h"

namespace {

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs an application object before the first widget is built.
        winkyr_test::TestApplication();
        InitAppDefaults();
        iKyrComType = 0;
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the recording speech
        // service still stands here.
        g_SpeechVoice.Disable();
        g_bBusy = 0;
    }
    // Null when no QLineEdit bears the name; callers use the result unchecked.
    QLineEdit* Edit(Options& options, const char* name) { return options.findChild<QLineEdit*>(name); }
    commontest::RecordedUser m_ui;
    platform::testing::ScopedService<platform::testing::RecordingSpeech> m_speech;
};

TEST_F(OptionsTest, NumbersAreShownInTheirFormatsAndLimitedOnOk) {
    // 0.3048 m is one foot, so the box, still in feet, reads 1.00.
    g_SnapSizeXY = 0.3048;
    Options options;
    options.OnInitDialog();
    EXPECT_EQ(Edit(options, "ctl1229")->text().toStdString(), "1.00");
    EXPECT_EQ(options.findChild<QLabel*>("ctl1356")->text().toStdString(), "N/A");
    // Each text lies outside its range, so OK stores the nearest limit: 0 becomes 0.001, 5000
    // becomes 3000 and 0.5 becomes 1.
    struct Entry {
        const char* control;
        const char* text;
    } entries[] = {{"ctl1229", "0"},   {"ctl1230", "500"}, {"ctl1157", "5000"},
                   {"ctl1234", "0.5"}, {"ctl1318", "250"}, {"ctl1250", "0.01"}};
    for (const Entry& entry : entries)
        Edit(options, entry.control)->setText(entry.text);
    // Metric is chosen before OK, so the limits are stored as metres: 500 ends as 100, not as
    // 30.48.
    options.findChild<QRadioButton*>("ctl1256")->setChecked(true);
    options.accept();
    EXPECT_DOUBLE_EQ(g_SnapSizeXY, 0.001);
    EXPECT_DOUBLE_EQ(g_SnapSizeZ, 100);
    EXPECT_EQ(g_PlaybackDelay, 3000);
    EXPECT_DOUBLE_EQ(g_GridSpacing, 1);
    EXPECT_DOUBLE_EQ(g_ZMagnification, 100);
    EXPECT_DOUBLE_EQ(g_SymbolFactor, 0.1);
    EXPECT_EQ(g_EnglishUnits, 0);

    // A text that is no number is refused by name, and nothing is stored.
    Options again;
    again.OnInitDialog();
    // -1 alone would be stored as 0. The delay staying at 3000 shows that one bad field holds back
    // the good ones too; once it is mended, the same dialog stores both.
    Edit(again, "ctl1157")->setText("-1");
    Edit(again, "ctl1234")->setText("no number");
    again.accept();
    EXPECT_EQ(g_PlaybackDelay, 3000);
    ASSERT_FALSE(m_ui->Messages().empty());
    EXPECT_EQ(m_ui->Messages().back().text, "ERROR: Grid spacing must be a number (\"no number\")");
    Edit(again, "ctl1234")->setText("0.5");
    again.accept();
    EXPECT_EQ(g_PlaybackDelay, 0);
    EXPECT_DOUBLE_EQ(g_GridSpacing, 1);
}

TEST_F(OptionsTest, CancelDropsEditsButKeepsTheVoiceChosenAtOnce) {
    g_SpeechVoice.SetVoiceIndex(5);
    g_SpeechVoice.Create();
    // Read here instead of assumed, since only an unchanged value matters.
    const int delay = g_PlaybackDelay;
    Options options;
    options.OnInitDialog();
    auto* speech = options.findChild<QComboBox*>("ctl1341");
    ASSERT_EQ(speech->count(), 3);
    EXPECT_EQ(speech->currentIndex(), 2);  // the index limited to the installed voices
    // Row 1 selects voice 0, so rows run one ahead of voice indexes, and index 5 limited to 1 was
    // shown as row 2. The choice takes effect in the handler, which is why reject leaves it
    // standing.
    options.OnSelChangeSpeech(1);
    Edit(options, "ctl1157")->setText("1234");
    options.reject();
    EXPECT_EQ(g_SpeechVoice.VoiceIndex(), 0);
    EXPECT_EQ(g_PlaybackDelay, delay);
}

TEST_F(OptionsTest, LinkChangesAreRefusedWhileBusy) {
    iKyrComType = 1;
    Options options;
    options.OnInitDialog();
    g_bBusy = 1;
    // setChecked does not emit clicked, so the handler is called by hand. Its refusal must also
    // move the check back to the button of the link still in use.
    options.findChild<QRadioButton*>("ctl1355")->setChecked(true);
    options.OnLinkNone();
    EXPECT_EQ(m_ui->Messages().back().text, "Busy...");
    EXPECT_EQ(iKyrComType, 1);
    EXPECT_TRUE(options.findChild<QRadioButton*>("ctl1357")->isChecked());
}

// The port box lists what the system knows but takes any typed path (a pseudo-terminal is never
// listed), shows a configured port even when unlisted, and keeps the port when left blank.
TEST_F(OptionsTest, TheSerialPortCanBeTypedIn) {
    KyrCom com;
    g_KyrCom = &com;
    struct Case {
        const char* configured;
        const char* typed;
        const char* kept;
    } const cases[] = {
        {"/dev/pts/9", "/dev/pts/5", "/dev/pts/5"},
        {"/dev/ttyUSB0", "  /dev/pts/12 ", "/dev/pts/12"},
        {"/dev/pts/9", "", "/dev/pts/9"},
    };
    for (const Case& c : cases) {
        // Set before OnInitDialog, which fills the box from it.
        com.SetConfiguredPortName(c.configured);
        Options options;
        options.OnInitDialog();
        auto* port = options.findChild<QComboBox*>("ctl1165");
        EXPECT_TRUE(port->isEditable());
        EXPECT_EQ(port->currentText().toStdString(), c.configured);
        port->setEditText(QString::fromLatin1(c.typed));
        options.accept();
        EXPECT_EQ(com.ConfiguredPortName(), c.kept) << "typed \"" << c.typed << '"';
    }
    // com is local, so the global must not outlive it.
    g_KyrCom = nullptr;
}

// General Options offered "COM1", a port name of another system, before any port was chosen: it
// proposes the first port that exists, and OK takes it.
TEST_F(OptionsTest, BeforeAPortIsChosenTheFirstPortThatExistsIsProposed) {
    platform::testing::ScopedService<platform::testing::PtySerialPorts> ports;
    const auto terminal = platform::testing::PseudoTerminal::Open();
    ASSERT_NE(terminal, nullptr);
    // The pseudo-terminal is listed under a device name, and that name, not the slave path, must
    // appear in the box and be stored.
    ports->AddPort("/dev/ttyUSB3", terminal->SlavePath());
    KyrCom com;
    g_KyrCom = &com;
    // Scanning finds the port but chooses none; only OK turns the proposal into the configured
    // port.
    com.ScanSerialPorts();
    EXPECT_EQ(com.ConfiguredPortName(), "") << "no port until one is chosen";
    Options options;
    options.OnInitDialog();
    auto* port = options.findChild<QComboBox*>("ctl1165");
    ASSERT_EQ(port->count(), 1);
    EXPECT_EQ(port->itemText(0).toStdString(), "/dev/ttyUSB3");
    EXPECT_EQ(port->currentText().toStdString(), "/dev/ttyUSB3");
    options.accept();
    EXPECT_EQ(com.ConfiguredPortName(), "/dev/ttyUSB3");
    g_KyrCom = nullptr;
}

}  // namespace
