/*
 * Runs the oscilloscope dialog for model 4001 around three members: a worker that acquires on its
 * own thread and holds the unit settings, a display that holds scales and averages, and the last
 * record taken. Handlers write to the worker or the display; the timer moves each new record into
 * m_last, has it prepared and requests a repaint, and DrawPlot paints the result. Handlers are
 * connected before the controls are filled, so setup has to block signals. The thread uses the
 * worker member and must be joined before the window is destroyed.
 */
#include "instrument/calibration/ui/diagn4001.h"

#include <QPainter>
#include <QTimer>

#include <chrono>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "instrument/calibration/ui/diagnplotdrawing.h"
#include "instrument/calibration/ui/lamppicture.h"
#include "instrument/calibration/ui/ui_diagn4001.h"
#include "instrument/kyrdaq.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"

namespace {

constexpr int kTimerMs = 100;
constexpr int kStartAverages = 10;
constexpr int kStartVerticalPosition = 14;  // scale 1 per division
// Used twice in StopWorker: as the wait before the message, and as the length of each further wait
// after it.
constexpr auto kWorkerEndLimit = std::chrono::milliseconds(2000);
// The position in the list is the channel number given to the worker. UpdateChannelFactors relies
// on the same order: 0 to 5 voltages, 6 current, 7 external CT.
constexpr const char* kChannels[] = {" 1Y", " 2Y", " 3Y", " 1B", " 2B", " 3B", " Cur", " Ext CT"};
constexpr const char* kModes[] = {"1Y-Probe Cal", "2Y-Probe Cal", "3Y-Probe Cal", "1B-Probe Cal",
                                  "2B-Probe Cal", "3B-Probe Cal", "Measurement"};

// A position outside the list gives the nearest end: with five entries, 7 reads entry 4 and -1
// reads entry 0. The list must not be empty, or the upper bound would be -1.
double ListValue(const std::vector<double>& list, int position) {
    return list[static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(list.size()) - 1))];
}

}  // namespace

Diagn4001::Diagn4001(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::Diagn4001>()), m_daq(std::make_unique<KyrDaq>()) {
    m_ui->setupUi(this);
    m_ui->mainLayout->setStretch(0, 1);
    // A repaint can come before any data; DrawPlot then returns without drawing.
    m_ui->ctl1189->SetPaintHandler(
        [this](QPainter& painter, const QRect& client) { DrawPlot(painter, client); });

    connect(m_ui->exitButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->ctl1244, &QRadioButton::clicked, this, [this] { OnRun(); });
    connect(m_ui->ctl1245, &QRadioButton::clicked, this, [this] { OnStop(); });
    connect(m_ui->ctl1031, &QPushButton::clicked, this, [this] { OnCharge(); });
    connect(m_ui->ctl1106, &QPushButton::clicked, this, [this] { OnHighVoltage(); });
    connect(m_ui->ctl1131, &QComboBox::currentIndexChanged, this, [this] { OnModeChange(); });
    connect(m_ui->ctl1029, &QComboBox::currentIndexChanged, this, [this] { OnRedChannelChange(); });
    connect(m_ui->ctl1030, &QComboBox::currentIndexChanged, this, [this] { OnGreenChannelChange(); });
    // The clicked signal comes from the operator and not from setChecked, so OnInitDialog can
    // preset the radio buttons without running their handlers.
    for (QRadioButton* button : {m_ui->ctl1298, m_ui->ctl1299, m_ui->ctl1300})
        connect(button, &QRadioButton::clicked, this, [this] { OnDisplayMode(); });
    connect(m_ui->ctl1133, &QLineEdit::textChanged, this, [this] { OnAveragesChange(); });
    for (QRadioButton* button : {m_ui->ctl1352, m_ui->ctl1353, m_ui->ctl1354})
        connect(button, &QRadioButton::clicked, this, [this] { OnCtGain(); });
    connect(m_ui->ctl1367, &QCheckBox::clicked, this, [this] { OnSourceDrive(); });
    for (QSlider* slider : {m_ui->ctl1303, m_ui->ctl1348, m_ui->ctl1347})
        connect(slider, &QSlider::valueChanged, this, [this] { OnHScroll(); });

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // Comes last because it starts the timer created just above and, at its end, the worker
    // thread.
    OnInitDialog();
}

