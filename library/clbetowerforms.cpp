// The tower library's forms: the picker with its filters, the library window that lists, edits and
// deletes towers, the tower editor, and the rewrite of the tower library file.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/appglobals.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/filehandle.h"
#include "common/lengthunits.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "forms/cxeditbox.h"
#include "forms/cxedittable.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "library/clbe.h"
#include "library/lbetext.h"
#include "library/towerkinds.h"

namespace {

using library::SplitLine;
using library::TextToDouble;
using library::TextToInt;
using library::Upper;

// Lists, shows, edits and deletes the towers of one library file through dialogs that all work on
// the same CLbe. vSizeNames holds the listed names, the selected row sets sTowerName, and
// SelectCurrentTower makes that tower the one the drawing shows. Code that leaves other data in
// the tower members clears sLoadedTower, so that the stored tower is read again. The editor
// changes those members while the user types; after OK, SaveTowerLibrary rewrites the file from
// them and RefreshTowerList rebuilds the list from the new file.
constexpr const char* kPickerForm = "lbe_003.dfe";
constexpr const char* kLibraryForm = "lbe_008.dfe";
constexpr const char* kEditorForm = "LBE_009.DFE";
constexpr const char* kFormTitle = "Tower Library";
constexpr const char* kSeparator = "!--------------------------------------------------------------------";
constexpr int kTowerTokens = 32;

// Picker buttons.
constexpr std::array<int, 6> kStructureRadios = {2, 3, 4, 5, 6, 7};
// In the four filter groups a button's place in its array is the filter value, and place 0 sets no
// limit. Changing the order of an array therefore changes what its buttons mean.
constexpr std::array<int, 5> kPhaseRadios = {8, 9, 10, 11, 12};
constexpr int kGroundClassButton = 13;
constexpr std::array<int, 4> kNeutralGroundRadios = {14, 15, 16, 17};
constexpr std::array<int, 4> kSubConductorRadios = {18, 19, 20, 21};
// Library form buttons.
constexpr int kEditButton = 0;
constexpr int kDeleteButton = 1;
// Editor buttons.
constexpr int kInsertConductorButton = 2;
constexpr int kDeleteConductorButton = 3;
// The place in this array is the value of iTowerStructure itself.
constexpr std::array<int, 6> kEditorStructureRadios = {4, 5, 6, 7, 8, 9};

constexpr int kTableRows = MAX_TWR_COND;
// The inverse of 25.4 millimetres per inch, for reading back what FillBundleTable shows.
constexpr double kInchesPerMillimetre = 0.039370078740157466;

CLbe& Library(void* owner) {
    return *static_cast<CLbe*>(owner);
}

// The choice affects the forms' text only: the tower members stay in feet, and bundle spacings in
// inches, whatever is shown.
bool English() {
    return g_LibraryEnglishUnits != 0;
}

void RedrawDrawing(CxDialog& form) {
    if (CxDrawBox* box = form.DrawBox(0))
        box->Redraw(true);
}

// A group without a chosen button gives a negative place, which becomes 0, meaning no filter.
int RadioChoice(const CxDialog& form, std::span<const int> radios) {
    return std::max(0, form.GetRadioSelection(radios));
}

// Whether the tower just read passes the kept filters.
bool PassesFilters(const CLbe& lbe) {
    // Tests the members that ReadTowerData has just filled, so it has to be called before another
    // record is read.
    const TowerFilters& f = g_TowerFilters;
    if (f.iStructure != 0 && lbe.iTowerStructure != f.iStructure)
        return false;
    // Values 1 to 3 ask for exactly that many phases, and 4 asks for four or more.
    if (f.iPhases != 0 && (f.iPhases < 4 ? lbe.iTowerPhases != f.iPhases : lbe.iTowerPhases < 4))
        return false;
    // The same radio buttons count grounds or neutrals, depending on the toggle button.
    const int neutralsOrGrounds = f.iGroundClass == 1 ? lbe.iTowerGrounds : lbe.iTowerNeutrals;
    // The value is one above the wanted count because 0 means no filter: 1 asks for no such wires,
    // 3 for two.
    if (f.iNeutralsOrGrounds != 0 && neutralsOrGrounds != f.iNeutralsOrGrounds - 1)
        return false;
    // The first bundle speaks for the whole tower, and a tower without bundles counts as having
    // single conductors. A filter value of 3 takes three or more.
    const int subConductors = lbe.vTowerBundles.empty() ? 1 : lbe.vTowerBundles.front().iSubConductors;
    if (f.iSubConductors != 0 &&
        (f.iSubConductors < 3 ? subConductors != f.iSubConductors : subConductors < 3))
        return false;
    return true;
}

// The order matters: the filter makes a new name list, filling the table selects the chosen tower
// in it or clears sTowerName, and then the selected tower is loaded for the drawing. If the filter
// hides the chosen tower, the drawing becomes empty.
void OnFilterChanged(CxDialog* form, void* owner) {
    CLbe& lbe = Library(owner);
    lbe.FilterTowerNames(*form);
    lbe.FillTowerNameTable(*form);
    lbe.ShowSelectedTower(*form);
    if (CxPinax* table = form->Table(0))
        table->Redraw(true);
    RedrawDrawing(*form);
}

void OnGroundClassToggled(CxDialog* form, void* owner) {
    g_TowerFilters.iGroundClass = g_TowerFilters.iGroundClass == 0 ? 1 : 0;
    if (CxButton* button = form->Button(kGroundClassButton)) {
        button->m_caption = g_TowerFilters.iGroundClass == 1 ? "Grounds" : "Neutrals";
        button->Redraw(true);
    }
    OnFilterChanged(form, owner);
}

// Rebuilds the conductors and bundles from both tables after any cell change. ApplyConductorTable
// sets just kind, circuit and position, so UpdateConductorBundles has to run last, once both lists
// are new.
void OnTablesChanged(CxDialog* form, void* owner) {
    CLbe& lbe = Library(owner);
    lbe.ApplyConductorTable(*form);
    lbe.ApplyBundleTable(*form);
    lbe.UpdateConductorBundles();
    RedrawDrawing(*form);
}

void OnTitleChanged(CxDialog* form, void* owner) {
    CLbe& lbe = Library(owner);
    if (CxEditBox* title = form->EditBox(1))
        lbe.sTowerTitle = title->GetText();
    for (int t = 0; t < 2; ++t)
        if (CxEditTable* table = form->EditTable(t))
            table->m_editing = 0;
    RedrawDrawing(*form);
}

// The line index after the record that starts at `name` (its NAME line): past its ENDT line, or,
// for a record that lacks one, at the next record's NAME line or the end of the file.
std::size_t EndOfTowerRecord(const std::vector<std::string>& lines, std::size_t name) {
    for (std::size_t i = name + 1; i < lines.size(); ++i) {
        const auto tokens = SplitLine(lines[i], 1);
        if (tokens.empty())
            continue;
        const std::string keyword = Upper(tokens[0]);
        if (keyword == "ENDT")
            return i + 1;
        if (keyword == "NAME") {
            library::ShowLibraryMessage("Keyword ENDT not found...");
            // Returns the next record's NAME line itself, not the line after it, so the caller
            // still copies that tower.
            return i;
        }
    }
    library::ShowLibraryMessage("Keyword ENDT not found...");
    return lines.size();
}

}  // namespace

