/*
 * Shows the program's global settings in a dialog and writes them back when it is accepted. Most
 * fields take effect only in accept, which parses, limits and stores them, then saves the
 * configuration and restarts or drops the unit link. Link type, baud rate, voice and speech rate
 * act as soon as they are clicked, so Cancel does not undo them. The values and units first shown
 * are remembered, so that accept can tell an untouched length from a typed one.
 */
#include "app/ui/options.h"

#include <algorithm>
#include <vector>

#include <QTimer>

#include "app/appstartup.h"
#include "app/configfile.h"
#include "app/optionlimits.h"
#include "app/ui/pathtext.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/speechvoice.h"
#include "common/statustext.h"
#include "common/unitdefaults.h"
#include "common/wholenumbers.h"
#include "editor/editorswitches.h"
#include "forms/ui/numberedits.h"
#include "instrument/acquisitionflags.h"
#include "instrument/kyrcom.h"
#include "instrument/linkglobals.h"
#include "instrument/linkmonitor.h"
#include "platform/impl/qttext.h"
#include "ui_options.h"

namespace {

// Used both to fill a field and, in accept, to test whether its text is unchanged, so the two must
// use the same format.
QString Format(const char* format, double value) {
    return QString::fromStdString(common::CFormat(format, value));
}

double Number(const QLineEdit* edit) {
    return forms::ui::EditNumber(edit);
}

}  // namespace

// The monitor is stopped before its port is closed. The detected unit, firmware text and link type
// are then reset together, so no trace of the former unit remains.
void DisableUnitLink() {
    StopLinkMonitor();
    if (g_KyrCom != nullptr)
        g_KyrCom->ClosePort();
    g_DetectedUnitID = 0;
    g_FirmwareVersion.Set("Undefined");
    g_LinkStatusState = 0;
    g_KyrDetected = 0;
    iKyrComType = 0;
}

Options::Options(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::Options>()) {
    m_ui->setupUi(this);
    connect(m_ui->ctl1, &QPushButton::clicked, this, &Options::accept);
    connect(m_ui->ctl2, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->ctl1355, &QRadioButton::clicked, this, &Options::OnLinkNone);
    connect(m_ui->ctl1357, &QRadioButton::clicked, this, &Options::OnLinkSerial);
    connect(m_ui->ctl1358, &QRadioButton::clicked, this, &Options::OnLinkUsb);
    connect(m_ui->ctl1011, &QComboBox::activated, this, &Options::OnSelChangeBaudRate);
    connect(m_ui->ctl1341, &QComboBox::activated, this, &Options::OnSelChangeSpeech);
    connect(m_ui->ctl1343, &QRadioButton::clicked, this, [this] { OnRate(-5); });
    connect(m_ui->ctl1344, &QRadioButton::clicked, this, [this] { OnRate(0); });
    connect(m_ui->ctl1345, &QRadioButton::clicked, this, [this] { OnRate(5); });
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &Options::OnTimer);
}

Options::~Options() = default;

