/*
 * Runs a two-channel oscilloscope dialog whose state is split between the window and g_Diagn, a
 * block shared with a worker thread. Control handlers store settings in that block, and most that
 * concern the unit also raise its changed flag. A 100 ms timer takes finished blocks from it,
 * turns them into a plot and hands that to the view. Setup must fill the block before the thread
 * starts, and Shutdown must join the thread before the window's members go away.
 */
#include "instrument/calibration/ui/diagn.h"

#include <QTimer>

#include <array>
#include <chrono>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "instrument/calibration/diagnworker.h"
#include "instrument/calibration/ui/lamppicture.h"
#include "instrument/calibration/ui/ui_diagn.h"
#include "instrument/casestate.h"
#include "instrument/kyrdaq.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"

namespace {

constexpr int kTimerMs = 100;
constexpr int kStartGain = 3;  // gain 8
// Record length at time base 1; OnHScroll divides it by the chosen time base.
constexpr int kFullRecord = 512;
constexpr auto kWorkerEndLimit = std::chrono::seconds(2);
// Indexed by the position of slider ctl1314, so position 0 means 100 and position 7 means 0.5.
constexpr std::array<double, 8> kVerticalScales = {100, 50, 20, 10, 5, 2, 1, 0.5};

// What the combo boxes offer for one model. The fields red and green are start indices into
// channels, and mode is one into modes.
struct ModelLists {
    std::vector<const char*> channels;
    int red, green;
    std::vector<const char*> modes;
    int mode;
};

// The order of the names matters, because a combo index is stored unchanged as the channel or mode
// number. Any other model, including the 0 set when InitKyrDaq fails, gets empty lists.
ModelLists ListsOf(int model) {
    const std::vector<const char*> probeModes = {
        "1Y-Probe Calibration", "2Y-Probe Calibration", "3Y-Probe Calibration", "1B-Probe Calibration",
        "2B-Probe Calibration", "3B-Probe Calibration", "Measurement Mode"};
    switch (model) {
        case 2001:
            // Here red starts on index 1, "  V1", and green on index 0, " Cur". Measurement Mode
            // comes first in this list, while the probe list has it last, at index 6.
            return {{" Cur", "  V1", "  V2", "  V3"},
                    1,
                    0,
                    {"Measurement Mode", "Ch1-Probe Calibration", "Ch2-Probe Calibration",
                     "Ch3-Probe Calibration"},
                    0};
        case 3001:
            return {{"  1Y", "  2Y", "  3Y", "  1B", "  2B", "  3B", " Cur", " Spare"}, 0, 6, probeModes, 6};
        case 4001:
            // Index 6 is " CT" in this list and " Cur" is at 7, whereas model 3001 has " Cur" at
            // 6.
            return {{" 1Y", " 2Y", " 3Y", " 1B", " 2B", " 3B", " CT", " Cur"}, 0, 6, probeModes, 6};
        default:
            return {{}, 0, 0, {}, 0};
    }
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

Diagn::Diagn(QWidget* parent)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::Diagn>()),
      m_daq(std::make_unique<KyrDaq>()),
      m_shared(g_Diagn) {
    m_ui->setupUi(this);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // Needs the timer, which it starts, and runs before the connections below, so setting the
    // controls to their start values calls no handler.
    OnInitDialog();

    connect(m_ui->ctl1, &QPushButton::clicked, this, &QDialog::accept);
    // The toggled signal fires when the button gains or loses its check, so one connection serves
    // both directions; OnRunStop reads ctl1245 to tell them apart.
    connect(m_ui->ctl1244, &QRadioButton::toggled, this, [this] { OnRunStop(); });
    connect(m_ui->ctl1181, &QPushButton::clicked, this, [this] { OnResetAdc(); });
    connect(m_ui->ctl1167, &QPushButton::clicked, this, [this] { OnProbeB(); });
    connect(m_ui->ctl1031, &QPushButton::clicked, this, [this] { OnCharge(); });
    connect(m_ui->ctl1106, &QPushButton::clicked, this, [this] { OnHighVoltage(); });
    connect(m_ui->ctl1287, &QComboBox::currentIndexChanged, this, [this] { OnVoltageGainChange(); });
    connect(m_ui->ctl1026, &QComboBox::currentIndexChanged, this, [this] { OnCurrentGainChange(); });
    connect(m_ui->ctl1191, &QComboBox::currentIndexChanged, this, [this] { OnSpareGainChange(); });
    connect(m_ui->ctl1029, &QComboBox::currentIndexChanged, this, [this] { OnRedChannelChange(); });
    connect(m_ui->ctl1030, &QComboBox::currentIndexChanged, this, [this] { OnGreenChannelChange(); });
    connect(m_ui->ctl1131, &QComboBox::currentIndexChanged, this, [this] { OnModeChange(); });
    // Changing the selection toggles two buttons, one off and one on. Acting only on the one
    // switched on gives a single OnDisplayMode call per change.
    for (QRadioButton* button : {m_ui->ctl1298, m_ui->ctl1299, m_ui->ctl1300, m_ui->ctl1301})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                OnDisplayMode();
        });
    connect(m_ui->ctl1133, &QLineEdit::textChanged, this, [this] { OnAveragesChange(); });
    connect(m_ui->ctl1303, &QSlider::valueChanged, this, [this] { OnHScroll(); });
    connect(m_ui->ctl1314, &QSlider::valueChanged, this, [this] { OnHScroll(); });
}