// Sets up what the picker and the library window have in common: the caption, the tower drawing
// and the reaction to a selected row. The callbacks capture nothing and reach the CLbe through the
// owner argument. The result is null when the form cannot be loaded.
std::unique_ptr<CxDialog> CLbe::LoadTowerForm(const std::string& fileName) {
    std::unique_ptr<CxDialog> form = LoadLibraryForm(fileName);
    if (!form)
        return nullptr;
    form->m_caption = kFormTitle;
    if (CxDrawBox* box = form->DrawBox(0))
        box->m_onPaint = [](platform::Dc* dc, CxDialog*, void* owner, int l, int t, int r, int b) {
            if (dc != nullptr)
                Library(owner).DrawTower(*dc, l, t, r, b);
        };
    if (CxPinax* table = form->Table(0))
        table->m_onSelect = [](CxDialog* f, void* owner) {
            Library(owner).ShowSelectedTower(*f);
            RedrawDrawing(*f);
        };
    return form;
}

int CLbe::SelectTower() {
    std::unique_ptr<CxDialog> form = LoadTowerForm(kPickerForm);
    if (!form)
        return 0;
    // The button starts at neutrals each time, to agree with the caption set below, while the
    // other filters keep their values from the last use.
    g_TowerFilters.iGroundClass = 0;
    if (CxButton* button = form->Button(kGroundClassButton)) {
        button->m_caption = "Neutrals";
        button->m_onClick = OnGroundClassToggled;
    }
    form->SetRadioSelection(kStructureRadios, g_TowerFilters.iStructure);
    form->SetRadioSelection(kPhaseRadios, g_TowerFilters.iPhases);
    form->SetRadioSelection(kNeutralGroundRadios, g_TowerFilters.iNeutralsOrGrounds);
    form->SetRadioSelection(kSubConductorRadios, g_TowerFilters.iSubConductors);
    for (std::span<const int> radios :
         {std::span<const int>(kStructureRadios), std::span<const int>(kPhaseRadios),
          std::span<const int>(kNeutralGroundRadios), std::span<const int>(kSubConductorRadios)})
        form->SetButtonCallbacks(radios, OnFilterChanged);

    // Filling the table and selecting rows both change sTowerName, so it is kept before either can
    // happen and put back unless the form ends with OK.
    const std::string kept = sTowerName;
    LoadTowerNames();
    FillTowerNameTable(*form);
    if (form->DoModal() == 1)
        return 1;
    sTowerName = kept;
    return 0;
}

