#pragma once

#include <memory>

#include <QDialog>

namespace Ui {
class CAboutDlg;
}

/// The About box: the program's picture, name and version, and two links to web pages.
class CAboutDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    /// The text of the box: the program's full name, then "Version: " and the title.
    static QString AboutText();

private:
    std::unique_ptr<Ui::CAboutDlg> m_ui;
};
