// File formats of the analysis: the auto report's summary table and location table.
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "analysis/analysishooks.h"
#include "analysis/kyranal.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/textfile.h"
#include "instrument/kyrdaq.h"
#include "tests/locale/fileformat.h"

namespace localetest {
namespace {

// Multiples of 0.25 are exact in binary and need at most two decimals, so they can be compared
// with no tolerance after a trip through text.
constexpr double kTouch[6] = {1.25, 2.5, 3.75, 4.5, 5.25, 6.75};

/// Writes the rows of a touch case (function 3) or the location record of a case with GPS minutes
/// in its title, through the analysis' writers.
bool WriteAutoReport(const std::string& path, bool locations) {
    // The analysis object keeps a pointer to this one, so it is declared first and destroyed last.
    KyrDaq daq;
    daq.sCaseName = "SITE-042";
    // The title carries only the minutes; the whole degrees, 33 and -84, come from the settings
    // hook below.
    daq.TITLE = "Pole 7 (45.5, 23.25)";
    daq.PROBE_USED_FLAG.fill(1);
    KyrAnal anal;
    anal.pKyrDaq = &daq;
    anal.dFaultCurrent = 1500.5;
    for (int j = 0; j < 6; ++j)
        anal.dTouchVoltage[j] = kTouch[j];
    anal.iFigureNumber = 5;
    AnalysisHooks hooks;
    hooks.autoReportSettings = [] {
        AutoReportSettings settings;
        settings.firstFigure = 5;
        settings.latitude = 33;
        settings.longitude = -84;
        return settings;
    };
    InstallAnalysisHooks(hooks);
    WriteStream out(path);
    {
        // The text file lives in an inner scope, so it is gone before the stream it was given is
        // closed at the end of the function.
        common::TextFile file(out.stream, path);
        anal.fAutoReport = &file;
        iKyrFunction = locations ? 0 : 3;
        if (locations)
            anal.WriteLocationFileCase(0);
        else
            anal.WriteSummaryRow();
    }
    // Function and hooks are global state, so both are put back for the formats that run next.
    iKyrFunction = 0;
    InstallAnalysisHooks({});
    // Reports only that the file could be opened; the matching reader judges the content.
    return out.stream != nullptr;
}

// Binary mode keeps the CRLF the readers search for. A file that cannot be opened gives an empty
// text, which they report as a missing line.
std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ReadSummary(const std::string& path) {
    const std::string text = Text(path);
    const std::size_t row = text.find("\r\n");
    if (row == std::string::npos)
        return "no header line";
    std::vector<std::string> fields;
    std::istringstream line(text.substr(row + 2));
    for (std::string field; std::getline(line, field, '\t');)
        fields.push_back(field);
    // Three leading fields and six voltages make nine; checking this first keeps the indexes 2 to
    // 8 below in range.
    if (fields.size() != 9)
        return "the row has " + std::to_string(fields.size()) + " fields";
    Differences d;
    d.Number("fault current", common::LeadingDouble(fields[2]), 1500.5);
    for (int j = 0; j < 6; ++j)
        d.Number("touch voltage", common::LeadingDouble(fields[3 + j]), kTouch[j]);
    return d.Str();
}

std::string ReadLocations(const std::string& path) {
    const std::string text = Text(path);
    const std::string key = "PROBE_GPS_COORD ";
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return "no GPS line";
    char* end = nullptr;
    // The end pointer moves past the latitude, and the longitude is read from there.
    const double latitude = common::StrtodC(text.c_str() + at + key.size(), &end);
    const double longitude = common::StrtodC(end, &end);
    Differences d;
    // Degrees and minutes become radians: 33 + 45.5 / 60 is 33.7583 degrees, about 0.58919. For
    // the negative longitude the minutes are subtracted, giving -84.3875 degrees.
    d.Number("latitude", latitude, (33 + 45.5 / 60) * std::numbers::pi / 180, 1e-8);
    d.Number("longitude", longitude, (-84 - 23.25 / 60) * std::numbers::pi / 180, 1e-8);
    return d.Str();
}

}  // namespace

std::vector<FileFormat> AnalysisFormats() {
    return {
        {"AutoReportSummaryTable", [](const std::string& path) { return WriteAutoReport(path, false); },
         ReadSummary},
        {"AutoReportLocationTable", [](const std::string& path) { return WriteAutoReport(path, true); },
         ReadLocations},
    };
}

}  // namespace localetest