int CLbe::ShowTowerLibrary() {
    std::unique_ptr<CxDialog> form = LoadTowerForm(kLibraryForm);
    if (!form)
        return 0;
    if (CxPinax* table = form->Table(0))
        table->m_onDoubleClick = [](CxDialog* f, void* owner, int, int) {
            Library(owner).EditSelectedTower(*f);
        };
    if (CxButton* button = form->Button(kEditButton))
        button->m_onClick = [](CxDialog* f, void* owner) { Library(owner).EditSelectedTower(*f); };
    if (CxButton* button = form->Button(kDeleteButton))
        button->m_onClick = [](CxDialog* f, void* owner) { Library(owner).DeleteSelectedTower(*f); };
    LoadTowerNames();
    FillTowerNameTable(*form);
    form->DoModal();
    // Returns 1 however the window is closed, since edits and deletions have already been written
    // by then.
    return 1;
}

int CLbe::FilterTowerNames(CxDialog& form) {
    g_TowerFilters.iStructure = RadioChoice(form, kStructureRadios);
    g_TowerFilters.iPhases = RadioChoice(form, kPhaseRadios);
    g_TowerFilters.iNeutralsOrGrounds = RadioChoice(form, kNeutralGroundRadios);
    g_TowerFilters.iSubConductors = RadioChoice(form, kSubConductorRadios);
    // Cleared before the file is opened, so a library that cannot be opened gives an empty list
    // rather than the old one.
    vSizeNames.clear();
    common::FileHandle file(OpenTowerLibrary());
    if (!file)
        return 0;
    // Every record is read into the current tower to be judged: the chosen name stays, and the tower
    // is read again when it is next shown, so the drawing never shows the last record judged.
    const std::string chosen = sTowerName;
    std::string line;
    while (library::ReadLine(file.get(), line)) {
        const auto tokens = SplitLine(line, kTowerTokens);
        if (tokens.size() < 2 || Upper(tokens[0]) != "NAME")
            continue;
        // Reads on from the same file position, so the loop goes on after the part of the record
        // that was read.
        ReadTowerData(file.get(), 0);
        if (PassesFilters(*this))
            vSizeNames.push_back(Upper(tokens[1]));
    }
    sTowerName = chosen;
    sLoadedTower.clear();
    std::sort(vSizeNames.begin(), vSizeNames.end());
    return 1;
}

// Shows vSizeNames and selects the row that equals sTowerName, byte for byte; with duplicates the
// last one is selected. Returns whether there is any name at all.
bool CLbe::FillTowerNameTable(CxDialog& form) {
    CxPinax* table = form.Table(0);
    const int count = static_cast<int>(vSizeNames.size());
    int selected = -1;
    if (table != nullptr) {
        table->SetSize(count, 1);
        table->m_columnHeads[0] = "Tower";
        table->SelectRow(-1);
        for (int r = 0; r < count; ++r) {
            table->m_rowHeads[static_cast<std::size_t>(r)] = std::to_string(r + 1);
            table->SetCell(r, 0, vSizeNames[static_cast<std::size_t>(r)]);
            if (vSizeNames[static_cast<std::size_t>(r)] == sTowerName)
                selected = r;
        }
        table->SelectRow(selected);
    }
    // Afterwards sTowerName is either a listed name or empty, and DrawTowerPicture draws nothing
    // for an empty name. A missing table clears it as well.
    if (selected < 0)
        sTowerName.clear();
    return count > 0;
}

