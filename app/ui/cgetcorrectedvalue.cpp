#include "app/ui/cgetcorrectedvalue.h"

#include "common/typednumber.h"
#include "forms/ui/numberedits.h"
#include "ui_cgetcorrectedvalue.h"

CGetCorrectedValue::CGetCorrectedValue(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CGetCorrectedValue>()) {
    m_ui->setupUi(this);
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &CGetCorrectedValue::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CGetCorrectedValue::~CGetCorrectedValue() = default;

void CGetCorrectedValue::SetText(const std::string& text) {
    m_text = text;
    m_ui->ctl1075->setText(QString::fromStdString(text));
}

void CGetCorrectedValue::accept() {
    if (!forms::ui::TakeNumbers({{m_ui->ctl1075, {"Corrected value", {}}}}))
        return;
    m_text = m_ui->ctl1075->text().toStdString();
    QDialog::accept();
}

double GetCorrectedValue(QWidget* parent) {
    CGetCorrectedValue dialog(parent);
    dialog.SetText("1.00");
    if (dialog.exec() != QDialog::Accepted)
        return 0.0;
    return common::TypedNumber(dialog.Text()).value_or(0.0);
}
