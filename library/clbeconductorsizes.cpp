// The size table that the conductor picker and the conductor library editor share, and the sort of
// a conductor data file by name or by area.

#include <algorithm>
#include <string>
#include <vector>

#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/filehandle.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "library/clbe.h"
#include "library/conductorfile.h"
#include "library/lbetext.h"

namespace {

using library::kRecordLineTokens;
using library::kRecordTokens;
using library::SplitLine;
using library::TextToDouble;
using library::TokenAt;
using library::Upper;

// Reads the three-line conductor records of a .con file in two ways: FillConductorSizeTable parses
// them into the cells of table 1, while SortConductorFile reorders them as raw text and writes the
// file back. The row selected in table 0 is an index into vLibraryNames and decides which type is
// meant. The sort handlers go through SortConductors, which sorts the file first and then fills
// the table from it, so the rows shown follow the new order. vSizeNames runs parallel to the rows
// of table 1, so that a selected row can be turned back into a size name.
constexpr int kSizeColumns = 6;
const char* const kSizeHeadings[kSizeColumns] = {
    "AWG",     "DCRes\r\n(Ohms/Mile)",  "Area\r\n(kcm)", "Diameter\r\n(Inches)",
    "Strands", "Ampacity\r\n(Amperes)",
};
// An ampacity of this or more is not given.
constexpr double kNotGiven = 9999.0;

// The forms hand their callbacks an untyped owner; it has to be a CLbe, since the cast checks
// nothing.
CLbe& Library(void* owner) {
    return *static_cast<CLbe*>(owner);
}

// The selected row of table 0 when it names a listed type, else -1.
int SelectedType(const CxDialog& form, const CLbe& lbe) {
    const CxPinax* types = form.Table(0);
    const int row = types != nullptr ? types->GetSelection() : -1;
    return row >= 0 && row < static_cast<int>(lbe.vLibraryNames.size()) ? row : -1;
}

// Sizes a table and empties every text it holds.
void ClearTable(CxPinax& table, int rows, int columns) {
    table.SetSize(rows, columns);
    std::fill(table.m_cells.begin(), table.m_cells.end(), std::string());
    std::fill(table.m_rowHeads.begin(), table.m_rowHeads.end(), std::string());
    std::fill(table.m_columnHeads.begin(), table.m_columnHeads.end(), std::string());
    table.SelectRow(-1);
}

struct SortRecord {
    std::string name;  // token 1, upper-cased
    double area = 0.0;
    std::vector<std::string> lines;  // as read: three, fewer only for a record cut short by the file's end
};

// SortConductorFile takes its type from sCondType and its key from g_ConductorSortMode, so both
// are set before the call. Without a valid type row neither of them changes.
void SortConductors(CxDialog* form, void* owner, int mode) {
    CLbe& lbe = Library(owner);
    const int row = SelectedType(*form, lbe);
    if (row < 0)
        return;
    lbe.sCondType = lbe.vLibraryNames[static_cast<std::size_t>(row)];
    g_ConductorSortMode = mode;
    lbe.SortConductorFile();
    lbe.FillConductorSizeTable(*form);
    if (CxPinax* sizes = form->Table(1))
        sizes->Redraw(true);
}

}  // namespace

