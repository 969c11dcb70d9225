/*
 * Runs a live offset display: a worker thread talks to the unit while a window timer polls the
 * results, both exchanging data through the model's DcCalShared. Gain handlers store an index and
 * then raise the changed flag; the timer consumes newData, moves the needles and closes the window
 * once workerActive drops. A range change stays inside the window and only redraws the meters.
 * Closing and destruction both go through StopWorker, so the thread is joined before the window it
 * refers to is gone.
 */
#include "instrument/calibration/ui/dccal.h"
#include "instrument/casestate.h"

#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <chrono>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "instrument/calibration/dccalworker.h"
#include "instrument/calibration/ui/lamppicture.h"
#include "instrument/calibration/ui/ui_dccal.h"
#include "instrument/linkglobals.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"

namespace {

constexpr int kTimerMs = 150;
constexpr int kStartGain = 6;  // gain 64
constexpr auto kWorkerEndLimit = std::chrono::seconds(5);
constexpr std::array<const char*, 4> kLabels2001 = {"Current", "Ch 1", "Ch 2", "Ch 3"};
constexpr std::array<const char*, 8> kLabels3001 = {"1Y", "2Y", "3Y", "1B", "2B", "3B", "Current", "Spare"};
constexpr std::array<const char*, 8> kLabels4001 = {"1Y", "2Y", "3Y", "1B", "2B", "3B", "Current", "Ext. CT"};

// The state is one global per model, so it outlives the window, and two windows of the same model
// would share it.
DcCalShared& SharedOf(int model) {
    return model == 2001 ? g_DcCal : model == 3001 ? g_DcCal3001 : g_DcCal4001;
}

/// The board of model 2001 with its four inputs.
QPixmap BoardPicture() {
    QPixmap pixmap(150, 60);
    pixmap.fill(QColor(40, 90, 40));
    QPainter p(&pixmap);
    p.setPen(Qt::white);
    const char* inputs[4] = {"C", "V1", "V2", "V3"};
    for (int i = 0; i < 4; ++i) {
        const QRect socket(10 + 35 * i, 12, 26, 26);
        p.setBrush(QColor(200, 200, 200));
        p.drawEllipse(socket.adjusted(6, 0, -6, -12));
        p.drawText(QRect(socket.left(), 40, 26, 16), Qt::AlignCenter, QString::fromLatin1(inputs[i]));
    }
    return pixmap;
}

}  // namespace

