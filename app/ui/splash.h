#pragma once

#include <memory>

#include <QDialog>

namespace Ui {
class Splash;
}

/// The start dialog: the program's picture and version, and the unit's serial number (its last
/// three digits). OK accepts 1 to 999 only; Quit ends the program.
class Splash final : public QDialog {
    Q_OBJECT
public:
    /// `version` is shown as the version text, `serial` as the proposed serial number.
    Splash(const QString& version, const QString& serial, QWidget* parent = nullptr);
    ~Splash() override;

    /// The accepted serial number (valid after OK).
    int SerialNumber() const { return m_serial; }
    /// Replaces the proposed serial number (a unit found on USB).
    void SetSerialText(const QString& text);

private:
    void OnOk();

    std::unique_ptr<Ui::Splash> m_ui;
    int m_serial = 0;
};