// Ends the worker if the window goes away without done(); after done() the thread is no longer
// joinable and this only stops the timer again.
Diagn4001::~Diagn4001() {
    StopWorker();
}

void Diagn4001::OnInitDialog() {
    m_daq->InitKyrDaq();  // reports an unknown serial number itself; the window still opens
    const int ctCode = m_daq->EXTERNAL_CT_GAIN_CODE;
    // Gain codes 0, 1 and 2 select the three buttons in this order, the reverse of the mapping in
    // OnCtGain.
    m_ui->ctl1352->setChecked(ctCode == 0);
    m_ui->ctl1353->setChecked(ctCode == 1);
    m_ui->ctl1354->setChecked(ctCode == 2);
    m_display.displayMode = Diagn4001Display::kTime;
    m_display.spectra.SetAverageCount(kStartAverages);
    {
        const QSignalBlocker block(m_ui->ctl1133);
        m_ui->ctl1133->setText(QString::number(kStartAverages));
    }
    // The stored lamp states start at -1, so these first calls with 0 do set a picture instead of
    // returning early.
    SetUpdateLamp(0);
    SetChargedLamp(0);

    // Equal lengths mean no change is pending; UpdateTimeBase below raises changed only if the
    // first time base needs another length.
    m_worker.targetSamples = m_worker.samples = Diagn4001Worker::kMaxSamples;
    m_worker.stop = 0;
    m_worker.changed = m_worker.charge = m_worker.charged = m_worker.highVoltage = 0;
    m_worker.dataValid = 0;
    m_worker.sourceBox = 0;
    m_worker.developer = g_DeveloperTree ? 1 : 0;
    m_worker.redChannel = 0;
    // Green starts on index 7, " Ext CT". The combo is set to the same index below with signals
    // blocked, so the two numbers must be kept equal.
    m_worker.greenChannel = 7;
    m_worker.mode = Diagn4001Worker::kMeasurementMode;
    for (QComboBox* combo : {m_ui->ctl1029, m_ui->ctl1030}) {
        // The first item added to an empty combo becomes current. Unblocked, that would run the
        // channel handler and replace green's start channel 7 with 0.
        const QSignalBlocker block(combo);
        for (const char* name : kChannels)
            combo->addItem(QString::fromLatin1(name));
    }
    {
        const QSignalBlocker red(m_ui->ctl1029), green(m_ui->ctl1030), mode(m_ui->ctl1131);
        m_ui->ctl1029->setCurrentIndex(0);
        m_ui->ctl1030->setCurrentIndex(7);
        for (const char* name : kModes)
            m_ui->ctl1131->addItem(QString::fromLatin1(name));
        m_ui->ctl1131->setCurrentIndex(Diagn4001Worker::kMeasurementMode);
    }
    {
        // OnHScroll reads all three sliders, so without the blockers the first one set would apply
        // positions of the others that are not ready yet.
        const QSignalBlocker time(m_ui->ctl1303), red(m_ui->ctl1348), green(m_ui->ctl1347);
        m_ui->ctl1303->setRange(0, static_cast<int>(Diagn4001Display::TimeBases().size()) - 1);
        m_ui->ctl1303->setValue(0);
        for (QSlider* slider : {m_ui->ctl1348, m_ui->ctl1347}) {
            slider->setRange(0, static_cast<int>(Diagn4001Display::VerticalScales().size()) - 1);
            slider->setValue(kStartVerticalPosition);
        }
    }
    m_display.timeBase = Diagn4001Display::TimeBases().front();
    UpdateTimeBase();
    m_display.redScale = m_display.greenScale =
        ListValue(Diagn4001Display::VerticalScales(), kStartVerticalPosition);
    // Puts the factors in place before the worker thread exists.
    UpdateChannelFactors();
    UpdateScaleTexts();

    // Running and active before the thread exists: a tick or a close that comes first sees a worker.
    m_worker.run = 1;
    m_worker.workerActive = 1;
    m_thread = std::thread([this] { m_worker.AcquireLoop(); });
    m_timer->start(kTimerMs);
}