void CLbe::FillConductorSizeTable(CxDialog& form) {
    // Emptied before the first return, so a table that cannot be filled leaves no old names
    // behind; SelectConductor then returns 0.
    vSizeNames.clear();
    CxPinax* sizes = form.Table(1);
    if (sizes == nullptr)
        return;
    // One blank cell is what remains on show when no type is selected or its file does not open.
    ClearTable(*sizes, 1, 1);
    const int row = SelectedType(form, *this);
    if (row < 0)
        return;
    const std::string& type = vLibraryNames[static_cast<std::size_t>(row)];
    common::FileHandle file = library::OpenConductorFile(sLibraryDir, type);
    if (!file) {
        library::ShowLibraryMessage("Could not open " + ConductorFilePath(type));
        return;
    }

    // The records up to the first line 1 with fewer than eight tokens.
    struct Record {
        // Token 0 is the size name, 1 the resistance, 5 the ampacity, 6 the area and 7 the
        // diameter.
        std::vector<std::string> first;
        std::vector<std::string> second;
    };
    std::vector<Record> records;
    if (library::SkipToStartLine(file.get())) {
        std::string line;
        while (library::ReadLine(file.get(), line)) {
            Record record{SplitLine(line, kRecordTokens), {}};
            if (record.first.size() < kRecordLineTokens)
                break;
            if (library::ReadLine(file.get(), line))
                record.second = SplitLine(line, kRecordTokens);
            // The third line is read and dropped to reach the next record. A failure needs no
            // check here, because the loop's own read then ends it.
            library::ReadLine(file.get(), line);
            vSizeNames.push_back(Upper(record.first[0]));
            records.push_back(std::move(record));
        }
    }
    file.reset();

    const int count = static_cast<int>(records.size());
    ClearTable(*sizes, count, kSizeColumns);
    for (int c = 0; c < kSizeColumns; ++c)
        sizes->m_columnHeads[static_cast<std::size_t>(c)] = kSizeHeadings[c];
    const std::string wanted = pCurSize != nullptr ? *pCurSize : std::string();
    for (int r = 0; r < count; ++r) {
        const Record& record = records[static_cast<std::size_t>(r)];
        const double ampacity = TextToDouble(record.first[5]);
        sizes->m_rowHeads[static_cast<std::size_t>(r)] = std::to_string(r + 1);
        sizes->SetCell(r, 0, vSizeNames[static_cast<std::size_t>(r)]);
        sizes->SetCell(r, 1, common::CFormat("%.4f", TextToDouble(record.first[1])));
        sizes->SetCell(r, 2, common::CFormat("%.1f", TextToDouble(record.first[6])));
        sizes->SetCell(r, 3, common::CFormat("%.4f", TextToDouble(record.first[7])));
        sizes->SetCell(r, 4, TokenAt(record.second, 1));
        // An ampacity of 530 is shown as 530, one of 9999 as a blank cell.
        sizes->SetCell(r, 5, ampacity >= kNotGiven ? std::string() : common::CFormat("%.0f", ampacity));
        // The names were upper-cased above, so the wanted size has to be in upper case to match.
        // Among equal names the last one ends up selected.
        if (vSizeNames[static_cast<std::size_t>(r)] == wanted)
            sizes->SelectRow(r);
    }
}

void CLbe::SortConductorFile() {
    sCondType = Upper(sCondType);
    const auto path = FindDataFile(sCondType + ".con");
    std::vector<std::string> lines;
    if (!path || !library::ReadTextLines(*path, lines)) {
        library::ShowLibraryMessage("4 - Conductor Data File Not Found: " + ConductorFilePath(sCondType));
        return;
    }

    // The header takes in the start line itself, as i moves on inside the test.
    std::vector<std::string> header;
    std::size_t i = 0;
    while (i < lines.size()) {
        header.push_back(lines[i]);
        if (library::IsStartLine(lines[i++]))
            break;
    }
    std::vector<SortRecord> records;
    while (i < lines.size()) {
        const auto tokens = SplitLine(lines[i], kRecordTokens);
        // Returning here, before anything is written, leaves the file as it was. The test also
        // guards the use of tokens[6] below.
        if (tokens.size() < kRecordLineTokens) {
            library::ShowLibraryMessage("Corrupted data file...");
            return;
        }
        SortRecord record{Upper(tokens[0]), TextToDouble(tokens[6]), {}};
        // A record cut short by the end of the file keeps the lines it has.
        for (int k = 0; k < 3 && i < lines.size(); ++k)
            record.lines.push_back(lines[i++]);
        records.push_back(std::move(record));
    }

    // Names compare as text, so "10" comes before "2". The sorts are stable: records with equal
    // keys keep their order in the file. A mode other than 0 or 1 keeps the whole order.
    if (g_ConductorSortMode == 0)
        std::stable_sort(records.begin(), records.end(),
                         [](const SortRecord& a, const SortRecord& b) { return a.name < b.name; });
    else if (g_ConductorSortMode == 1)
        std::stable_sort(records.begin(), records.end(),
                         [](const SortRecord& a, const SortRecord& b) { return a.area < b.area; });

    std::vector<std::string> out = header;
    for (const SortRecord& record : records)
        out.insert(out.end(), record.lines.begin(), record.lines.end());
    if (!common::WriteFileAtomically(*path, library::JoinLines(out)))
        library::ShowLibraryMessage("Could not re-open " + *path);
}

void OnConductorTypeSelected(CxDialog* form, void* owner) {
    Library(owner).FillConductorSizeTable(*form);
    if (CxPinax* sizes = form->Table(1))
        sizes->Redraw(true);
}

void OnSortConductorsByName(CxDialog* form, void* owner) {
    SortConductors(form, owner, 0);
}

void OnSortConductorsByArea(CxDialog* form, void* owner) {
    SortConductors(form, owner, 1);
}
