#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "app/casebrowser.h"
#include "app/ui/caselistview.h"

class QComboBox;
class QObject;
class QTreeWidget;

/// What the case browsers of File Open and of Pack and Unpack share: one folder's sub-folders and
/// the case files of one function in a list, sortable by column, with the function and drive lists,
/// walking folders and drives and deleting cases. The owning dialog keeps the function, the
/// patterns and the folder (its public settings) and shows the selected folder's text.
class CaseBrowserPanel {
public:
    struct Controls {
        QTreeWidget* list = nullptr;
        QComboBox* functions = nullptr;
        QComboBox* drives = nullptr;
        std::function<void(const QString&)> showFolder;
    };
    /// Settings of the owner, read and written in place.
    struct Settings {
        int* function = nullptr;
        const std::array<std::string, 32>* patterns = nullptr;
        std::string* folder = nullptr;
    };

    CaseBrowserPanel(Controls controls, CaseIconMap icons, Settings settings);
    ~CaseBrowserPanel();
    CaseBrowserPanel(const CaseBrowserPanel&) = delete;
    CaseBrowserPanel& operator=(const CaseBrowserPanel&) = delete;

    /// Starts in the owner's folder sorted by date, lists the drives and the first `count`
    /// function names with the owner's function chosen, and scans.
    void Init(const std::array<std::string, 32>& functionNames, int count);
    /// Rescans the folder for the function's case files and refills the list.
    void Refresh();
    /// Selects list row `row` (in display order) as a click does.
    void SelectRow(int row);
    /// The chosen row, or -1.
    int SelectedRow() const;
    /// The chosen row when it is a case (not a folder), or -1.
    int SelectedCase() const;
    /// A double click: a folder is entered (false); a case makes its function the chosen one
    /// (true), for the owner to act on.
    bool OpenSelected();
    void SortBy(int column);
    void SelectFunction(int index);
    void SelectDrive(int index);
    void UpOneLevel();
    /// Asks and deletes the chosen case's own files, then rescans.
    void DeleteSelected();

    CaseBrowser& Browser() { return m_browser; }
    const CaseBrowser& Browser() const { return m_browser; }

private:
    Controls m_controls;
    CaseIconMap m_icons;
    Settings m_settings;
    CaseBrowser m_browser;
    std::vector<DriveRoot> m_drives;
    int m_driveIndex = 0;
    std::unique_ptr<QObject> m_enterFilter;
};