// Must run again whenever the CT gain code changes, because channel 7 combines the external CT
// scale with the amps per count. The other channels take their factor straight from m_daq.
void Diagn4001::UpdateChannelFactors() {
    for (int c = 0; c < Diagn4001Worker::kChannels; ++c) {
        const double factor = c < 6    ? m_daq->dVoltsPerCount
                              : c == 6 ? m_daq->dAmpsPerCount
                                       : m_daq->GetExternalCtScale() * m_daq->dCtAmpsPerCount;
        m_worker.channelFactor[static_cast<std::size_t>(c)] = factor;
    }
}

// Converts the time base to a sample count and then back again, so the time base shown belongs to
// the record length requested. The worker is told of a change only when that length differs from
// the one in use.
void Diagn4001::UpdateTimeBase() {
    const int target = Diagn4001Samples(m_display.timeBase);
    m_worker.targetSamples = target;
    if (target != m_worker.samples)
        m_worker.changed = 1;
    m_display.timeBase = Diagn4001TimeBase(target);
}

// Takes the channels from the worker and the scales from the display, so callers store new values
// there first.
void Diagn4001::UpdateScaleTexts() {
    const Diagn4001ScaleTexts texts = MakeDiagn4001ScaleTexts(
        m_display.displayMode, m_display.timeBase, m_daq->SAMPLING_RATE, m_display.redScale,
        m_display.greenScale, m_worker.redChannel, m_worker.greenChannel);
    m_ui->ctl1235->setText(QString::fromStdString(texts.horizontal));
    m_ui->ctl1349->setText(QString::fromStdString(texts.red));
    m_ui->ctl1350->setText(QString::fromStdString(texts.green));
}

void Diagn4001::SetUpdateLamp(int state) {
    if (state == m_updateLamp)
        return;
    m_updateLamp = state;
    m_ui->ctl1116->setPixmap(LampPicture(QStringLiteral("Update"), state));
}

void Diagn4001::SetChargedLamp(int state) {
    if (state == m_chargedLamp)
        return;
    m_chargedLamp = state;
    m_ui->ctl1021->setPixmap(LampPicture(QStringLiteral("Charged"), state));
}

// TakeRecord fills m_last and tells whether there was a new record. The record is kept so that a
// change of display can prepare it again. The Update lamp goes out at the first tick that brings
// nothing.
void Diagn4001::OnTimer() {
    if (m_worker.TakeRecord(m_last)) {
        m_plotReady = m_display.PreparePlot(m_last);
        m_ui->ctl1189->update();
        SetUpdateLamp(1);
    } else {
        SetUpdateLamp(0);
    }
    SetChargedLamp(m_worker.charged ? 1 : 0);
}

void Diagn4001::ReplotLastRecord() {
    // A sample count of 0 means there is no record to prepare, so the plot state stays as it is.
    if (m_last.samples == 0)
        return;
    m_plotReady = m_display.PreparePlot(m_last);
    m_ui->ctl1189->update();
}

void Diagn4001::DrawPlot(QPainter& painter, const QRect& client) {
    if (!m_plotReady)
        return;
    // The grid goes first and the texts last, so that traces cover the grid and labels stay
    // readable on top.
    DrawDiagnGrid(painter, client, m_display.plot);
    DrawDiagnTraces(painter, m_display.plot);
    DrawDiagnTexts(painter, m_display.plot);
}

// Run and Stop only switch a flag; the thread lives on until StopWorker.
void Diagn4001::OnRun() {
    m_worker.stop = 0;
}

void Diagn4001::OnStop() {
    m_worker.stop = 1;
}

void Diagn4001::OnCharge() {
    m_worker.charge = m_ui->ctl1031->isChecked() ? 1 : 0;
    // Raised after the relay setting is stored, so a worker that reacts to the flag does not find
    // the old value.
    m_worker.changed = 1;
}