// Covers a window destroyed without passing through done(): destroying a std::thread that is still
// joinable would end the program. After done() the thread is already joined and Shutdown returns
// early.
Diagn::~Diagn() {
    Shutdown();
}

void Diagn::OnInitDialog() {
    // The lists and the acquisition loop follow the unit of the current case.
    m_model = m_daq->InitKyrDaq() ? iCaseKyrUnitID : 0;
    m_ui->ctl1244->setChecked(true);
    m_ui->ctl1298->setChecked(true);
    m_display.SetMode(DiagnDisplay::kTime);
    // No handler is connected yet, so the text and the display's average count are set separately
    // and must agree.
    m_ui->ctl1133->setText(Text(common::CFormat("%d", 10)));
    m_display.SetAverageCount(10);
    m_ui->ctl1116->setPixmap(LampPicture(QStringLiteral("Update"), 0));
    m_ui->ctl1021->setPixmap(LampPicture(QStringLiteral("Charged"), 0));

    // The block does not belong to the window, so each field set here gets its start value before
    // the worker can read it. With samples equal to targetSamples, no change of record length is
    // pending.
    m_shared.samples = m_shared.targetSamples = kFullRecord;
    m_shared.plotPoints = kFullRecord / 2;
    m_shared.voltageGain = m_shared.currentGain = m_shared.spareGain = kStartGain;
    m_shared.changed = m_shared.newData = m_shared.charge = m_shared.charged = m_shared.highVoltage = 0;
    m_shared.resetAdc = m_shared.stop = 0;
    m_shared.probe = 'A';
    m_shared.run = 1;
    FillLists();
    UpdateScaleTexts();

    // Active from the start: closing before the worker's first step still waits for it.
    m_shared.workerActive = 1;
    // The model is copied into the thread, while the settings are reached through the shared block
    // and can change as it runs.
    m_worker = std::thread([this, model = m_model] { DiagnWorker(m_shared, model); });
    m_timer->start(kTimerMs);
}

// Puts the model's start channels and mode into both the shared block and the controls. The signal
// blockers keep these changes from looking like choices made by the operator.
void Diagn::FillLists() {
    const ModelLists lists = ListsOf(m_model);
    m_shared.redChannel = lists.red;
    m_shared.greenChannel = lists.green;
    m_shared.mode = lists.mode;
    for (QComboBox* combo : {m_ui->ctl1029, m_ui->ctl1030}) {
        const QSignalBlocker block(combo);
        for (const char* name : lists.channels)
            combo->addItem(QString::fromLatin1(name));
    }
    {
        const QSignalBlocker block(m_ui->ctl1131);
        for (const char* name : lists.modes)
            m_ui->ctl1131->addItem(QString::fromLatin1(name));
    }
    // With empty lists the combos keep index -1, which the handlers turn into 0.
    if (!lists.channels.empty()) {
        const QSignalBlocker red(m_ui->ctl1029), green(m_ui->ctl1030), mode(m_ui->ctl1131);
        m_ui->ctl1029->setCurrentIndex(lists.red);
        m_ui->ctl1030->setCurrentIndex(lists.green);
        m_ui->ctl1131->setCurrentIndex(lists.mode);
    }

    // Each entry divides the full record: 1, 2, 4, 8 and 16 give 512, 256, 128, 64 and 32 samples.
    // Model 2001 goes without the 64-sample step.
    m_timeBases = m_model == 2001 ? std::vector<int>{1, 2, 4, 16} : std::vector<int>{1, 2, 4, 8, 16};
    {
        const QSignalBlocker horizontal(m_ui->ctl1303), vertical(m_ui->ctl1314);
        m_ui->ctl1303->setRange(0, static_cast<int>(m_timeBases.size()) - 1);
        m_ui->ctl1303->setValue(0);
        m_ui->ctl1314->setRange(0, static_cast<int>(kVerticalScales.size()) - 1);
        m_ui->ctl1314->setValue(0);
    }
    // The sliders were set to position 0 with their signals blocked, so the matching values are
    // stored by hand.
    m_timeBase = m_timeBases.front();
    m_scale = kVerticalScales.front();

    for (QComboBox* combo : {m_ui->ctl1287, m_ui->ctl1026, m_ui->ctl1191}) {
        const QSignalBlocker block(combo);
        // The item index is the gain code and the text is the gain, 1 shifted left by the code:
        // codes 0 to 7 read 1 to 128, and start code 3 reads 8.
        for (int g = 0; g < 8; ++g)
            combo->addItem(Text(common::CFormat("%.0f", static_cast<double>(1 << g))));
        combo->setCurrentIndex(kStartGain);
    }
}

