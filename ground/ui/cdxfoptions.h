#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class CDxfOptions;
}

/// The modal "DXF Options" dialog (resource 646): the DXF settings of the export and import. OK
/// stores them and writes the configuration file; Cancel changes nothing. Its controls are named
/// after their control numbers (ctl1106 ...).
class CDxfOptions final : public QDialog {
    Q_OBJECT

public:
    explicit CDxfOptions(QWidget* parent = nullptr);
    ~CDxfOptions() override;

    /// Fills the controls from the settings.
    void OnInitDialog();
    /// Takes the controls' values into the settings and closes with OK.
    void OnOK();

private:
    std::unique_ptr<Ui::CDxfOptions> m_ui;
};

/// Lets the DXF import's layer form open the dialog, modal over `parent` (the main frame, which
/// must outlive the installation).
void InstallDxfOptionsDialog(QWidget* parent);
/// Takes the dialog away from the layer form again (before the main frame goes).
void RemoveDxfOptionsDialog();