// Each run reloads the fields from the globals, so edits left by an earlier cancelled run do not
// return.
int Options::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void Options::OnInitDialog() {
    m_ui->ctl1256->setChecked(g_EnglishUnits == 0);
    m_ui->ctl1177->setChecked(g_EnglishUnits != 0);
    m_ui->ctl1318->setText(Format("%.3f", g_ZMagnification));
    // Kept at full precision, since the field shows only two decimals; accept converts this value
    // if the units change and the text does not.
    m_shownGridSpacing = g_GridSpacing;
    m_ui->ctl1234->setText(Format("%.2f", g_GridSpacing));
    m_ui->ctl1250->setText(Format("%.3f", g_SymbolFactor));
    // Remembered because the unit buttons may change before accept, while the typed snap sizes
    // remain in the units labelled here.
    m_ui->ctl1227->setChecked(g_Snapping != 0);
    // Lengths in the units shown: feet, or metres with metric units.
    m_shownEnglish = g_EnglishUnits != 0;
    // Snap sizes are stored in metres and scaled for display: 0.3048 m appears as 1.00 ft. The
    // grid spacing is already in the shown units, so it is not scaled.
    const double shown = m_shownEnglish ? kFeetPerMetre : 1.0;
    const QString unit = m_shownEnglish ? QStringLiteral(" (ft)") : QStringLiteral(" (m)");
    m_ui->label1234->setText(QStringLiteral("Grid Spacing") + unit);
    m_ui->label1229->setText(QStringLiteral("X-Y Snap Size") + unit);
    m_ui->label1230->setText(QStringLiteral("Z Snap Size") + unit);
    m_ui->ctl1229->setText(Format("%.2f", g_SnapSizeXY * shown));
    m_ui->ctl1230->setText(Format("%.2f", g_SnapSizeZ * shown));
    m_ui->ctl1346->setChecked(g_DrawingFrame != 0);
    m_ui->ctl1257->setChecked(g_ClipboardType == 0);
    m_ui->ctl1258->setChecked(g_ClipboardType == 1);
    m_ui->ctl1259->setChecked(g_ClipboardType == 2);
    m_ui->ctl1290->setChecked(g_ReportCommErrors != 0);
    m_ui->ctl1035->setChecked(g_LightScopeBackground != 0);
    m_ui->ctl1226->setChecked(g_SmoothAnimation != 0);
    m_ui->ctl1157->setText(QString::number(g_PlaybackDelay));
    m_ui->ctl1232->setChecked(g_SoundEffects != 0);

    // The list offers the ports the system knows; a port it does not list (a pseudo-terminal, a
    // converter that came later) is typed in, so the configured one is shown even when unlisted.
    // Without one the first port that exists is proposed.
    m_ui->ctl1165->clear();
    if (g_KyrCom != nullptr) {
        const std::vector<std::string> ports = g_KyrCom->PortList();
        for (const std::string& port : ports)
            m_ui->ctl1165->addItem(PathToQString(port));
        const std::string configured = g_KyrCom->ConfiguredPortName();
        // Set after the items are added, because adding the first item to an empty combo box makes
        // it current and replaces the text.
        m_ui->ctl1165->setEditText(
            PathToQString(configured.empty() && !ports.empty() ? ports.front() : configured));
    }
    ShowLinkType();
    FillBaudRateList();

    m_ui->ctl1341->clear();
    m_ui->ctl1341->addItem(QStringLiteral(" OFF"));
    const int voices = g_SpeechVoice.CountVoices();
    for (int k = 1; k <= voices; ++k)
        m_ui->ctl1341->addItem(QString::fromStdString(common::CFormat(" Voice %d", k)));
    // Entry 0 is OFF, so voice n sits at entry n + 1. With two voices, a stored index of 5 is cut
    // to 1 and selects entry 2; an index of -1, or no voices at all, selects OFF.
    const int index = std::min(g_SpeechVoice.VoiceIndex(), voices - 1);
    m_ui->ctl1341->setCurrentIndex(std::max(0, index + 1));
    const int rate = g_SpeechVoice.Rate();
    m_ui->ctl1343->setChecked(rate < 0);
    m_ui->ctl1344->setChecked(rate == 0);
    m_ui->ctl1345->setChecked(rate > 0);

    // Called once directly, so the serial number shows without waiting a second for the first
    // tick.
    OnTimer();
    m_timer->start(1000);
}

void Options::ShowLinkType() {
    // setChecked does not emit clicked, so restoring the buttons here does not run the link
    // handlers again.
    m_ui->ctl1355->setChecked(iKyrComType == 0);
    m_ui->ctl1357->setChecked(iKyrComType == 1);
    m_ui->ctl1358->setChecked(iKyrComType == 2);
}

void Options::FillBaudRateList() {
    m_ui->ctl1011->clear();
    if (g_KyrCom != nullptr) {
        int selected = 0;
        // The table ends at its first entry that is not positive. The full rate travels as item
        // data because the label loses digits: 38400 reads " 38 kbps".
        for (int i = 0; g_KyrCom->GetBaudRateTableEntry(i) > 0; ++i) {
            const int rate = g_KyrCom->GetBaudRateTableEntry(i);
            m_ui->ctl1011->addItem(QString::fromStdString(common::CFormat(" %d kbps", rate / 1000)), rate);
            if (rate == g_KyrCom->TargetBaudRate())
                selected = i;
        }
        if (m_ui->ctl1011->count() > 0) {
            m_ui->ctl1011->setCurrentIndex(selected);
            // A target rate missing from the table leaves the first entry selected. Writing it
            // back keeps the link's target equal to what the list shows.
            g_KyrCom->SetTargetBaudRate(m_ui->ctl1011->itemData(selected).toInt());
        }
    }
    // The port field is usable only with link type 1, so callers refresh this list after every
    // change of type.
    m_ui->ctl1165->setEnabled(iKyrComType == 1);
}

