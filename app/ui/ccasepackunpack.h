#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "app/ui/casebrowserpanel.h"

namespace Ui {
class CCasePackUnpack;
}

/// The case browser of Pack and Unpack: lists the case files (Pack) or packed files (Unpack) of a
/// folder and packs or unpacks the chosen one.
class CCasePackUnpack final : public QDialog {
    Q_OBJECT
public:
    explicit CCasePackUnpack(QWidget* parent = nullptr);
    ~CCasePackUnpack() override;

    int m_dialog_type = 1;  ///< 1 Pack, 2 Unpack
    int m_nFunctions = 0;
    int m_iFunction = 0;
    std::array<std::string, 32> m_sFunctionNames;
    std::array<std::string, 32> m_sPatterns;  ///< ".DT" or ".PK" + letter per function
    std::string m_sFolder;
    std::string m_sPath;

    bool OnInitDialog();
    int exec() override;

    void OnPackUnpack();
    void OnDblClkList();
    void OnColumnClick(int column);
    void OnSelChangeFunction(int index);
    void OnSelChangeDrive(int index);
    void OnUpOneLevel();
    void OnDelete();

    const CaseBrowser& Browser() const { return m_panel->Browser(); }
    void SelectRow(int row);
    /// Rescans the current folder (packing and unpacking do not).
    void Rescan();

private:
    void Pack();
    void Unpack();

    std::unique_ptr<Ui::CCasePackUnpack> m_ui;
    std::optional<CaseBrowserPanel> m_panel;  // made once the controls exist
};
