/*
 * Shows a report in an edit box, converting between the "\r\n" of the strings and the bare line
 * feeds of the box. The caller fills sTitle and sText before exec(), which loads them on each run.
 * Only accept() reads the box back into sEditText; after a reject it still holds the text loaded
 * at the start.
 */
#include "instrument/calibration/ui/ctextview.h"

#include <QFontDatabase>

#include "instrument/calibration/ui/ui_ctextview.h"

CTextView::CTextView(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CTextView>()) {
    m_ui->setupUi(this);
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    // Qt may substitute a proportional font when the named one is missing, so the font actually
    // resolved is checked.
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_ui->ctl1251->setFont(font);
}

CTextView::~CTextView() = default;

void CTextView::OnInitDialog() {
    setWindowTitle(QString::fromLatin1(sTitle.data(), static_cast<qsizetype>(sTitle.size())));
    sEditText = sText;
    // The reports separate their lines with "\r\n"; the edit box wants bare line feeds.
    QString text = QString::fromLatin1(sEditText.data(), static_cast<qsizetype>(sEditText.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_ui->ctl1251->setPlainText(text);
}

int CTextView::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void CTextView::accept() {
    QString text = m_ui->ctl1251->toPlainText();
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    sEditText = text.toLatin1().toStdString();
    QDialog::accept();
}
