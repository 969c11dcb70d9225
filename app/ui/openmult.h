#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "app/casebrowser.h"

namespace Ui {
class OpenMult;
}

/// The browser of "Open Multiple Soil Resistivity Cases": lists a folder's soil-resistivity cases
/// in name order and returns the paths of the selected ones.
class OpenMult final : public QDialog {
    Q_OBJECT
public:
    explicit OpenMult(QWidget* parent = nullptr);
    ~OpenMult() override;

    std::string m_sFolder;
    /// ".DT" + the soil function's letter.
    std::string m_sPattern;
    /// Result of Proceed: the selected cases in list order (folders left out).
    std::vector<std::string> m_sPaths;

    void OnInitDialog();
    int exec() override;

    void OnColumnClick(int column);
    void OnDblClkList();
    void OnSelChangeDrive(int index);
    void OnUpOneLevel();
    void OnOK();
    void OnCancel();

    const CaseBrowser& Browser() const { return m_browser; }
    /// Adds list row `row` to the selection (as a control-click does).
    void SelectRow(int row, bool add = true);
    /// The heading of a list column as shown.
    std::string ColumnHeading(int column) const;

private:
    void Refresh();
    void FillList();

    std::unique_ptr<Ui::OpenMult> m_ui;
    CaseBrowser m_browser;
    std::vector<DriveRoot> m_drives;
    int m_driveIndex = 0;
};
