/*
 * Runs a two-stage calibration as a small state machine shared by the Continue button and a timer.
 * Continue starts a worker from step 0 or 2 and moves to 1 or 3; the timer sees g_bBusy drop and
 * moves on to 2 or 4. From 4, Continue returns to 0. The worker reports through status lines that
 * the timer takes from pCalDaq, and through bTestPassed, which is examined only once the worker is
 * idle. Widgets are thus touched by the dialog's own handlers and not by the worker.
 */
#include "instrument/calibration/ui/gaincal.h"
#include "instrument/casestate.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/speechvoice.h"
#include "instrument/acquisitionflags.h"
#include "instrument/calibration/ui/ui_gaincal.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkglobals.h"
#include "instrument/linkhooks.h"

namespace {

constexpr int kTimerMs = 250;
constexpr char kFirstInstructions[] =
    "(1) Connect Testing and Calibration Unit.\r\n"
    "(2) Switch dial on T&C Unit to Calibration.\r\n"
    "(3) Click on Continue button.";

QString Latin1(const std::string& text) {
    QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // The report and instruction texts use CR LF, while Qt's text widgets use a bare line feed.
    // Instructions and ReportText therefore return text without carriage returns.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

/// The connection pictures: the unit and the Testing & Calibration unit, the leads between them
/// drawn or not, and the state in words.
QPixmap DrawPicture(int picture) {
    QPixmap pixmap(240, 150);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const bool failed = picture == GainCal::kFailed;
    const bool done = picture == GainCal::kCompleted;
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(210, 210, 210));
    p.drawRoundedRect(QRectF(10, 20, 80, 60), 6, 6);
    p.drawRoundedRect(QRectF(150, 20, 80, 60), 6, 6);
    p.setPen(Qt::black);
    p.drawText(QRectF(10, 20, 80, 60), Qt::AlignCenter, QStringLiteral("KYR"));
    p.drawText(QRectF(150, 20, 80, 60), Qt::AlignCenter, QStringLiteral("T&C Unit"));
    // The leads are drawn only for kConnect. Any value other than the first three pictures gets
    // the caption "Failed".
    if (picture == GainCal::kConnect) {
        p.setPen(QPen(QColor(200, 160, 0), 3));
        p.drawLine(90, 40, 150, 40);
        p.setPen(QPen(QColor(0, 0, 200), 3));
        p.drawLine(90, 60, 150, 60);
    }
    const QString caption = picture == GainCal::kConnect      ? QStringLiteral("Connect")
                            : picture == GainCal::kDisconnect ? QStringLiteral("Disconnect")
                            : done                            ? QStringLiteral("Completed")
                                                              : QStringLiteral("Failed");
    p.setPen(failed ? QColor(200, 0, 0) : done ? QColor(0, 140, 0) : Qt::black);
    QFont font = p.font();
    font.setBold(true);
    font.setPointSize(14);
    p.setFont(font);
    p.drawText(QRectF(0, 95, 240, 45), Qt::AlignCenter, caption);
    return pixmap;
}

}  // namespace

GainCal::GainCal(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::GainCal>()) {
    m_ui->setupUi(this);
    m_ui->ctl1242->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(m_ui->ctl1039, &QPushButton::clicked, this, [this] { OnContinue(); });
    connect(m_ui->ctl1243, &QPushButton::clicked, this, [this] { OnStop(); });
    connect(m_ui->ctl32775, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_ui->ctl1032, &QPushButton::clicked, this, [this] { OnShowConstants(); });
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // Must come after the timer is created, because OnInitDialog starts it.
    OnInitDialog();
}

GainCal::~GainCal() {
    if (pCalDaq) {
        // Closing is refused while a worker runs; one that is still ending is waited for here.
        pCalDaq->WaitForTestKitWorker();
    }
}

void GainCal::OnInitDialog() {
    iStep = 0;
    m_ui->ctl1099->setChecked(true);
    m_ui->ctl1107->setChecked(true);
    ShowFirstInstructions();
    // OnTimer and OnContinue use pCalDaq without a null check, so it has to exist before the first
    // tick.
    pCalDaq = std::make_unique<KyrDaq>();
    m_ui->ctl1190->setText(QString::number(g_CaseSerialNumber));
    m_timer->start(kTimerMs);
}

void GainCal::ShowFirstInstructions() {
    SetPicture(kConnect);
    SetInstructions(kFirstInstructions);
}

void GainCal::SetInstructions(const std::string& text) {
    m_ui->ctl1175->setPlainText(Latin1(text));
}

void GainCal::SetPicture(int picture) {
    // m_picture starts at 0, which is no Picture value, so the first call does draw. Later calls
    // with the same picture cost nothing.
    if (picture == m_picture)
        return;
    m_picture = picture;
    m_ui->ctl1161->setPixmap(DrawPicture(picture));
}

std::string GainCal::Instructions() const {
    return m_ui->ctl1175->toPlainText().toLatin1().toStdString();
}

std::string GainCal::ReportText() const {
    return m_ui->ctl1242->toPlainText().toLatin1().toStdString();
}

