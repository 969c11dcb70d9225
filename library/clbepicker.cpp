// The conductor picker form: the conductor types of the data library in one table, the sizes of
// the selected type in another, and two buttons that re-sort the selected type's data file.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/pathresolver.h"
#include "common/programname.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "library/clbe.h"
#include "library/lbetext.h"

int g_ConductorSortMode = 0;

namespace {

using library::SplitLine;
using library::TextToDouble;
using library::TokenAt;
using library::Upper;

constexpr const char* kPickerForm = "lbe_001.dfe";
constexpr int kTypeTable = 0;
constexpr int kSizeTable = 1;
constexpr int kSortByNameButton = 1;
constexpr int kSortByAreaButton = 2;
/// Tokens split from a record line, and the tokens of a complete first line.
constexpr int kRecordTokens = 32;
constexpr std::size_t kRecordLineTokens = 8;
/// An ampacity column value that means "not given".
constexpr double kNoAmpacity = 9999.0;

const char* const kSizeHeadings[] = {"AWG",           "DCRes\r\n(Ohms/Mile)",
                                     "Area\r\n(kcm)", "Diameter\r\n(Inches)",
                                     "Strands",       "Ampacity\r\n(Amperes)"};

/// One record of a conductor data file while the file is sorted.
struct ConductorSortRecord {
    std::string sName;   ///< size name, upper-cased
    double dArea = 0.0;  ///< kcmil
    std::string lines[3];
};

/// The type's data file, its name matched without regard to case; null when it cannot be opened.
library::UniqueFile OpenDataFile(const std::string& libraryDir, const std::string& type) {
    std::string root = libraryDir;
    if (!root.empty() && root.back() == '/')
        root.pop_back();
    const auto path = common::ResolvePath(root, "datalib/" + type + ".con");
    return library::UniqueFile(path ? std::fopen(path->c_str(), "rb") : nullptr);
}

bool IsStartLine(const std::string& line) {
    const auto tokens = SplitLine(line, kRecordTokens);
    return !tokens.empty() && Upper(tokens[0]) == "START";
}

/// Reads up to and including the start line; false when the file ends first.
bool SkipToStartLine(std::FILE* file) {
    std::string line;
    while (library::ReadLine(file, line))
        if (IsStartLine(line))
            return true;
    return false;
}

/// The row selected in a table when it names an entry of a list of `count`, else -1.
int SelectedRow(const CxPinax* table, std::size_t count) {
    const int row = table ? table->GetSelection() : -1;
    return row >= 0 && static_cast<std::size_t>(row) < count ? row : -1;
}

void FillRowLabels(CxPinax& table) {
    for (int row = 0; row < table.m_rows; ++row)
        table.m_rowHeads[static_cast<std::size_t>(row)] = common::CFormat("%d", row + 1);
}

void OnConductorTypeSelected(CxDialog* form, void* owner) {
    static_cast<CLbe*>(owner)->FillConductorSizeTable(*form);
}

void SortSelectedType(CxDialog* form, void* owner, int mode) {
    CLbe& lbe = *static_cast<CLbe*>(owner);
    const int row = SelectedRow(form->Table(kTypeTable), lbe.vLibraryNames.size());
    if (row < 0)
        return;
    lbe.sCondType = lbe.vLibraryNames[static_cast<std::size_t>(row)];
    g_ConductorSortMode = mode;
    lbe.SortConductorFile();
    lbe.FillConductorSizeTable(*form);
    if (CxPinax* sizes = form->Table(kSizeTable))
        sizes->Redraw(true);
}

void OnSortConductorsByName(CxDialog* form, void* owner) {
    SortSelectedType(form, owner, 0);
}

void OnSortConductorsByArea(CxDialog* form, void* owner) {
    SortSelectedType(form, owner, 1);
}

}  // namespace

int CLbe::SelectConductor(int flag) {
    pCurType = flag == 0 ? &sCondType : &sAltCondType;
    pCurSize = flag == 0 ? &sCondSize : &sAltCondSize;
    if (!ListLibraryFiles(".con"))
        return 0;

    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = sLibraryDir + kPickerForm;
    form->m_owner = this;
    form->m_programName = GetProgramName();
    if (!form->LoadForm())
        return 0;
    CxPinax* types = form->Table(kTypeTable);
    if (!types || !form->Table(kSizeTable))
        return 0;
    types->m_onSelect = OnConductorTypeSelected;
    types->SetSize(static_cast<int>(vLibraryNames.size()), 1);
    FillRowLabels(*types);
    types->SelectRow(-1);
    for (std::size_t i = 0; i < vLibraryNames.size(); ++i) {
        types->SetCell(static_cast<int>(i), 0, vLibraryNames[i]);
        if (vLibraryNames[i] == *pCurType)
            types->SelectRow(static_cast<int>(i));
    }
    FillConductorSizeTable(*form);
    if (CxButton* byName = form->Button(kSortByNameButton))
        byName->m_onClick = OnSortConductorsByName;
    if (CxButton* byArea = form->Button(kSortByAreaButton))
        byArea->m_onClick = OnSortConductorsByArea;

    if (form->DoModal() != 1 || vLibraryNames.empty() || vSizeNames.empty())
        return 0;
    const int typeRow = SelectedRow(form->Table(kTypeTable), vLibraryNames.size());
    if (typeRow < 0)
        return 0;
    const int sizeRow = SelectedRow(form->Table(kSizeTable), vSizeNames.size());
    *pCurType = vLibraryNames[static_cast<std::size_t>(typeRow)];
    *pCurSize = vSizeNames[static_cast<std::size_t>(std::max(sizeRow, 0))];
    return 1;
}