void CLbe::ShowSelectedTower(CxDialog& form) {
    const CxPinax* table = form.Table(0);
    const int row = table != nullptr ? table->GetSelection() : -1;
    // Without a valid row the current tower stays as it is.
    if (row < 0 || row >= static_cast<int>(vSizeNames.size()))
        return;
    sTowerName = vSizeNames[static_cast<std::size_t>(row)];
    SelectCurrentTower();
}

// Meant for use after the library file was rewritten. A deleted tower is no longer in the list, so
// its name is cleared and no row is selected.
void CLbe::RefreshTowerList(CxDialog& form) {
    LoadTowerNames();
    FillTowerNameTable(form);
    ShowSelectedTower(form);
    for (const auto& item : form.Items())
        item->Redraw(true);
}

int CLbe::EditSelectedTower(CxDialog& form) {
    // The editor works on the current tower: make it the selected one, also before any painting
    // has loaded it.
    ShowSelectedTower(form);
    // Also false when the editor form could not be loaded, in which case the reload does no harm.
    if (!EditTower()) {
        // The editor changes the current tower as it goes: show the stored tower again.
        sLoadedTower.clear();
        RedrawDrawing(form);
        return 0;
    }
    if (!SaveTowerLibrary(1))
        return 0;
    RefreshTowerList(form);
    return 1;
}

int CLbe::DeleteSelectedTower(CxDialog& form) {
    if (!library::AskLibraryQuestion("Delete tower configuration " + sTowerName + " ?"))
        return 0;
    if (!SaveTowerLibrary(0))
        return 0;
    RefreshTowerList(form);
    return 1;
}

// Rewrites the library with the record of sTowerName replaced or added (mode 1) or left out (mode
// 0). Returns 1 once the new file is in place, and 0 for an empty name or a file that cannot be
// read or written. Deleting a name that is not in the file copies it through and still returns 1.
int CLbe::SaveTowerLibrary(int mode) {
    sTowerName = library::CleanName(sTowerName);
    if (sTowerName.empty())
        return 0;
    std::vector<std::string> lines;
    if (sTowerLibraryFile.empty() || !library::ReadTextLines(sTowerLibraryFile, lines)) {
        library::ShowLibraryMessage("Could not open " + sTowerLibraryFile);
        return 0;
    }
    // The whole library is written to a temporary beside it that replaces it only when complete.
    common::AtomicFile out;
    if (!out.Open(sTowerLibraryFile)) {
        library::ShowLibraryMessage("Could not create " + sTowerLibraryFile);
        return 0;
    }
    bool replaced = false;
    for (std::size_t i = 0; i < lines.size();) {
        const auto tokens = SplitLine(lines[i], kTowerTokens);
        // The first record with this name is the one handled; later ones of the same name are
        // copied like other lines. The name is compared with the upper-cased token, so it relies
        // on CleanName for its letters.
        if (!replaced && tokens.size() >= 2 && Upper(tokens[0]) == "NAME" && Upper(tokens[1]) == sTowerName) {
            replaced = true;
            if (mode == 1)
                WriteTowerData(out.Stream());
            // Skips the old record in both modes; without the write above, that is what deletes
            // it. A separator after its ENDT line is not skipped, so a replaced record needs no
            // new one.
            i = EndOfTowerRecord(lines, i);
            continue;
        }
        out.Write(lines[i++] + "\r\n");
    }
    // A name not found is a new tower and goes to the end of the file with its own separator line.
    if (mode == 1 && !replaced) {
        WriteTowerData(out.Stream());
        out.Write(std::string(kSeparator) + "\r\n");
    }
    if (!out.Commit()) {
        library::ShowLibraryMessage("Could not create " + sTowerLibraryFile + "\r\n" + out.ErrorText());
        return 0;
    }
    // The second copy is made from the file just saved, so both have the same lines. A failure
    // here shows a message but does not undo the save, and the method still returns 1.
    if (g_DeveloperTree && !sInstTowerLibraryFile.empty()) {
        std::vector<std::string> saved;
        std::string error;
        if (!library::ReadTextLines(sTowerLibraryFile, saved) ||
            !common::WriteFileAtomically(sInstTowerLibraryFile, library::JoinLines(saved), &error))
            library::ShowLibraryMessage("Could not create " + sInstTowerLibraryFile);
    }
    ClearTowerCache();
    return 1;
}

