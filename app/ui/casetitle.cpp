/*
 * Copies seven texts from public members into edits before the dialog runs and back again on OK.
 * The caller sets the members before exec and reads them afterwards.
 */
#include "app/ui/casetitle.h"

#include "platform/impl/qttext.h"
#include "ui_casetitle.h"

CaseTitle::CaseTitle(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CaseTitle>()) {
    m_ui->setupUi(this);
    connect(m_ui->ctl1, &QPushButton::clicked, this, &CaseTitle::accept);
}

CaseTitle::~CaseTitle() = default;

// Runs at each exec, so members changed since the last showing appear. An empty caption leaves the
// window title alone.
void CaseTitle::OnInitDialog() {
    if (!caption.empty())
        setWindowTitle(platform::ToQString(caption));
    m_ui->ctl1253->setText(platform::ToQString(studyCaseTitle));
    m_ui->ctl1094->setText(platform::ToQString(noteLine3));
    m_ui->ctl1093->setText(platform::ToQString(noteLine2));
    m_ui->ctl1092->setText(platform::ToQString(noteLine1));
    m_ui->ctl1069->setText(platform::ToQString(drawingNumber));
    m_ui->ctl1068->setText(platform::ToQString(drawingDate));
    m_ui->ctl1095->setText(platform::ToQString(mainTitle));
}

int CaseTitle::exec() {
    OnInitDialog();
    return QDialog::exec();
}

// Only this path writes the members; rejecting the dialog bypasses it. The texts are stored before
// the base call ends exec, so the caller finds them ready.
void CaseTitle::accept() {
    studyCaseTitle = platform::FromQString(m_ui->ctl1253->text());
    noteLine3 = platform::FromQString(m_ui->ctl1094->text());
    noteLine2 = platform::FromQString(m_ui->ctl1093->text());
    noteLine1 = platform::FromQString(m_ui->ctl1092->text());
    drawingNumber = platform::FromQString(m_ui->ctl1069->text());
    drawingDate = platform::FromQString(m_ui->ctl1068->text());
    mainTitle = platform::FromQString(m_ui->ctl1095->text());
    QDialog::accept();
}
