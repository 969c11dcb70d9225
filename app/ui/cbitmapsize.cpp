#include "app/ui/cbitmapsize.h"

#include "ui_cbitmapsize.h"

CBitmapSize::CBitmapSize(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CBitmapSize>()) {
    m_ui->setupUi(this);
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &CBitmapSize::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CBitmapSize::~CBitmapSize() = default;

void CBitmapSize::SetSelectedIndex(int index) {
    m_selected = index;
    QRadioButton* buttons[] = {m_ui->ctl1616, m_ui->ctl1617, m_ui->ctl1618};
    for (int i = 0; i < 3; ++i)
        buttons[i]->setChecked(i == index);
}

int CBitmapSize::Factor() const {
    switch (m_selected) {
        case 1:
            return 2;
        case 2:
            return 4;
        default:
            return 1;
    }
}

void CBitmapSize::accept() {
    if (m_ui->ctl1616->isChecked())
        m_selected = 0;
    else if (m_ui->ctl1617->isChecked())
        m_selected = 1;
    else if (m_ui->ctl1618->isChecked())
        m_selected = 2;
    QDialog::accept();
}