// Lets the user change the current tower in place, so that the drawing follows each entry. Returns
// true only after OK; otherwise the members may hold changes that are stored nowhere, and the
// caller has to have the tower read again.
bool CLbe::EditTower() {
    std::unique_ptr<CxDialog> form = LoadLibraryForm(kEditorForm);
    if (!form)
        return false;
    form->m_caption = kFormTitle;
    const bool english = English();
    if (CxTextBox* box = form->TextBox(0))
        box->m_text = english ? "feet" : "meters";
    if (CxTextBox* box = form->TextBox(1))
        box->m_text = english ? "feet" : "meters";
    if (CxTextBox* box = form->TextBox(2))
        box->m_text = english ? "inches" : "mm";
    if (CxEditBox* name = form->EditBox(0))
        name->SetText(sTowerName);
    if (CxEditBox* title = form->EditBox(1)) {
        title->SetText(sTowerTitle);
        title->m_onChange = OnTitleChanged;
    }
    for (int t = 0; t < 2; ++t)
        if (CxEditTable* table = form->EditTable(t))
            table->m_onCellChange = OnTablesChanged;
    FillConductorTable(*form);
    FillBundleTable(*form);
    if (CxButton* button = form->Button(kInsertConductorButton))
        button->m_onClick = [](CxDialog* f, void* owner) { Library(owner).InsertTowerConductor(*f); };
    if (CxButton* button = form->Button(kDeleteConductorButton))
        button->m_onClick = [](CxDialog* f, void* owner) { Library(owner).DeleteTowerConductor(*f); };
    form->SetRadioSelection(kEditorStructureRadios, iTowerStructure);
    form->SetButtonCallbacks(kEditorStructureRadios, [](CxDialog* f, void* owner) {
        Library(owner).iTowerStructure = f->GetRadioSelection(kEditorStructureRadios);
        RedrawDrawing(*f);
    });
    if (CxDrawBox* box = form->DrawBox(0))
        box->m_onPaint = [](platform::Dc* dc, CxDialog*, void* owner, int l, int t, int r, int b) {
            if (dc != nullptr)
                Library(owner).DrawTower(*dc, l, t, r, b);
        };
    if (form->DoModal() != 1)
        return false;
    // The name is taken over only now because painting selects the tower by sTowerName, so the old
    // name has to hold while the form is open. SaveTowerLibrary looks for the new name: a changed
    // one adds a tower, or replaces the one that has that name, and the record under the old name
    // stays.
    if (CxEditBox* name = form->EditBox(0))
        sTowerName = name->GetText();
    return true;
}

void CLbe::FillConductorTable(CxDialog& form) {
    CxEditTable* table = form.EditTable(0);
    if (table == nullptr)
        return;
    // Positions are held in feet: 10 ft is shown as 10.000, or as 3.048 in metres.
    const double factor = English() ? 1.0 : kMetresPerFoot;
    table->SetRows(kTableRows);
    table->ClearCells();
    const int count = std::min(static_cast<int>(vTowerConductors.size()), kTableRows);
    for (int r = 0; r < count; ++r) {
        const TowerConductor& c = vTowerConductors[static_cast<std::size_t>(r)];
        table->SetCell(r, 0, TowerKindShortName(c.iKind));
        table->SetCell(r, 1, std::to_string(c.iCircuit));
        table->SetCell(r, 2, common::CFormat("%.3f", c.dX * factor));
        table->SetCell(r, 3, common::CFormat("%.3f", c.dY * factor));
    }
    table->UpdateScrollBar();
}