void CLbe::FillConductorSizeTable(CxDialog& form) {
    vSizeNames.clear();
    CxPinax* sizes = form.Table(kSizeTable);
    if (!sizes)
        return;
    sizes->SetSize(1, 1);
    const int typeRow = SelectedRow(form.Table(kTypeTable), vLibraryNames.size());
    if (typeRow < 0)
        return;
    const std::string& type = vLibraryNames[static_cast<std::size_t>(typeRow)];
    library::UniqueFile file = OpenDataFile(sLibraryDir, type);
    if (!file) {
        library::ShowLibraryMessage("Could not open " + ConductorFilePath(type));
        return;
    }
    if (!SkipToStartLine(file.get()))
        return;
    const long start = std::ftell(file.get());

    // The first pass counts the records: a first line of fewer than eight tokens ends them.
    std::string line;
    while (library::ReadLine(file.get(), line)) {
        const auto tokens = SplitLine(line, kRecordTokens);
        if (tokens.size() < kRecordLineTokens)
            break;
        vSizeNames.push_back(Upper(tokens[0]));
        if (!library::ReadLine(file.get(), line) || !library::ReadLine(file.get(), line))
            break;
    }

    std::fseek(file.get(), start, SEEK_SET);
    const int rows = static_cast<int>(vSizeNames.size());
    sizes->SetSize(rows, 6);
    FillRowLabels(*sizes);
    for (std::size_t c = 0; c < std::size(kSizeHeadings); ++c)
        sizes->m_columnHeads[c] = kSizeHeadings[c];
    sizes->SelectRow(-1);
    for (int row = 0; row < rows; ++row) {
        if (!library::ReadLine(file.get(), line))
            break;
        const auto first = SplitLine(line, kRecordTokens);
        const std::string name = Upper(TokenAt(first, 0));
        sizes->SetCell(row, 0, name);
        sizes->SetCell(row, 1, common::CFormat("%.4f", TextToDouble(TokenAt(first, 1))));
        sizes->SetCell(row, 2, common::CFormat("%.1f", TextToDouble(TokenAt(first, 6))));
        sizes->SetCell(row, 3, common::CFormat("%.4f", TextToDouble(TokenAt(first, 7))));
        const double ampacity = TextToDouble(TokenAt(first, 5));
        sizes->SetCell(row, 5, ampacity < kNoAmpacity ? common::CFormat("%.0f", ampacity) : std::string());
        if (name == *pCurSize)
            sizes->SelectRow(row);
        library::ReadLine(file.get(), line);
        sizes->SetCell(row, 4, TokenAt(SplitLine(line, kRecordTokens), 1));
        library::ReadLine(file.get(), line);
    }
}

void CLbe::SortConductorFile() {
    sCondType = Upper(sCondType);
    const std::string shownPath = ConductorFilePath(sCondType);
    library::UniqueFile file = OpenDataFile(sLibraryDir, sCondType);
    if (!file) {
        library::ShowLibraryMessage("4 - Conductor Data File Not Found: " + shownPath);
        return;
    }
    std::vector<std::string> header;
    std::string line;
    bool started = false;
    while (!started && library::ReadLine(file.get(), line)) {
        header.push_back(line);
        started = IsStartLine(line);
    }
    // A record cut short by the end of the file counts as damage too: the file is then left as it
    // was rather than written without the lines that make the record whole.
    std::vector<ConductorSortRecord> records;
    while (started && library::ReadLine(file.get(), line)) {
        const auto tokens = SplitLine(line, kRecordTokens);
        ConductorSortRecord record;
        if (tokens.size() < kRecordLineTokens || !library::ReadLine(file.get(), record.lines[1]) ||
            !library::ReadLine(file.get(), record.lines[2])) {
            library::ShowLibraryMessage("Corrupted data file...");
            return;
        }
        record.sName = Upper(tokens[0]);
        record.dArea = TextToDouble(tokens[6]);
        record.lines[0] = line;
        records.push_back(std::move(record));
    }
    file.reset();

    std::stable_sort(records.begin(), records.end(),
                     [](const ConductorSortRecord& a, const ConductorSortRecord& b) {
                         return g_ConductorSortMode == 0 ? a.sName < b.sName : a.dArea < b.dArea;
                     });
    std::string text;
    for (const std::string& headerLine : header)
        text += headerLine + "\r\n";
    for (const ConductorSortRecord& record : records)
        for (const std::string& recordLine : record.lines)
            text += recordLine + "\r\n";

    std::string root = sLibraryDir;
    if (!root.empty() && root.back() == '/')
        root.pop_back();
    const auto path = common::ResolvePath(root, "datalib/" + sCondType + ".con");
    if (!path || !common::WriteFileAtomically(*path, text))
        library::ShowLibraryMessage("Could not re-open " + shownPath);
}
