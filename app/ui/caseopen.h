#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "app/ui/casebrowserpanel.h"

namespace Ui {
class CaseOpen;
}

/// The study-case browser of File Open: one folder's sub-folders and the case files of one
/// function, sortable by column; walks folders and drives, deletes cases and returns the chosen
/// case file's path.
class CaseOpen final : public QDialog {
    Q_OBJECT
public:
    explicit CaseOpen(QWidget* parent = nullptr);
    ~CaseOpen() override;

    // Set by the caller before exec().
    int m_dialog_type = 1;  ///< 1 Open, 2 Create, 3 Save as
    int m_nFunctions = 0;
    int m_iFunction = 0;  ///< in: the current function; out: the chosen case's
    std::array<std::string, 32> m_sFunctionNames;
    std::array<std::string, 32> m_sPatterns;  ///< ".DT" + letter per function
    std::string m_sFolder;
    /// Result: the chosen case file.
    std::string m_sPath;

    /// Builds the lists and rows; false (with a message) for an unknown dialog type. exec() calls it.
    bool OnInitDialog();
    int exec() override;

    // Handlers (public so that tests drive them as the controls do).
    void OnClickList();
    void OnDblClkList();
    void OnColumnClick(int column);
    void OnSelChangeFunction(int index);
    void OnSelChangeDrive(int index);
    void OnUpOneLevel();
    void OnDeleteCase();
    void OnOK();
    void OnCancel();

    const CaseBrowser& Browser() const { return m_panel->Browser(); }
    /// Selects list row `row` (in display order) as a click does.
    void SelectRow(int row);

private:
    std::unique_ptr<Ui::CaseOpen> m_ui;
    std::optional<CaseBrowserPanel> m_panel;  // made once the controls exist
};