DcCal::DcCal(int model, QWidget* parent)
    : QDialog(parent),
      m_model(model),
      m_meterCount(model == 2001 ? 4 : 8),
      m_shared(SharedOf(model)),
      m_ui(std::make_unique<Ui::DcCal>()) {
    m_ui->setupUi(this);
    MeterControl* controls[8] = {m_ui->ctl1121, m_ui->ctl1122, m_ui->ctl1123, m_ui->ctl1124,
                                 m_ui->ctl1125, m_ui->ctl1126, m_ui->ctl1127, m_ui->ctl1128};
    QLabel* labels[8] = {m_ui->lbl1121, m_ui->lbl1122, m_ui->lbl1123, m_ui->lbl1124,
                         m_ui->lbl1125, m_ui->lbl1126, m_ui->lbl1127, m_ui->lbl1128};
    // Model 2001 uses the first four of the eight control pairs. Hidden ones get no entry in
    // m_controls, which therefore holds exactly m_meterCount items.
    for (int i = 0; i < 8; ++i) {
        const bool used = i < m_meterCount;
        controls[i]->setVisible(used);
        labels[i]->setVisible(used);
        if (!used)
            continue;
        m_controls.push_back(controls[i]);
        const char* text = model == 2001   ? kLabels2001[static_cast<std::size_t>(i)]
                           : model == 3001 ? kLabels3001[static_cast<std::size_t>(i)]
                                           : kLabels4001[static_cast<std::size_t>(i)];
        labels[i]->setText(QString::fromLatin1(text));
        // A meter whose control got a new size has lost its face: draw them all again.
        controls[i]->SetResizeHandler([this] { DrawMeters(); });
    }
    // Which controls each model has.
    m_ui->board->setVisible(model == 2001);
    if (model == 2001) {
        m_ui->board->setPixmap(BoardPicture());
        m_ui->currentGroup->setTitle(QStringLiteral("Current Channel"));
        m_ui->voltageGroup->setTitle(QStringLiteral("Voltage Channels"));
    }
    m_ui->spareGroup->setVisible(model == 3001);
    m_ui->voltageGroup->setVisible(model != 4001);
    m_ui->currentGroup->setVisible(model != 4001);
    m_ui->ctl1182->setVisible(model == 3001);
    m_ui->rangeLabel->setText(model == 4001 ? QStringLiteral("Range") : QStringLiteral("Meter Range"));
    // Must be set before OnInitDialog fills the range list from it. Range() maps the list's index
    // back through this vector, so both have to keep the same order.
    m_ranges = model == 2001 ? std::vector<double>{1, 10, 100} : std::vector<double>{0.1, 1, 10, 100};

    connect(m_ui->exitButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->ctl1182, &QPushButton::clicked, this, [this] { OnResetAdc(); });
    connect(m_ui->ctl1178, &QComboBox::currentIndexChanged, this, [this] { OnRangeChange(); });
    // Model 2001 has one handler that stores both gains whichever list changed; the other models
    // store just the gain that was changed.
    if (model == 2001) {
        connect(m_ui->ctl1026, &QComboBox::currentIndexChanged, this, [this] { OnGainChange(); });
        connect(m_ui->ctl1287, &QComboBox::currentIndexChanged, this, [this] { OnGainChange(); });
    } else {
        connect(m_ui->ctl1287, &QComboBox::currentIndexChanged, this, [this] { OnVoltageGainChange(); });
        connect(m_ui->ctl1026, &QComboBox::currentIndexChanged, this, [this] { OnCurrentGainChange(); });
        connect(m_ui->ctl1191, &QComboBox::currentIndexChanged, this, [this] { OnSpareGainChange(); });
    }
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // Comes last because it starts the timer and the worker and draws the meters, which need the
    // members set above.
    OnInitDialog();
}

DcCal::~DcCal() {
    StopWorker();
}

void DcCal::OnInitDialog() {
    m_timer->start(kTimerMs);
    // The run flag and start gains are stored before the thread exists, so the worker finds them
    // at its first look.
    m_shared.run = 1;
    m_shared.changed = 0;
    m_shared.voltageGain = m_shared.currentGain = m_shared.spareGain = kStartGain;
    // Active from the start: a first tick before the worker's first step must not close the window.
    m_shared.workerActive = 1;
    m_worker = std::thread([this] {
        if (m_model == 2001)
            DcCalWorker(m_shared);
        else if (m_model == 3001)
            DcCal3001Worker(m_shared);
        else
            DcCal4001Worker(m_shared);
    });
    for (QComboBox* combo : {m_ui->ctl1287, m_ui->ctl1026, m_ui->ctl1191}) {
        // Filling a list moves its index away from -1, which would call the gain handlers and
        // raise the changed flag without any user action.
        const QSignalBlocker block(combo);
        // Entry g stands for gain 2^g: the list runs from 1 to 128, and index 6 reads 64.
        for (int g = 0; g < 8; ++g)
            combo->addItem(QString::fromStdString(common::CFormat("%.0f", static_cast<double>(1 << g))));
        combo->setCurrentIndex(kStartGain);
    }
    {
        const QSignalBlocker block(m_ui->ctl1178);
        for (double r : m_ranges)
            m_ui->ctl1178->addItem(QString::fromStdString(common::CFormat(" %.1f %%", r)));
        // Position 1 is 10 % on model 2001 but 1 % on the others, whose list starts at 0.1 %.
        m_ui->ctl1178->setCurrentIndex(1);
    }
    SetUpdateLamp(0);
    m_ui->ctl1286->setText(QString::fromStdString(
        common::CFormat("ID:%d - Firmware %s", iCaseKyrUnitID, g_FirmwareVersion.Get().c_str())));
    DrawMeters();
}

