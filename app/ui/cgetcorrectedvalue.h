#pragma once

#include <memory>
#include <string>

#include <QDialog>

namespace Ui {
class CGetCorrectedValue;
}

/// Asks one corrected value as text.
class CGetCorrectedValue final : public QDialog {
    Q_OBJECT
public:
    explicit CGetCorrectedValue(QWidget* parent = nullptr);
    ~CGetCorrectedValue() override;

    /// The text of the value field (taken from the field when the dialog is accepted).
    const std::string& Text() const { return m_text; }
    void SetText(const std::string& text);

    void accept() override;

private:
    std::unique_ptr<Ui::CGetCorrectedValue> m_ui;
    std::string m_text;
};

/// Shows the corrected value dialog with "1.00"; the leading number of the entered text after OK,
/// 0 after Cancel.
double GetCorrectedValue(QWidget* parent = nullptr);