// The click has already moved the radio button by the time this runs, so a refusal also puts back
// the button of the type still in force.
bool Options::RefuseWhileBusy() {
    if (!g_bBusy)
        return false;
    KyrMessageBox("Busy...");
    ShowLinkType();
    return true;
}

void Options::OnLinkNone() {
    if (RefuseWhileBusy())
        return;
    // This also sets the link type to 0, which the refill below needs to disable the port field.
    DisableUnitLink();
    FillBaudRateList();
}

void Options::OnLinkSerial() {
    UseLink(1);
}

void Options::OnLinkUsb() {
    UseLink(2);
}

void Options::UseLink(int type) {
    if (RefuseWhileBusy())
        return;
    // Set before the monitor starts, so that it starts with the new type.
    iKyrComType = type;
    StartLinkMonitor();
    FillBaudRateList();
}

void Options::OnSelChangeBaudRate(int index) {
    if (g_bBusy) {
        KyrMessageBox("Busy...");
        // Refilling selects the current target again, undoing the user's choice in the list.
        FillBaudRateList();
        return;
    }
    if (g_KyrCom != nullptr && index >= 0)
        g_KyrCom->SetTargetBaudRate(m_ui->ctl1011->itemData(index).toInt());
}

void Options::OnSelChangeSpeech(int index) {
    if (index <= 0) {
        g_SpeechVoice.Disable();
        return;
    }
    // List entries are one ahead of voice numbers: entry 2 selects voice 1 and announces "This is
    // Voice 2!". If the voice cannot be selected directly, its index is stored first and the
    // speech object is then created.
    if (!g_SpeechVoice.SelectVoice(index - 1)) {
        g_SpeechVoice.SetVoiceIndex(index - 1);
        g_SpeechVoice.Create();
    }
    g_SpeechVoice.Speak(common::CFormat("This is Voice %d!", index), true);
}

void Options::OnRate(int rate) {
    // Without an available voice the click changes no rate; otherwise a sample is spoken at the
    // new one.
    if (!g_SpeechVoice.Available())
        return;
    g_SpeechVoice.SetRate(rate);
    g_SpeechVoice.Speak(rate < 0 ? "Slow!" : rate == 0 ? "Normal!" : "Fast Fast Fast!", true);
}

void Options::OnTimer() {
    // Zero stands for no device, also when there is no link object. Serial 7 is shown as 007.
    const int serial = g_KyrCom != nullptr ? g_KyrCom->FindUsbDevice() : 0;
    m_ui->ctl1356->setText(serial > 0
                               ? QString::fromStdString(common::CFormat("KYR Serial Number %03d", serial))
                               : QStringLiteral("N/A"));
}