void GainCal::OnContinue() {
    if (g_bBusy)
        return;
    // The options are copied only while no worker is busy, so a change of a box during a stage
    // takes effect at the next Continue.
    pCalDaq->bTestPhase = m_ui->ctl1099->isChecked() ? 1 : 0;
    pCalDaq->bTestHighVoltage = m_ui->ctl1107->isChecked() ? 1 : 0;
    pCalDaq->bTestVerbose = m_ui->ctl1052->isChecked() ? 1 : 0;
    switch (iStep) {
        case 0:
            SetInstructions("");
            pCalDaq->InitKyrDaq();
            // The step moves on only if the thread started. After a failed start it stays at 0,
            // and Continue can be tried again.
            if (pCalDaq->StartTestKitThread(1))
                iStep = 1;
            break;
        case 2:
            SetInstructions("");
            // Stage 2 runs on the same KyrDaq as stage 1, and this path does not call InitKyrDaq
            // again.
            if (pCalDaq->StartTestKitThread(2))
                iStep = 3;
            break;
        case 4:
            // Only resets the display and step; a further Continue is needed to start stage 1.
            ShowFirstInstructions();
            iStep = 0;
            break;
        default:
            break;
    }
}

void GainCal::OnStop() {
    // With no worker running there is nothing to stop: the dialog keeps its step.
    if (!g_bBusy)
        return;
    // This only asks the worker to stop. Moving to step 4 at once keeps OnTimer from treating the
    // worker's end as a completed stage, though a cleared bTestPassed is still shown as a failure.
    g_bStopRequested = 1;
    iStep = 4;
}

void GainCal::OnTimer() {
    const QString id = QString::fromLatin1(
        common::CFormat("ID:%d - Firmware %s", iCaseKyrUnitID, g_FirmwareVersion.Get().c_str()).c_str());
    // Compared first so that the label is not set again four times a second.
    if (m_ui->ctl1286->text() != id)
        m_ui->ctl1286->setText(id);
    std::string line;
    // Lines are taken before the busy check so that the report grows while the worker runs. The
    // line "CLEAR" is a command that empties the report and is not shown.
    while (pCalDaq->TakeDaqStatus(line)) {
        if (line == "CLEAR") {
            m_ui->ctl1242->clear();
        } else {
            // The operator may have moved the cursor, so it is put back at the end.
            // insertPlainText adds no line break; the lines must bring their own.
            m_ui->ctl1242->moveCursor(QTextCursor::End);
            m_ui->ctl1242->insertPlainText(Latin1(line));
        }
    }
    if (g_bBusy)
        return;
    // Tested before the step, so a failed stage cannot reach the success branches below.
    if (!pCalDaq->bTestPassed) {
        NotifySoundEffect(0);
        SetPicture(kFailed);
        SetInstructions("Calibration Failed");
        iStep = 4;
        pCalDaq->bTestPassed = 1;  // shown once
    } else if (iStep == 1) {
        // The busy flag can drop while the thread is still ending, so it is waited for before step
        // 2 lets Continue start another. Leaving step 1 also makes this branch run once per stage.
        pCalDaq->WaitForTestKitWorker();
        SetPicture(kDisconnect);
        const std::string text =
            "(1) Disconnect Testing and Calibration Unit.\r\n(2) Click on Continue button.";
        SetInstructions(text);
        // The sound effect stands in when the text could not be spoken.
        if (!SpeakStatus(text, 1))
            NotifySoundEffect(2);
        iStep = 2;
    } else if (iStep == 3) {
        pCalDaq->WaitForTestKitWorker();
        NotifySoundEffect(1);
        SetPicture(kCompleted);
        SetInstructions("Calibration Completed");
        SpeakStatus("Calibration Completed", 1);
        iStep = 4;
    }
}

void GainCal::OnShowConstants() {
    KyrDaq& d = *pCalDaq;
    d.InitKyrDaq();
    // The printed labels differ from the field names; rv_ser_n, for example, shows
    // dRefResistanceA.
    std::string text = "KYR Constant Parameters\r\n--------------------------------------\r\n";
    text += common::CFormat("rv_input = %.2f\r\n", d.dAdcInputResistance);
    text += common::CFormat("rv_ser_n = %.2f\r\n", d.dRefResistanceA);
    text += common::CFormat("ri_sample = %.6f\r\n", d.dTestLoadScale);
    text += common::CFormat("ri_series = %.2f\r\n", d.dDividerSeries);
    text += common::CFormat("ri_shunt = %.2f\r\n", d.dDividerShunt);
    text += common::CFormat("ri_input = %.2f\r\n", d.dTestLoad);
    text += common::CFormat("ci_input = %.2e\r\n", d.dCapacitanceA);
    text += common::CFormat("r_cal_1 = %.2f\r\n", d.dTestScaleA);
    text += common::CFormat("r_cal_2 = %.2f\r\n", d.dTestScaleB);
    text += common::CFormat("r_cal_3 = %.2f\r\n", d.dTestSeriesR);
    text += common::CFormat("avgain = %.7f\r\n", d.dVoltsPerCount);
    text += common::CFormat("acgain = %.7f\r\n", d.dAmpsPerCount);
    text += common::CFormat("aduthr = %d\r\n", d.iAdcHighLimit);
    text += common::CFormat("adlthr = %d\r\n", d.iAdcLowLimit);
    KyrMessageBox(text);
}

void GainCal::reject() {
    if (g_bBusy) {
        KyrMessageBox("Working, Please Wait...");
        return;
    }
    // The timer is started only in OnInitDialog, so a dialog shown again after closing would need
    // that call to follow a worker.
    m_timer->stop();
    if (pCalDaq)
        pCalDaq->WaitForTestKitWorker();
    QDialog::reject();
}
