#include "app/ui/splash.h"

#include <QRegularExpressionValidator>

#include "app/appstartup.h"
#include "app/ui/bitmaps.h"
#include "common/messagebox.h"
#include "ui_splash.h"

namespace {
constexpr int kSplashBitmap = 269;
}

Splash::Splash(const QString& version, const QString& serial, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::Splash>()) {
    m_ui->setupUi(this);
    m_ui->picture->setPixmap(ResourceBitmap(kSplashBitmap, ResourceBitmapSize(kSplashBitmap)));
    m_ui->ctl1286->setText(version);
    // Digits only, as many as the largest serial number has.
    m_ui->ctl1190->setMaxLength(3);
    m_ui->ctl1190->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this));
    m_ui->ctl1190->setText(serial);
    m_ui->ctl1190->selectAll();
    connect(m_ui->ctl1148, &QPushButton::clicked, this, &Splash::OnOk);
    connect(m_ui->ctl1020, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
}

Splash::~Splash() = default;

void Splash::SetSerialText(const QString& text) {
    m_ui->ctl1190->setText(text);
}

void Splash::OnOk() {
    const auto serial = ParseSerialText(m_ui->ctl1190->text().toStdString());
    if (!serial) {
        KyrMessageBox(kInvalidSerialText);
        return;
    }
    m_serial = *serial;
    accept();
}
