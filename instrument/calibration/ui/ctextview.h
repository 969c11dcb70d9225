#pragma once

#include <memory>
#include <string>

#include <QDialog>

namespace Ui {
class CTextView;
}

/// A modal viewer of a multi-line report under a title, in a fixed-pitch font: the operator can
/// scroll, select and copy it (the edit box's context menu); edits are dropped on closing.
class CTextView final : public QDialog {
    Q_OBJECT
public:
    explicit CTextView(QWidget* parent = nullptr);
    ~CTextView() override;

    std::string sTitle;     ///< window title, set before the dialog runs
    std::string sText;      ///< the text to show, lines separated by "\r\n"
    std::string sEditText;  ///< what the edit box held when the dialog closed with Close

    /// Puts the title and text into the window (the dialog's start); exec() calls it too.
    void OnInitDialog();
    int exec() override;
    void accept() override;

private:
    std::unique_ptr<Ui::CTextView> m_ui;
};