// Reads the gains, channels and target length from the shared block, so a handler must store its
// new value before calling this.
void Diagn::UpdateScaleTexts() {
    // Model 4001 has no gains, and its words are shown on the 16-bit scale: 256 of its counts each.
    const bool model4001 = m_model == 4001;
    const double perCount = model4001 ? 256.0 : 1.0;
    const double voltageGain = model4001 ? 1.0 : static_cast<double>(1 << m_shared.voltageGain);
    const double currentGain = model4001 ? 1.0 : static_cast<double>(1 << m_shared.currentGain);
    const DiagnScaleTexts texts =
        MakeDiagnScaleTexts(m_display.GetMode(), m_scale, m_shared.targetSamples, m_daq->SAMPLING_RATE,
                            voltageGain, currentGain, m_daq->dVoltsPerCount * perCount,
                            m_daq->dAmpsPerCount * perCount, m_shared.redChannel, m_shared.greenChannel);
    m_ui->ctl1315->setText(Text(texts.vertical));
    m_ui->ctl1235->setText(Text(texts.horizontal));
    m_ui->ctl1289->setText(Text(texts.perDivision));
}

// Takes the blocks first and prepares a plot only if there were any. If either step fails, the
// view is given a null plot and m_plotShown goes false, which also turns off rescaling in
// OnHScroll.
bool Diagn::PreparePlot() {
    DiagnBlocks blocks;
    m_plotShown = m_shared.TakeBlocks(blocks) && m_display.Prepare(blocks, m_plot);
    if (m_plotShown) {
        ++m_plotCount;
        // Kept because OnHScroll may rescale this plot after the target length has moved on.
        m_plotSamples = static_cast<int>(blocks.red.size());
        m_display.SetRanges(m_plot, m_scale, m_plotSamples);
        m_shared.plotPoints = m_plot.points;
    }
    m_ui->ctl1189->SetPlot(m_plotShown ? &m_plot : nullptr);
    m_ui->ctl1189->update();
    return m_plotShown;
}

// The Update lamp follows newData rather than the result of PreparePlot, and goes out at the first
// tick without new data. DisplayTaken comes last, after the blocks have been read.
void Diagn::OnTimer() {
    if (m_shared.newData) {
        PreparePlot();
        SetUpdateLamp(1);
    } else {
        SetUpdateLamp(0);
    }
    SetChargedLamp(m_shared.charged ? 1 : 0);
    m_shared.DisplayTaken();
}

void Diagn::SetUpdateLamp(int state) {
    // The timer calls this at every tick, so an unchanged state returns before a picture is made.
    if (state == m_updateLamp)
        return;
    m_updateLamp = state;
    m_ui->ctl1116->setPixmap(LampPicture(QStringLiteral("Update"), state));
}

void Diagn::SetChargedLamp(int state) {
    if (state == m_chargedLamp)
        return;
    m_chargedLamp = state;
    m_ui->ctl1021->setPixmap(LampPicture(QStringLiteral("Charged"), state));
}

// Only the stop flag changes; the thread keeps running, and changed is not raised.
void Diagn::OnRunStop() {
    m_shared.stop = m_ui->ctl1245->isChecked() ? 1 : 0;
}

void Diagn::OnProbeB() {
    m_shared.probe = m_ui->ctl1167->isChecked() ? 'B' : 'A';
    // Raised after the value is stored: the other way round, the worker could act on the flag
    // while the old setting was still there. The handlers below keep the same order.
    m_shared.changed = 1;
}

void Diagn::OnCharge() {
    m_shared.charge = m_ui->ctl1031->isChecked() ? 1 : 0;
    m_shared.changed = 1;
}

void Diagn::OnHighVoltage() {
    m_shared.highVoltage = m_ui->ctl1106->isChecked() ? 1 : 0;
    m_shared.changed = 1;
}

