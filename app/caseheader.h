#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The column every case browser sorts by (0 name, 1 date, ... 10 function); a click on a column
/// heading sets it, the browsers reset it when they open.
extern int g_CaseSortColumn;

/// Number of columns of a case browser.
inline constexpr int kCaseColumnCount = 11;

/// One row of a case browser: a folder, or a study case read from the first keys of its case
/// parameter file and the serial number of its raw data file, without opening the case.
class CaseHeader {
public:
    CaseHeader() = default;

    /// Fills the record from `path`; `function` is the case's instrument function, -1 for a folder.
    /// False when the case file cannot be opened (the record still names the case).
    bool Scan(const std::string& path, int function);
    /// Reads the unit serial number from the raw data file of the same case and function; true
    /// when one in 0..1000 was stored.
    bool ReadSerialNumber();
    /// The text of a browser column 0..10; "" for any other column and for the columns a folder
    /// row leaves empty.
    std::string GetColumnText(int column) const;
    bool IsFolder() const { return function < 0; }

    std::string description;
    /// The path as given (the file on disk; names of a case-sensitive file system keep their case).
    std::string path;
    /// Upper-case case name (file title), or the folder name as it is written.
    std::string name;
    std::string functionName;
    std::int64_t date = 0;
    int function = -1;
    /// Icon and sort class: 0 folder or unknown unit, 1 unit 4001, 2 unit 3001 or unreadable, 3 unit 2001.
    int kind = 0;
    int unitId = 0;
    int serialNumber = 0;
    int samplePower = 0;
    int calibrationIterations = 0;
    int measurementIterations = 0;
    int sourceVoltageLevel = 0;
    int probeModel = 0;
    int phaseCorrection = 0;
    int calibrationType = 1;
};

/// The heading of a browser column, or nullptr outside 0..10.
const char* GetCaseColumnName(int column);
/// -1, 0 or 1: folders first by name (ignoring letter case), then the other rows of kind 0, then
/// the rest, each by g_CaseSortColumn ascending.
int CompareCaseHeaders(const CaseHeader& a, const CaseHeader& b);
/// Sorts browser rows with CompareCaseHeaders.
void SortCaseHeaders(std::vector<CaseHeader>& rows);