void Diagn4001::OnHighVoltage() {
    m_worker.highVoltage = m_ui->ctl1106->isChecked() ? 1 : 0;
    m_worker.changed = 1;
}

void Diagn4001::OnModeChange() {
    m_worker.mode = std::max(0, m_ui->ctl1131->currentIndex());
    m_worker.changed = 1;
}

// The worker gets the new channel without a raised changed flag; only the scale texts are rebuilt
// here.
void Diagn4001::OnRedChannelChange() {
    m_worker.redChannel = std::max(0, m_ui->ctl1029->currentIndex());
    UpdateScaleTexts();
}

void Diagn4001::OnGreenChannelChange() {
    m_worker.greenChannel = std::max(0, m_ui->ctl1030->currentIndex());
    UpdateScaleTexts();
}

void Diagn4001::OnDisplayMode() {
    m_display.displayMode = m_ui->ctl1300->isChecked()   ? Diagn4001Display::kTransfer
                            : m_ui->ctl1299->isChecked() ? Diagn4001Display::kSpectrum
                                                         : Diagn4001Display::kTime;
    // Drops the averages gathered so far before the replot, so the new display starts again from
    // the last record.
    m_display.spectra.Clear();
    UpdateScaleTexts();
    ReplotLastRecord();
}

// Called for each edit of the text; while it is empty or not a number, the previous count stays in
// force.
void Diagn4001::OnAveragesChange() {
    bool ok = false;
    const int n = m_ui->ctl1133->text().trimmed().toInt(&ok);
    if (ok)
        m_display.spectra.SetAverageCount(n);  // 0 or less changes nothing
}

void Diagn4001::OnCtGain() {
    // The code must be stored first, because the CT factor computed next depends on it.
    m_daq->EXTERNAL_CT_GAIN_CODE = m_ui->ctl1354->isChecked() ? 2 : m_ui->ctl1353->isChecked() ? 1 : 0;
    UpdateChannelFactors();
    UpdateScaleTexts();
}

void Diagn4001::OnSourceDrive() {
    m_worker.sourceBox = m_ui->ctl1367->isChecked() ? 1 : 0;
}

// Any of the three sliders leads here and all are read again. UpdateTimeBase has to run before the
// texts are made, since it may adjust the time base they show.
void Diagn4001::OnHScroll() {
    m_display.timeBase = ListValue(Diagn4001Display::TimeBases(), m_ui->ctl1303->value());
    UpdateTimeBase();
    m_display.redScale = ListValue(Diagn4001Display::VerticalScales(), m_ui->ctl1348->value());
    m_display.greenScale = ListValue(Diagn4001Display::VerticalScales(), m_ui->ctl1347->value());
    UpdateScaleTexts();
}

// The timer stops before the wait, which lets events run, so no tick takes a record while the
// window is closing.
void Diagn4001::StopWorker() {
    m_timer->stop();
    m_worker.RequestEnd();
    if (!m_thread.joinable())
        return;
    // The worker ends after its current exchange with the unit; one held up by a silent link is
    // announced, and the window keeps its events moving while it waits.
    auto ended = [this] { return m_worker.workerActive == 0; };
    if (!platform::GetUiThread().WaitFor(ended, kWorkerEndLimit)) {
        KyrMessageBox("Terminating Thread...");
        // Repeats the limited wait instead of joining at once, so the window goes on handling
        // events however long the worker takes. The message appears only once.
        while (!platform::GetUiThread().WaitFor(ended, kWorkerEndLimit)) {
        }
    }
    // By now workerActive is 0, so the join covers only the last steps of the thread.
    m_thread.join();
}

void Diagn4001::done(int result) {
    // Events keep moving while the worker ends: a second Exit or close must not close twice.
    if (m_closing)
        return;
    // Set before StopWorker, because the events handled during its wait can call done() again.
    m_closing = true;
    StopWorker();
    QDialog::done(result);
}

// The window lives on the stack, so its destructor has run before the caller gets the dialog's
// result code.
int RunDiagnostics4001(QWidget* parent) {
    Diagn4001 window(parent);
    return window.exec();
}