// The request is only ever set here, since the button has no state to read back.
void Diagn::OnResetAdc() {
    m_shared.resetAdc = 1;
    m_shared.changed = 1;
}

void Diagn::OnVoltageGainChange() {
    // A combo without a selection reports -1, which would be an invalid shift count in
    // UpdateScaleTexts, so it becomes code 0.
    m_shared.voltageGain = std::max(0, m_ui->ctl1287->currentIndex());
    UpdateScaleTexts();
    m_shared.changed = 1;
}

void Diagn::OnCurrentGainChange() {
    m_shared.currentGain = std::max(0, m_ui->ctl1026->currentIndex());
    UpdateScaleTexts();
    m_shared.changed = 1;
}

// The scale texts do not use the spare gain, so they are not rebuilt.
void Diagn::OnSpareGainChange() {
    m_shared.spareGain = std::max(0, m_ui->ctl1191->currentIndex());
    m_shared.changed = 1;
}

// A channel choice renews the scale texts but does not raise changed.
void Diagn::OnRedChannelChange() {
    m_shared.redChannel = std::max(0, m_ui->ctl1029->currentIndex());
    UpdateScaleTexts();
}

void Diagn::OnGreenChannelChange() {
    m_shared.greenChannel = std::max(0, m_ui->ctl1030->currentIndex());
    UpdateScaleTexts();
}

void Diagn::OnModeChange() {
    m_shared.mode = std::max(0, m_ui->ctl1131->currentIndex());
    m_shared.changed = 1;
}

void Diagn::OnDisplayMode() {
    const int mode = m_ui->ctl1299->isChecked()   ? DiagnDisplay::kSpectrum
                     : m_ui->ctl1300->isChecked() ? DiagnDisplay::kTransferMagnitude
                     : m_ui->ctl1301->isChecked() ? DiagnDisplay::kTransferPhase
                                                  : DiagnDisplay::kTime;
    m_display.SetMode(mode);
    UpdateScaleTexts();
    // The latest acquisition shown at once in the new display, even while stopped.
    if (m_plotShown)
        PreparePlot();
}

// Runs at every keystroke. Text that is empty or not a whole number fails the conversion and
// leaves the count as it was.
void Diagn::OnAveragesChange() {
    bool ok = false;
    const int n = m_ui->ctl1133->text().trimmed().toInt(&ok);
    if (ok)
        m_display.SetAverageCount(n);  // counts below 1 change nothing
}

// Serves both sliders, so each move reads both positions again.
void Diagn::OnHScroll() {
    const int t = m_timeBases[static_cast<std::size_t>(
        std::clamp(m_ui->ctl1303->value(), 0, static_cast<int>(m_timeBases.size()) - 1))];
    m_timeBase = t;
    // Rounds to the nearest whole sample count: time base 4 gives 128.5, cut to 128. If that
    // equals the length in use, changed stays untouched, so moving only the vertical slider
    // requests nothing from the unit.
    const int target = static_cast<int>(static_cast<double>(kFullRecord) / t + 0.5);
    m_shared.targetSamples = target;
    if (target != m_shared.samples)
        m_shared.changed = 1;
    m_scale = kVerticalScales[static_cast<std::size_t>(
        std::clamp(m_ui->ctl1314->value(), 0, static_cast<int>(kVerticalScales.size()) - 1))];
    if (m_plotShown) {
        // Uses the length of the record on screen, not the new target, because the plotted data
        // was acquired at that length.
        m_display.SetRanges(m_plot, m_scale, m_plotSamples);
        m_ui->ctl1189->update();
    }
    UpdateScaleTexts();
}

// Stops the timer first, so no tick prepares a plot during the wait, then asks the worker to end.
// Once the thread is joined, a further call returns at the joinable test.
void Diagn::Shutdown() {
    m_timer->stop();
    m_shared.EndRun();
    if (!m_worker.joinable())
        return;
    // The worker ends after its current exchange with the unit; a unit that hangs the link is
    // announced rather than freezing the window without a word.
    if (!platform::GetUiThread().WaitFor([this] { return m_shared.workerActive == 0; }, kWorkerEndLimit))
        KyrMessageBox("Terminating Thread...");
    // Waits for the thread to return by itself, whether or not the message was shown; nothing
    // stops it by force.
    m_worker.join();
    m_ui->ctl1189->SetPlot(nullptr);
    m_plotShown = false;
}

// Accepting and rejecting the dialog both come through here, so the worker has ended before exec()
// returns.
void Diagn::done(int result) {
    Shutdown();
    QDialog::done(result);
}