double DcCal::Range() const {
    const int i = m_ui->ctl1178->currentIndex();
    // The index is -1 while the list is empty; the fallback of 1 % still gives a usable scale if a
    // resize draws the meters that early.
    return i >= 0 && i < static_cast<int>(m_ranges.size()) ? m_ranges[static_cast<std::size_t>(i)] : 1.0;
}

void DcCal::DrawMeters() {
    const double range = Range();
    for (int i = 0; i < m_meterCount; ++i) {
        // Attach goes first: it drops the strip saved under the old needle and takes the control's
        // present size. ShowOffsets then puts the needles back on the fresh scales.
        m_meters[static_cast<std::size_t>(i)].Attach(m_controls[static_cast<std::size_t>(i)]);
        m_meters[static_cast<std::size_t>(i)].DrawScale(-range, range);
    }
    ShowOffsets();
}

void DcCal::ShowOffsets() {
    for (int i = 0; i < m_meterCount; ++i)
        m_meters[static_cast<std::size_t>(i)].SetValue(m_shared.offsets[static_cast<std::size_t>(i)].load());
}

void DcCal::SetUpdateLamp(int state) {
    // Avoids setting the same picture on every tick. m_lamp starts at -1, so the first call gets
    // through with either state.
    if (state == m_lamp)
        return;
    m_lamp = state;
    m_ui->ctl1115->setPixmap(LampPicture(QStringLiteral("Update"), state));
}

void DcCal::OnTimer() {
    // Reading and clearing in one step keeps an announcement that arrives in between from being
    // lost. The lamp goes dark at the first tick that finds no new data.
    if (m_shared.newData.exchange(0)) {
        ShowOffsets();
        SetUpdateLamp(1);
    } else {
        SetUpdateLamp(0);
    }
    // Model 2001's worker gives up on a unit that stopped answering: the window closes with it.
    if (!m_shared.workerActive)
        reject();
}

void DcCal::OnRangeChange() {
    DrawMeters();
}

void DcCal::OnGainChange() {
    // currentIndex() is -1 without a selection, and max turns that into gain index 0. Both gains
    // are stored before the changed flag is raised, so whoever reacts to the flag finds the new
    // values.
    m_shared.currentGain = std::max(0, m_ui->ctl1026->currentIndex());
    m_shared.voltageGain = std::max(0, m_ui->ctl1287->currentIndex());
    m_shared.changed = 1;
}

void DcCal::OnVoltageGainChange() {
    m_shared.voltageGain = std::max(0, m_ui->ctl1287->currentIndex());
    m_shared.changed = 1;
}

void DcCal::OnCurrentGainChange() {
    m_shared.currentGain = std::max(0, m_ui->ctl1026->currentIndex());
    m_shared.changed = 1;
}

void DcCal::OnSpareGainChange() {
    m_shared.spareGain = std::max(0, m_ui->ctl1191->currentIndex());
    m_shared.changed = 1;
}

void DcCal::OnResetAdc() {
    // The request is stored before the changed flag, so a worker reacting to that flag already
    // finds it.
    m_shared.resetAdc = 1;
    m_shared.changed = 1;
}

void DcCal::StopWorker() {
    // Stopped first so that no further tick sees workerActive fall to 0 and calls reject() on a
    // window already closing.
    m_timer->stop();
    m_shared.run = 0;
    // Closing and the destructor both come here; after the first join the thread is no longer
    // joinable and the second call ends at this point.
    if (!m_worker.joinable())
        return;
    // The worker ends after its current exchange; a unit that hangs the link is announced rather
    // than freezing the window without a word.
    if (!platform::GetUiThread().WaitFor([this] { return m_shared.workerActive == 0; }, kWorkerEndLimit))
        KyrMessageBox("Terminating Thread...");
    // The five seconds only decide whether the notice appears. join() has no limit and blocks
    // until the worker has returned.
    m_worker.join();
}

// accept() and reject() both end in done(), so the Exit button and the timer's own closing stop
// the worker here.
void DcCal::done(int result) {
    StopWorker();
    QDialog::done(result);
}
