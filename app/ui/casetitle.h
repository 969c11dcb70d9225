#pragma once

#include <memory>
#include <string>

#include <QDialog>

namespace Ui {
class CaseTitle;
}

/// The names the ground-system drawing carries in its title block: study case title, main title,
/// three note lines, drawing number and date. OK takes the edited texts; closing the window
/// leaves the members as they were.
class CaseTitle final : public QDialog {
    Q_OBJECT
public:
    explicit CaseTitle(QWidget* parent = nullptr);
    ~CaseTitle() override;

    /// Window caption; applied when not empty.
    std::string caption;
    std::string studyCaseTitle;
    std::string noteLine3;
    std::string noteLine2;
    std::string noteLine1;
    std::string drawingNumber;
    std::string drawingDate;
    std::string mainTitle;
    // The title block's picture, carried through unchanged.
    std::string titleBoxImagePath;
    int titleBoxImageFlag = 0;
    std::string titleBoxImageNumber;

    /// Caption and fields from the members. exec() calls it.
    void OnInitDialog();
    int exec() override;
    void accept() override;

private:
    std::unique_ptr<Ui::CaseTitle> m_ui;
};