void CLbe::FillBundleTable(CxDialog& form) {
    CxEditTable* table = form.EditTable(1);
    if (table == nullptr)
        return;
    // Spacings are held in inches: 18 is shown as 18.000, or as 457.200 in millimetres.
    const double factor = English() ? 1.0 : kMillimetresPerInch;
    table->SetRows(kTableRows);
    table->ClearCells();
    const int count = std::min(static_cast<int>(vTowerBundles.size()), kTableRows);
    for (int r = 0; r < count; ++r) {
        const TowerBundle& b = vTowerBundles[static_cast<std::size_t>(r)];
        table->SetCell(r, 0, std::to_string(b.iCircuit));
        table->SetCell(r, 1, std::to_string(b.iSubConductors));
        table->SetCell(r, 2, common::CFormat("%.3f", b.dSpacing * factor));
    }
    table->UpdateScrollBar();
}

// Builds the conductor list anew from the table. The first row with a blank kind ends it, so rows
// below a gap are dropped. Without a table the list stays as it was.
void CLbe::ApplyConductorTable(CxDialog& form) {
    const CxEditTable* table = form.EditTable(0);
    if (table == nullptr)
        return;
    // The inverse of the factor in FillConductorTable, so 3.048 m becomes 10 ft again.
    const double factor = English() ? 1.0 : kFeetPerMetre;
    std::vector<TowerConductor> conductors;
    for (int r = 0; r < kTableRows && !library::TrimmedUpper(table->GetCell(r, 0)).empty(); ++r) {
        TowerConductor c;
        c.iKind = TowerKindFromShortName(table->GetCell(r, 0));
        c.iCircuit = TextToInt(table->GetCell(r, 1));
        c.dX = TextToDouble(table->GetCell(r, 2)) * factor;
        c.dY = TextToDouble(table->GetCell(r, 3)) * factor;
        conductors.push_back(c);
    }
    vTowerConductors = std::move(conductors);
}

void CLbe::ApplyBundleTable(CxDialog& form) {
    const CxEditTable* table = form.EditTable(1);
    if (table == nullptr)
        return;
    const double factor = English() ? 1.0 : kInchesPerMillimetre;
    std::vector<TowerBundle> bundles;
    for (int r = 0; r < kTableRows; ++r) {
        const std::string circuit = table->GetCell(r, 0), count = table->GetCell(r, 1),
                          spacing = table->GetCell(r, 2);
        // A row counts once all three cells have text, so a bundle still being typed is left out,
        // together with any rows below it.
        if (circuit.empty() || count.empty() || spacing.empty())
            break;
        bundles.push_back({TextToInt(circuit), TextToInt(count), TextToDouble(spacing) * factor});
    }
    vTowerBundles = std::move(bundles);
}

void CLbe::InsertTowerConductor(CxDialog& form) {
    // The table has MAX_TWR_COND rows, so a longer list could not be shown or read back in full.
    if (static_cast<int>(vTowerConductors.size()) >= MAX_TWR_COND) {
        library::ShowLibraryMessage("Too many conductors...");
        return;
    }
    const CxEditTable* table = form.EditTable(0);
    const int row = table != nullptr ? table->GetSelectedRow() : -1;
    // With a conductor selected, its copy goes in at the same place, and the user then alters one
    // of the two. The standard lets insert take an element of the same vector. Otherwise a
    // conductor of kind 0, circuit 1, at x = 0 and ground level is added at the end.
    if (row >= 0 && row < static_cast<int>(vTowerConductors.size()))
        vTowerConductors.insert(vTowerConductors.begin() + row,
                                vTowerConductors[static_cast<std::size_t>(row)]);
    else
        vTowerConductors.push_back(TowerConductor{0, 1, 0.0, 0.0, 1, 0.0});
    // The members were changed directly, so the table is filled from them afterwards. Without
    // this, the next cell change would read the old rows back and undo the insertion.
    UpdateConductorBundles();
    FillConductorTable(form);
    if (CxEditTable* t = form.EditTable(0))
        t->Redraw(true);
    RedrawDrawing(form);
}

void CLbe::DeleteTowerConductor(CxDialog& form) {
    const CxEditTable* table = form.EditTable(0);
    const int row = table != nullptr ? table->GetSelectedRow() : -1;
    // Rows below the last conductor can be selected too, but there is nothing in them to delete.
    if (row < 0 || row >= static_cast<int>(vTowerConductors.size()))
        return;
    vTowerConductors.erase(vTowerConductors.begin() + row);
    // The bundle data is worked out again for the shorter list before the table and the drawing
    // show it.
    UpdateConductorBundles();
    FillConductorTable(form);
    if (CxEditTable* t = form.EditTable(0))
        t->Redraw(true);
    RedrawDrawing(form);
}
