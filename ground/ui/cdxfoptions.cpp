#include "ground/ui/cdxfoptions.h"

#include <QAbstractButton>
#include <QPushButton>
#include <array>

#include "common/messagebox.h"
#include "ground/dxfoptions.h"
#include "ui_cdxfoptions.h"

namespace {

/// The buttons of each radio group in the order of their setting's values.
template <std::size_t N>
int CheckedIndex(const std::array<QAbstractButton*, N>& buttons) {
    for (std::size_t i = 0; i < N; ++i)
        if (buttons[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

template <std::size_t N>
void Check(const std::array<QAbstractButton*, N>& buttons, int index) {
    for (std::size_t i = 0; i < N; ++i)
        buttons[i]->setChecked(static_cast<int>(i) == index);
}

}  // namespace

CDxfOptions::CDxfOptions(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CDxfOptions>()) {
    m_ui->setupUi(this);
    connect(m_ui->ctl1, &QPushButton::clicked, this, &CDxfOptions::OnOK);
    connect(m_ui->ctl2, &QPushButton::clicked, this, &QDialog::reject);
    OnInitDialog();
}

CDxfOptions::~CDxfOptions() = default;

void CDxfOptions::OnInitDialog() {
    const DxfOptionsValues values = LoadDxfOptions();
    Check<2>({m_ui->ctl1106, m_ui->ctl1107}, values.iDimensions);
    Check<4>({m_ui->ctl1108, m_ui->ctl1109, m_ui->ctl1110, m_ui->ctl1111}, values.iUnits);
    Check<3>({m_ui->ctl1136, m_ui->ctl1137, m_ui->ctl1138}, values.iFenceSymbol);
    m_ui->ctl1361->setChecked(values.iDeleteCorrupted != 0);
    m_ui->ctl1075->setText(QString::fromStdString(values.sNumbers[0]));
    m_ui->ctl1076->setText(QString::fromStdString(values.sNumbers[1]));
    m_ui->ctl1077->setText(QString::fromStdString(values.sNumbers[2]));
    m_ui->ctl1116->setText(QString::fromStdString(values.sNumbers[3]));
    m_ui->ctl1396->setText(QString::fromStdString(values.sNumbers[4]));
}

void CDxfOptions::OnOK() {
    DxfOptionsValues values;
    values.iDimensions = CheckedIndex<2>({m_ui->ctl1106, m_ui->ctl1107});
    values.iUnits = CheckedIndex<4>({m_ui->ctl1108, m_ui->ctl1109, m_ui->ctl1110, m_ui->ctl1111});
    values.iFenceSymbol = CheckedIndex<3>({m_ui->ctl1136, m_ui->ctl1137, m_ui->ctl1138});
    values.iDeleteCorrupted = m_ui->ctl1361->isChecked() ? 1 : 0;
    values.sNumbers = {m_ui->ctl1075->text().toStdString(), m_ui->ctl1076->text().toStdString(),
                       m_ui->ctl1077->text().toStdString(), m_ui->ctl1116->text().toStdString(),
                       m_ui->ctl1396->text().toStdString()};
    // A refused number keeps the dialog open with what was typed.
    if (const std::string refusal = DxfOptionsRefusal(values); !refusal.empty()) {
        KyrMessageBox(refusal);
        return;
    }
    StoreDxfOptions(values);
    accept();
}

void InstallDxfOptionsDialog(QWidget* parent) {
    g_ShowDxfOptionsDialog = [parent] {
        CDxfOptions dialog(parent);
        dialog.exec();
    };
}

void RemoveDxfOptionsDialog() {
    g_ShowDxfOptionsDialog = nullptr;
}
