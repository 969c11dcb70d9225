#pragma once

#include <string>
#include <vector>

#include "app/caseheader.h"

/// A place the case browsers offer in their drive list: the file system's root, the user's home
/// folder, the study-case folder and the mounted volumes.
struct DriveRoot {
    /// Folder without a trailing '/' (the file system's root is the empty text).
    std::string root;
    /// "/media/usb (Removable Disk)" and the like.
    std::string label;
};

/// The drive list: "/" first, then the user's home folder, then mounted removable, network,
/// optical and memory volumes, in that order, each once.
std::vector<DriveRoot> ListDriveRoots();

/// The folder walk shared by the case browsers: the current folder and its rows (sub-folders and
/// case files of one extension), sorting, entering folders, going up, changing drive.
class CaseBrowser {
public:
    /// Sets the current folder; a trailing separator is dropped (the root becomes the empty text).
    void SetFolder(const std::string& folder);
    const std::string& Folder() const { return m_folder; }
    /// The current folder with its trailing '/' ("Selected Directory").
    std::string SelectedDir() const { return m_folder + "/"; }

    /// Lists the sub-folders and the files whose names end in `extension` (".DTG", any letter
    /// case) scanned as cases of `function`, sorted with CompareCaseHeaders. Hidden folders (names
    /// beginning with a point) are left out.
    void Scan(const std::string& extension, int function);
    /// Sorts the rows again by g_CaseSortColumn.
    void Sort();
    const std::vector<CaseHeader>& Rows() const { return m_rows; }
    void Clear() { m_rows.clear(); }

    /// Enters the folder row `row`; false when the row is no folder.
    bool EnterFolder(int row);
    /// Cuts the current folder at its last separator; false (nothing changed) without one.
    bool UpOneLevel();
    /// The position in `drives` of the drive holding the current folder (the longest root that
    /// starts it); 0 when none does.
    int DriveIndex(const std::vector<DriveRoot>& drives) const;
    /// Goes to the root of `drives[index]` and sets `current` to `index`; false (nothing changed)
    /// when `index` is `current` or no drive of the list.
    bool ChangeDrive(const std::vector<DriveRoot>& drives, int index, int& current);

private:
    std::string m_folder;
    std::vector<CaseHeader> m_rows;
};