void Options::accept() {
    // A text that is no number keeps the dialog open; numbers out of range are held to it below.
    if (!forms::ui::TakeNumbers({{m_ui->ctl1318, {"Z-magnification", {}}},
                                 {m_ui->ctl1234, {"Grid spacing", {}}},
                                 {m_ui->ctl1250, {"Symbol size", {}}},
                                 {m_ui->ctl1229, {"X-Y snap size", {}}},
                                 {m_ui->ctl1230, {"Z snap size", {}}},
                                 {m_ui->ctl1157, {"Playback delay", {}}}}))
        return;
    // Reached only once every number has parsed; an earlier return leaves the timer running and
    // the globals untouched.
    m_timer->stop();
    iKyrComType = m_ui->ctl1358->isChecked() ? 2 : m_ui->ctl1357->isChecked() ? 1 : 0;
    g_SoundEffects = m_ui->ctl1232->isChecked() ? 1 : 0;
    g_ReportCommErrors = m_ui->ctl1290->isChecked() ? 1 : 0;
    g_LightScopeBackground = m_ui->ctl1035->isChecked() ? 1 : 0;
    // The old units are saved before being overwritten, because the conversions below run only on
    // an actual switch.
    const int englishBefore = g_EnglishUnits;
    g_EnglishUnits = m_ui->ctl1256->isChecked() ? 0 : 1;
    g_Snapping = m_ui->ctl1227->isChecked() ? 1 : 0;
    g_SmoothAnimation = m_ui->ctl1226->isChecked() ? 1 : 0;
    g_DrawingFrame = m_ui->ctl1346->isChecked() ? 1 : 0;
    // A clipboard group without a checked button keeps the setting it had.
    if (m_ui->ctl1257->isChecked())
        g_ClipboardType = 0;
    else if (m_ui->ctl1258->isChecked())
        g_ClipboardType = 1;
    else if (m_ui->ctl1259->isChecked())
        g_ClipboardType = 2;

    using namespace optionlimits;
    g_ZMagnification = std::clamp(Number(m_ui->ctl1318), kZMagnification.low, kZMagnification.high);
    g_GridSpacing = std::clamp(Number(m_ui->ctl1234), kGridSpacing.low, kGridSpacing.high);
    // The snap sizes as typed, in the units they were shown in; an untouched default then follows
    // a change of units (FollowUnitsWithDefaults).
    const double typedMetres = m_shownEnglish ? kMetresPerFoot : 1.0;
    // An unchanged text returns the stored value itself, avoiding drift from two-decimal rounding.
    // For example, 0.3 m shows as 0.98 ft; reading that back would give about 0.2987 m. Only a
    // changed text is converted to metres and clamped.
    const auto snapSize = [&](const QLineEdit* edit, double stored) {
        const double shown = stored / typedMetres;
        if (edit->text() == Format("%.2f", shown))
            return stored;
        return std::clamp(Number(edit) * typedMetres, kSnapSize.low, kSnapSize.high);
    };
    g_SnapSizeXY = snapSize(m_ui->ctl1229, g_SnapSizeXY);
    g_SnapSizeZ = snapSize(m_ui->ctl1230, g_SnapSizeZ);
    // The test inside compares with the remembered spacing, since g_GridSpacing has just been
    // overwritten with the rounded field value. A spacing the user typed is kept as a number in
    // the new unit.
    if (g_EnglishUnits != englishBefore) {
        // The grid spacing is a length in the units shown: an untouched one keeps its size across
        // the switch, rounded to a round number of the new unit.
        if (m_ui->ctl1234->text() == Format("%.2f", m_shownGridSpacing))
            g_GridSpacing = std::clamp(ConvertRoundLength(m_shownGridSpacing, g_EnglishUnits != 0),
                                       kGridSpacing.low, kGridSpacing.high);
        // Runs after the snap sizes are stored, so it sees their final values.
        FollowUnitsWithDefaults();
    }
    g_SymbolFactor = std::clamp(Number(m_ui->ctl1250), kSymbolFactor.low, kSymbolFactor.high);
    if (g_KyrCom != nullptr) {
        // An empty rate list has index -1 and no data to read, so the target rate stays as it is.
        if (m_ui->ctl1011->currentIndex() >= 0)
            g_KyrCom->SetTargetBaudRate(m_ui->ctl1011->currentData().toInt());
        const QString port = m_ui->ctl1165->currentText().trimmed();
        // A blank port field keeps the configured name.
        if (!port.isEmpty())
            g_KyrCom->SetConfiguredPortName(QStringToPath(port));
    }
    g_PlaybackDelay = common::TruncatedWholeNumber(Number(m_ui->ctl1157), 0, kMaxPlaybackDelay);

    // Saved after all the fields above are stored, so the file receives the new values.
    WriteProgramConfiguration();
    // While the unit is busy the link is neither closed nor restarted, though the settings are
    // already stored and saved.
    if (!g_bBusy) {
        if (iKyrComType == 0)
            DisableUnitLink();
        else
            StartLinkMonitor();
    }
    UpdateConnectionStatus(0);
    QDialog::accept();
}
