/*
 * Parses one transfer-function text file into its entry: keyword lines up to SAMPLES, then a table
 * of frequency, magnitude and phase. Read reports each failure in a message box and returns false.
 * The table is built in local vectors and moved into the entry only once it has been read without
 * error, while header fields are stored as they are met. A failed read can therefore leave new
 * header values beside an empty table.
 */
#include "instrument/calibration/dautransferfunction.h"

#include <cmath>
#include <cstdlib>

#include "common/angleunits.h"
#include "common/ansitext.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "common/tokenizer.h"

namespace {

constexpr int kMaxTokens = 8;

/// True when the whole token is one finite decimal number.
bool ParseNumber(const std::string& token, double& value) {
    char* end = nullptr;
    value = common::StrtodC(token.c_str(), &end);
    // The token must be used up to its end, so "10Hz" is refused, and so are an empty token and an
    // infinite value.
    return end != token.c_str() && *end == '\0' && std::isfinite(value);
}

bool IsLeapYear(int year) {
    // 2000 and 2004 are leap years, 1900 and 2100 are not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

/// Local midnight of the DATE line's month, day and year; false for a date the calendar lacks or
/// one before 1970.
bool ReadDate(const std::string tokens[], int count, std::int64_t& time) {
    if (count < 4)
        return false;
    const int month = common::LeadingInt(tokens[1]);
    const int day = common::LeadingInt(tokens[2]);
    int year = common::LeadingInt(tokens[3]);
    // 4 becomes 2004, 69 becomes 2069, 70 becomes 1970 and 104 becomes 2004; 1998 stays as it is.
    if (year < 70)
        year += 2000;
    else if (year < 1900)
        year += 1900;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // The day is checked against the real month length: 2 29 04 passes because 2004 is a leap
    // year, 2 29 05 fails.
    if (day > kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0))
        return false;
    return ParseDateTime(time, common::CFormat("%d/%d/%d", month, day, year), "0:0:0");
}

/// The text after the keyword, trimmed; empty when nothing follows it.
std::string RestAfter(const std::string& line, const std::string& keyword) {
    const auto at = line.find(keyword);
    return at == std::string::npos ? std::string() : common::TrimWhite(line.substr(at + keyword.size()));
}

}  // namespace

bool DauTransferFunction::Read() {
    // The old table goes first, so every failure below leaves the entry without points. The header
    // fields are not reset: a keyword the file lacks keeps the value it had, such as the name Load
    // took from the file title.
    vFrequency.clear();
    vValue.clear();
    nSamples = 0;
    common::TextFile file;
    if (!file.OpenForReading(sPath)) {
        KyrMessageBox("Could not open instrument transformer file: " + sPath);
        return false;
    }

    std::string line;
    std::string tokens[kMaxTokens];
    int samples = 0;
    std::string samplesLine;
    while (file.ReadLine(line)) {
        if (!line.empty() && line[0] == '!')
            continue;
        const int count = TokenizeLine(line, tokens, kMaxTokens);
        if (count == 0)
            continue;
        const std::string& key = tokens[0];
        if (key == "NAME" && count > 1) {
            sName = tokens[1];
        } else if (key == "MANUFACTURER" && count > 1) {
            sManufacturer = tokens[1];
        } else if (key == "DESCRIPTION") {
            // A description may contain blanks, so it takes the rest of the raw line, where NAME
            // and MANUFACTURER take a single token.
            sDescription = RestAfter(line, key);
        } else if (key == "BITS" && count > 1) {
            iBits = common::LeadingInt(tokens[1]);
        } else if (key == "DATE") {
            if (!ReadDate(tokens, count, tDate)) {
                KyrMessageBox("Invalid DATE in DAU Transfer function file: " + sPath + "\r\n" + line);
                return false;
            }
        } else if (key == "SAMPLES") {
            samples = count > 1 ? common::LeadingInt(tokens[1]) : 0;
            samplesLine = line;
            // SAMPLES must be the last header line, because everything after it is read as table.
            break;
        }
    }
    // Reached both when no SAMPLES line was found and when its count is missing, zero or negative.
    if (samples <= 0) {
        KyrMessageBox("DAU Transfer function not found in: " + sPath);
        return false;
    }
    // Every table line takes more than one byte: a count beyond the bytes left is not a table.
    if (samples > static_cast<long long>(file.GetLength()) - file.GetPosition() + 1) {
        KyrMessageBox("Invalid DAU Transfer function data in: " + sPath + "\r\n" + samplesLine);
        return false;
    }

    // Sized only after the count has been checked against the file length, so an absurd count
    // never leads to a huge allocation.
    std::vector<double> frequencies(static_cast<std::size_t>(samples), 0.0);
    std::vector<DComplex> values(static_cast<std::size_t>(samples), DComplex(0.0, 0.0));
    for (std::size_t i = 0; i < frequencies.size() && file.ReadLine(line); ++i) {
        double f = 0.0;
        double magnitude = 0.0;
        double phase = 0.0;
        // Blank lines and lines starting with '!' are not skipped inside the table as they are in
        // the header; they fail this test and end the read.
        if (TokenizeLine(line, tokens, kMaxTokens) != 3 || !ParseNumber(tokens[0], f) ||
            !ParseNumber(tokens[1], magnitude) || !ParseNumber(tokens[2], phase)) {
            KyrMessageBox("Invalid DAU Transfer function data in: " + sPath + "\r\n" + line);
            return false;
        }
        frequencies[i] = f;
        // Polar to rectangular: magnitude 2 at 90 degrees becomes 0 + 2i, within rounding.
        values[i] = MakeComplex(magnitude * std::cos(phase * kRadiansPerDegree),
                                magnitude * std::sin(phase * kRadiansPerDegree));
    }
    vFrequency = std::move(frequencies);
    vValue = std::move(values);
    nSamples = samples;
    return true;
}
