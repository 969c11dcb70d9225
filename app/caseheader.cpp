/*
 * Reads the header data of a case file or folder into a row, and turns rows into column texts and
 * a sort order. Scan resets the fields, takes the serial number from the raw data and the rest
 * from the parameter file's lines, read from disk or from the first member of a packed case.
 * Column numbers tie the names, the comparison functions and GetColumnText together, so a change
 * to the columns must reach all three.
 */
#include "app/caseheader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>

#include "app/casepack.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/codepage.h"
#include "common/datetimetext.h"
#include "common/filehandle.h"
#include "common/littleendian.h"
#include "common/pathnames.h"
#include "common/textfile.h"
#include "common/tokenizer.h"

// Column 1 is Date/Time, so rows start out sorted oldest first.
int g_CaseSortColumn = 1;

namespace {

constexpr std::array<const char*, kCaseColumnCount> kColumnNames = {
    "Case Name", "Date/Time", "Description", "ID", "SN", "Samp", "Cal", "Msr", "V", "PCal", "Function"};

// Offset of the unit serial number in the raw data file's header.
constexpr long kSerialNumberOffset = 20;
// More than any case parameter file holds: a packed case's first member is read up to this.
constexpr std::size_t kMaxParameterBytes = 1 << 20;

int CompareBytes(const std::string& a, const std::string& b) {
    // std::string compares chars through char_traits, which orders them as unsigned bytes.
    const int c = a.compare(b);
    return (c > 0) - (c < 0);
}

template <class T>
int CompareValues(T a, T b) {
    // Gives -1, 0 or 1 without the overflow that a - b could cause.
    return (a > b) - (a < b);
}

// For strings this plain function wins over the template and leads to the byte comparison.
int CompareValues(const std::string& a, const std::string& b) {
    return CompareBytes(a, b);
}

/// Orders two rows by one field: texts as bytes, numbers by value.
template <auto Field>
int ByField(const CaseHeader& a, const CaseHeader& b) {
    return CompareValues(a.*Field, b.*Field);
}

/// The order of each browser column, in column order.
constexpr std::array<int (*)(const CaseHeader&, const CaseHeader&), kCaseColumnCount> kColumnOrders = {
    ByField<&CaseHeader::name>,
    ByField<&CaseHeader::date>,
    ByField<&CaseHeader::description>,
    ByField<&CaseHeader::unitId>,
    ByField<&CaseHeader::serialNumber>,
    ByField<&CaseHeader::samplePower>,
    ByField<&CaseHeader::calibrationIterations>,
    ByField<&CaseHeader::measurementIterations>,
    ByField<&CaseHeader::sourceVoltageLevel>,
    ByField<&CaseHeader::calibrationType>,
    ByField<&CaseHeader::functionName>};

/// The whole-number keys of a case parameter file that a row shows, with the field each fills.
struct NumberKey {
    const char* key;
    int CaseHeader::*field;
};
constexpr NumberKey kNumberKeys[] = {{"UNIT_ID", &CaseHeader::unitId},
                                     {"NSAM_POWER_OF_2", &CaseHeader::samplePower},
                                     {"NITER_MEAS", &CaseHeader::measurementIterations},
                                     {"NITER_CAL", &CaseHeader::calibrationIterations},
                                     {"SOURCE_V_LEVEL", &CaseHeader::sourceVoltageLevel},
                                     {"PROBE_MODEL", &CaseHeader::probeModel},
                                     {"CALIBR_TYPE", &CaseHeader::calibrationType},
                                     {"PHASE_CORRECTION", &CaseHeader::phaseCorrection}};

/// The whole last part of a folder path ("C:/DATA.OLD/" gives "DATA.OLD").
std::string LastPathPart(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    const auto at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace

// Returns false only when the parameter file cannot be opened or unpacked. A file with another
// first line still gives true, with unit 1001 and kind 2. The fields are reset first, so nothing
// of an earlier scan shows through in a reused row.
bool CaseHeader::Scan(const std::string& path_, int function_) {
    path = path_;
    function = function_;
    // Folder names keep their case: on Linux "Data" and "DATA" are two folders.
    name = function < 0 ? LastPathPart(path) : common::Utf8ToUpper(GetFileTitle(path));
    description.clear();
    functionName.clear();
    date = 0;
    kind = unitId = serialNumber = samplePower = calibrationIterations = measurementIterations = 0;
    sourceVoltageLevel = probeModel = phaseCorrection = 0;
    calibrationType = 1;
    if (function < 0)
        return true;
    if (function < g_FunctionCount)
        functionName = g_FunctionNames[function];
    kind = 2;
    unitId = 1001;
    // The result can be ignored: on failure the serial number stays 0 and its column is blank.
    ReadSerialNumber();

    common::TextFile ownFile;
    // The string, the stream and the packed text file must be declared in this order: each reads
    // from the one before it, and locals are destroyed in reverse.
    std::string packedParameters;
    common::FileHandle packedStream;
    std::unique_ptr<common::TextFile> packedFile;
    common::TextFile* file = &ownFile;
    if (IsPackedCaseFile(path)) {
        // A packed case: its parameter file is its first member.
        std::optional<std::string> parameters = ReadPackedMember(path, 0, kMaxParameterBytes);
        if (!parameters || parameters->empty())
            return false;
        packedParameters = std::move(*parameters);
        packedStream.reset(fmemopen(packedParameters.data(), packedParameters.size(), "rb"));
        if (!packedStream)
            return false;
        packedFile = std::make_unique<common::TextFile>(packedStream.get(), path);
        file = packedFile.get();
    } else if (!ownFile.OpenForReading(path)) {
        return false;
    }
    std::string line;
    if (!file->ReadLine(line) || line != g_KyrDataFileId)
        return true;
    // The identifier line makes 2001 the default unit until a UNIT_ID line replaces it, so a case
    // without that line ends as kind 3.
    unitId = 2001;
    while (file->ReadLine(line)) {
        std::string tokens[4];
        if (TokenizeLine(line, tokens, 4) == 0)
            continue;
        const std::string& key = tokens[0];
        // Keys after END or XCFEET have no effect, because reading stops here.
        if (key == "END" || key == "XCFEET")
            break;
        if (key == "TITLE") {
            // The text is cut from the raw line instead of the tokens to keep its blanks: "TITLE
            // Main yard" loses its first 6 characters and gives "Main yard".
            if (line.size() > 6)
                description = line.substr(6);
        } else if (key == "DATE") {
            std::int64_t parsed = 0;
            // A date that cannot be parsed counts as 0, whatever the parser left in its output.
            date = ParseDateTime(parsed, tokens[1], tokens[2]) ? parsed : 0;
        } else if (const auto number = std::find_if(std::begin(kNumberKeys), std::end(kNumberKeys),
                                                    [&](const NumberKey& k) { return key == k.key; });
                   number != std::end(kNumberKeys)) {
            // When a key appears twice, the last value stays.
            this->*number->field = common::LeadingInt(tokens[1]);
        }
    }
    switch (unitId) {
        case 2001:
            kind = 3;
            break;
        case 3001:
            kind = 2;
            break;
        case 4001:
            kind = 1;
            break;
        // CompareCaseHeaders places kind 0 between the folders and the other cases.
        default:
            kind = 0;
            break;
    }
    return true;
}

bool CaseHeader::ReadSerialNumber() {
    const auto point = path.rfind('.');
    // Both characters after the point are overwritten below, so they must exist: "SITE1.DTG" has
    // its point at 5 and needs a length of at least 8.
    if (point == std::string::npos || path.size() < point + 3)
        return false;
    std::uint8_t bytes[4];
    if (IsPackedCaseFile(path)) {
        // The raw data are the packed case's fifth member.
        const std::optional<std::string> head = ReadPackedMember(path, 4, kSerialNumberOffset + sizeof bytes);
        // The value fills bytes 20 to 23, so the member must give at least 24 bytes.
        if (!head || head->size() < kSerialNumberOffset + sizeof bytes)
            return false;
        const std::optional<std::int32_t> value = common::ReadLittleEndian<std::int32_t>(
            std::span(reinterpret_cast<const std::uint8_t*>(head->data()), head->size()),
            kSerialNumberOffset);
        // A value outside 0 to 1000 is not taken as a serial number, and the field stays as it
        // was.
        if (!value || *value < 0 || *value > 1000)
            return false;
        serialNumber = *value;
        return true;
    }
    std::string rawPath = path;
    // .DT + letter becomes .AQ + letter; a lower-case extension keeps its case.
    const bool lower = std::islower(static_cast<unsigned char>(rawPath[point + 1])) != 0;
    // The first letter decides the case of both: "site1.dtg" leads to "site1.aqg", "SITE1.DTG" to
    // "SITE1.AQG".
    rawPath[point + 1] = lower ? 'a' : 'A';
    rawPath[point + 2] = lower ? 'q' : 'Q';
    const common::FileHandle file = common::OpenFile(rawPath.c_str(), "rb");
    if (!file)
        return false;
    const bool read = std::fseek(file.get(), kSerialNumberOffset, SEEK_SET) == 0 &&
                      std::fread(bytes, 1, sizeof bytes, file.get()) == sizeof bytes;
    // After a failed seek or a short read the buffer is not converted, since it may be unfilled.
    const std::optional<std::int32_t> value =
        read ? common::ReadLittleEndian<std::int32_t>(bytes) : std::nullopt;
    if (!value || *value < 0 || *value > 1000)
        return false;
    serialNumber = *value;
    return true;
}

std::string CaseHeader::GetColumnText(int column) const {
    if (column == 0)
        return name;
    if (column == 3)
        return unitId > 0 ? common::CFormat("%d", unitId) : std::string();
    if (column == 4)
        return serialNumber > 0 ? common::CFormat("%d", serialNumber) : std::string();
    // A folder's reset values would look like real data in the remaining columns, such as "1" for
    // 2 to the power 0, so they stay blank.
    if (function < 0)
        return {};
    switch (column) {
        case 1:
            return FormatTimeText(date, "%m/%d/%Y - %H:%M:%S");
        case 2:
            return description;
        case 5:
            // The field holds an exponent: 10 is shown as 1024.
            return common::CFormat("%.0f", std::pow(2.0, samplePower));
        case 6:
            return common::CFormat("%d", calibrationIterations);
        case 7:
            return common::CFormat("%d", measurementIterations);
        case 8:
            return sourceVoltageLevel == -1  ? "150"
                   : sourceVoltageLevel == 0 ? "250"
                   : sourceVoltageLevel == 1 ? "500"
                                             : "?";
        case 9:
            return calibrationType == 1 ? "Seq" : calibrationType == 2 ? "Sim" : "?";
        case 10:
            return functionName;
        default:
            return {};
    }
}

// Gives null for a column outside the table, so callers must check before using the text.
const char* GetCaseColumnName(int column) {
    return column >= 0 && column < kCaseColumnCount ? kColumnNames[column] : nullptr;
}

int CompareCaseHeaders(const CaseHeader& a, const CaseHeader& b) {
    // Folders, then cases of no known unit, then the others. Folders have no dates or keys to sort
    // by: they stay in name order, letter case aside.
    const auto rank = [](const CaseHeader& row) { return row.IsFolder() ? 0 : row.kind == 0 ? 1 : 2; };
    if (rank(a) != rank(b))
        return rank(a) < rank(b) ? -1 : 1;
    if (a.IsFolder()) {
        const int c = CompareBytes(common::Utf8ToUpper(a.name), common::Utf8ToUpper(b.name));
        // Names that differ only in letter case, such as "DATA" and "Data", fall back to byte
        // order and so keep a fixed sequence.
        return c != 0 ? c : CompareBytes(a.name, b.name);
    }
    const int column = g_CaseSortColumn;
    // A sort column outside the table makes the rows within a rank equal.
    return column >= 0 && column < kCaseColumnCount ? kColumnOrders[static_cast<std::size_t>(column)](a, b)
                                                    : 0;
}

void SortCaseHeaders(std::vector<CaseHeader>& rows) {
    // std::sort needs one consistent order, so g_CaseSortColumn must not change while it runs. It
    // does not preserve the order of equal rows, so cases with the same key may change places.
    std::sort(rows.begin(), rows.end(),
              [](const CaseHeader& a, const CaseHeader& b) { return CompareCaseHeaders(a, b) < 0; });
}
