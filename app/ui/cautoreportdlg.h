#pragma once

#include <memory>
#include <string>

#include <QDialog>

namespace Ui {
class CAutoReportDlg;
}

/// The auto report's settings: input folder, function, output file, kind and options. "Create
/// Report" stores them into the auto report settings; Cancel stores nothing (the function list
/// changes the current function at once).
class CAutoReportDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CAutoReportDlg(QWidget* parent = nullptr);
    ~CAutoReportDlg() override;

    /// Fields from the settings; the output file is reset to the input folder + "KyrReport.txt".
    void OnInitDialog();
    int exec() override;
    void OnBrowseInput();
    void OnBrowseOutput();
    void OnSelChangeFunction(int index);
    void accept() override;

    std::string InputFolder() const;
    std::string OutputFile() const;

private:
    std::unique_ptr<Ui::CAutoReportDlg> m_ui;
};
