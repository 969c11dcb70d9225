#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ground/ccmpelement.h"

class CmpLibraryView;
class CxDialog;
class KYRDoc;
class M139Data;

/// The composite element library: named groups of ground elements kept in the library file of the
/// installation (a keyword text file whose element records are those of the ground-system file),
/// shown by a modeless form from which entries are inserted into the ground model of the editor
/// view that opened it. One global instance, g_CmpLibrary, for the whole run; user-interface thread
/// only.
class CCmpLibrary {
public:
    CCmpLibrary();
    ~CCmpLibrary();
    CCmpLibrary(const CCmpLibrary&) = delete;
    CCmpLibrary& operator=(const CCmpLibrary&) = delete;

    // ---- Library and files ----

    /// Sets both file paths, reloads the library (merging an installation's library after asking)
    /// and finds the foundation layer of the attached model.
    void InitCmpLib();
    /// Deletes every entry.
    void Clear();
    /// Appends the entries of a library file to `entries`; 0 when it cannot be opened (no message).
    int ReadLibraryFile(const std::string& path, std::vector<std::unique_ptr<CCmpElement>>& entries);
    /// Adds the entries of a library file whose names (without regard to case) are not in the
    /// library yet, then sorts; `added` gets their number. 0 when the file cannot be read.
    int MergeLibraryFile(const std::string& path, int& added);
    /// Ascending by name, without regard to case.
    void SortByName();
    /// Writes the library file atomically; 0 after "Cannot Create File: " when it cannot be written.
    int SaveLibrary();
    /// Deletes the entry at the index; an index outside the library is ignored.
    void RemoveElement(int index);

    // ---- Forms ----

    /// Opens the library form (modeless) for the editor view set in pView, pDocument and pM139Data;
    /// nothing when it is open already.
    void ShowLibraryDialog();
    /// Closes an open library form as by OK, which saves the library. Every editor view calls it
    /// when it is destroyed.
    void CloseLibraryDialog();
    /// The list of the entries of the class filter.
    void RefreshList();
    /// Name and manufacturer of the selected entry.
    void ShowDetails();
    /// Puts copies of the selected entry's electrodes into the model's selection and lets the view
    /// place them at the next click.
    void InsertSelected();
    /// A new entry from copies of the model's selected elements, named in the edit form.
    void AddFromSelection();
    /// The edit form for one entry (modal); 1 on OK with its class, name and manufacturer changed.
    int EditElement(CCmpElement& entry);
    /// Asks for a library file and merges it.
    void MergeFromFileDialog();
    /// The entry of the selected row, or null.
    CCmpElement* SelectedEntry() const;
    /// The perspective preview turns by 0.05 rad (wrapping past π to -π); 1 when it turned.
    int TurnPreview();

    int bFormOpen = 0;
    int iSelectedRow = 0;  ///< selected row of the list (index into vShownElements), -1 none
    int iClassFilter = 8;  ///< class shown in the list: 0 to 7, 8 all
    int iViewMode = 3;     ///< preview: 0 top, 1 X-Z side, 2 Y-Z side, 3 perspective
    int iCmpLayer = 12;    ///< ground layer of the foundation elements
    std::string sLibraryFile;
    std::string sMergeFile;
    std::vector<std::unique_ptr<CCmpElement>> vElements;
    std::vector<int> vShownElements;        ///< indexes into vElements of the listed entries
    M139Data* pM139Data = nullptr;          ///< ground model of the editor view that opened the library
    CmpLibraryView* pView = nullptr;        ///< that view
    KYRDoc* pDocument = nullptr;            ///< that view's document
    CxDialog* pForm = nullptr;              ///< the open library form; the form owns itself
    double dPreviewAzimuth = 0.0;           ///< turn of the perspective previews of both forms, radians
    CCmpElement* pEditedElement = nullptr;  ///< the entry the edit form shows, while it is open

private:
    void FillLibraryForm(CxDialog& form);
    void PaintPreview(CxDialog& form, CCmpElement* entry, platform::Dc* dc, int left, int top, int right,
                      int bottom, int textBox);
    void PickLayer(CxDialog& form, bool foundation);
};

extern CCmpLibrary g_CmpLibrary;
