#include "instrument/calibration/comtrade.h"

#include <algorithm>

#include "common/ansitext.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/filesearch.h"
#include "common/pathnames.h"
#include "common/textfile.h"
#include "common/tokenizer.h"

// The configuration file, its listing and the record's set-up. The data file lives in
// comtradedata.cpp.

namespace {

constexpr int kMaxFields = 64;
constexpr const char* kConfigExtension = "cfg";
/// The extension of the configuration files that the listing looks for.
constexpr const char* kListedExtension = "ct1";

/// One channel line as read, committed only when the whole file reads.
struct ChannelLine {
    std::string id;
    std::string phase;
    std::string circuit;
    std::string unit;
    double multiplier = 1.0;
    double offset = 0.0;
    double skew = 0.0;
    int type = 1;
    int normalState = 0;
};

/// A time stamp line "d1/d2/year,hour:minute:second.fraction" taken apart.
struct StampFields {
    int d1 = 0;
    int d2 = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int micros = 0;
};

/// Three numbers separated by `separator` (and nothing else); false when there are not three.
bool ReadThreeNumbers(std::string text, char separator, int values[3]) {
    std::replace(text.begin(), text.end(), separator, ' ');
    std::string tokens[4];
    if (TokenizeLine(text, tokens, 4) != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        values[i] = common::LeadingInt(tokens[i]);
    return true;
}

/// The fraction digits of a second as microseconds: "5" is 500000, "000500" is 500; digits past
/// the sixth (nanosecond stamps) are dropped.
int FractionMicros(std::string_view digits) {
    int micros = 0;
    int scale = 100000;
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        micros += (c - '0') * scale;
        scale /= 10;
        if (scale == 0)
            break;
    }
    return micros;
}

bool SplitStamp(const std::string& line, StampFields& f) {
    std::string fields[3];
    if (SplitCommaFields(line, fields, 3) < 2)
        return false;
    int date[3];
    if (!ReadThreeNumbers(fields[0], '/', date))
        return false;
    std::string time = fields[1];
    std::string fraction;
    if (const auto point = time.find('.'); point != std::string::npos) {
        fraction = time.substr(point + 1);
        time.resize(point);
    }
    int clock[3];
    if (!ReadThreeNumbers(time, ':', clock))
        return false;
    f = {date[0], date[1], date[2], clock[0], clock[1], clock[2], FractionMicros(fraction)};
    return true;
}

/// Messages of one of the two time stamps.
struct StampTexts {
    const char* malformed;
    const char* year;
    const char* month;
    const char* day;
    const char* clock;
};

constexpr StampTexts kFirstStampTexts = {
    "Invalid time stamp: %s", "Invalid time stamp year: %d\r\nAssuming year 2000",
    "Invalid time stamp month: %d", "Invalid time stamp date: %d", "Invalid time stamp time: %s"};
constexpr StampTexts kTriggerStampTexts = {
    "Invalid trigger time stamp: %s", "Invalid trigger year: %d\r\nAssuming year 2000",
    "Invalid trigger month: %d", "Invalid trigger date: %d", "Invalid trigger time: %s"};

/// Reads a time stamp into a calendar time (local) and microseconds. Returns the failure text, or
/// empty on success; a year warning goes to `warning` and reading goes on with 2000.
std::string ReadStamp(const std::string& line, bool dayFirst, const StampTexts& texts, std::int64_t& time,
                      int& micros, std::string& warning) {
    StampFields f;
    if (!SplitStamp(line, f))
        return common::CFormat(texts.malformed, line.c_str());
    int year = f.year;
    if (year < 70)
        year += 2000;
    else if (year < 110)
        year += 1900;
    if (year < 1970 || year > 2038) {
        warning = common::CFormat(texts.year, year);
        year = 2000;
    }
    // A first number above 12 cannot be a month.
    if (f.d1 > 12)
        dayFirst = true;
    const int month = dayFirst ? f.d2 : f.d1;
    const int day = dayFirst ? f.d1 : f.d2;
    if (month < 1 || month > 12)
        return common::CFormat(texts.month, month);
    if (day < 1 || day > 31)
        return common::CFormat(texts.day, day);
    if (f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59)
        return common::CFormat(texts.clock, line.c_str());
    if (!ParseDateTime(time, common::CFormat("%d/%d/%d", month, day, year),
                       common::CFormat("%d:%d:%d", f.hour, f.minute, f.second)))
        return common::CFormat(texts.day, day);
    micros = f.micros;
    return {};
}

/// Analog identifiers lose blanks, control bytes and punctuation up to ',' so that they stay one
/// field.
std::string CleanIdentifier(std::string id) {
    BlanksToUnderscores(id);
    PunctuationToUnderscores(id);
    return id;
}

/// Other texts keep their blanks but lose what would split or end the line.
std::string CleanField(std::string text) {
    for (char& c : text)
        if (c == ',' || c == '"' || (c >= 0 && c < 0x20))
            c = '_';
    return common::TrimWhite(text);
}

/// "month/day/year,hour:minute:second.micros".
std::string StampText(std::int64_t time, int micros) {
    std::string text = FormatTimeText(time, "%m/%d/%Y,%H:%M:%S");
    if (text.empty())
        text = "01/01/1970,00:00:00";
    return text + common::CFormat(".%06d", std::clamp(micros, 0, 999999));
}

/// The station line stays one line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

}  // namespace

Comtrade::Comtrade() {
    vMultiplier.fill(1.0);
    vOffset.fill(0.0);
    vSkew.fill(0.0);
    vChannelType.fill(1);
    vNormalState.fill(0);
}

Comtrade::~Comtrade() = default;

int Comtrade::Fail(std::string text) {
    sError = std::move(text);
    return 0;
}

void Comtrade::SetFileNames(const std::string& base) {
    sCfgPath = base + "." + kConfigExtension;
    sDatPath = base + ".dat";
}

std::string Comtrade::CleanCountLine(std::string line) {
    for (char& c : line)
        if (c < '0' || c > '9')
            c = ' ';
    return line;
}

int Comtrade::ReadCfg() {
    const bool forcedDayFirst = iSwapDayMonth != 0;
    iSwapDayMonth = 0;
    common::TextFile file;
    if (!file.OpenForReading(sCfgPath))
        return Fail("CFG File not found: " + sCfgPath);

    int lineNumber = 0;
    std::string line;
    const auto next = [&]() {
        ++lineNumber;
        return file.ReadLine(line);
    };
    const auto ended = [&]() {
        return Fail(common::CFormat("CFG file ends at line %d: ", lineNumber) + sCfgPath);
    };

    if (!next())
        return ended();
    const std::string station = line;
    std::string fields[kMaxFields];

    if (!next())
        return ended();
    std::string counts[4];
    const int countTokens = TokenizeLine(CleanCountLine(line), counts, 4);
    const long long total = countTokens > 0 ? common::LeadingInt(counts[0]) : 0;
    const long long analog = countTokens > 1 ? common::LeadingInt(counts[1]) : 0;
    const long long digital = countTokens > 2 ? common::LeadingInt(counts[2]) : 0;
    if (analog + digital != total)
        return Fail(
            common::CFormat("Inconsistent number of channels: %lld %lld %lld", total, analog, digital));
    if (total > MAX_CHAN)
        return Fail(common::CFormat("Too many channels: %lld (at most %d)", total, MAX_CHAN));

    std::vector<ChannelLine> channels(static_cast<std::size_t>(total));
    for (long long i = 0; i < total; ++i) {
        if (!next())
            return ended();
        const int count = SplitCommaFields(line, fields, kMaxFields);
        ChannelLine& c = channels[static_cast<std::size_t>(i)];
        if (count > 1)
            c.id = fields[1];
        BlanksToUnderscores(c.id);
        if (i < analog) {
            if (count > 2)
                c.phase = fields[2];
            if (count > 3)
                c.circuit = fields[3];
            if (count > 4)
                c.unit = fields[4];
            if (count > 5)
                c.multiplier = common::LeadingDouble(fields[5]);
            if (count > 6)
                c.offset = common::LeadingDouble(fields[6]);
            if (count > 7)
                c.skew = common::LeadingDouble(fields[7]);
        } else {
            // "n,id,state", or "n,id,phase,circuit,state" as the writer writes it.
            c.type = 2;
            if (count >= 5) {
                c.phase = fields[2];
                c.circuit = fields[3];
                c.normalState = common::LeadingInt(fields[4]);
            } else if (count > 2) {
                c.normalState = common::LeadingInt(fields[2]);
            }
        }
    }

    if (!next())
        return ended();
    const double lineFrequency = common::LeadingDouble(line);
    if (!next())
        return ended();
    if (common::LeadingInt(line) > 1)
        return Fail("Multiple sampling rates not supported");
    if (!next())
        return ended();
    const int rateFields = SplitCommaFields(line, fields, kMaxFields);
    const double sampleRate = common::LeadingDouble(fields[0]);
    const int samples = rateFields > 1 ? common::LeadingInt(fields[1]) : 0;

    std::string warning;
    std::int64_t first = 0;
    std::int64_t trigger = 0;
    int firstMicros = 0;
    int triggerMicros = 0;
    if (!next())
        return ended();
    if (std::string e = ReadStamp(line, forcedDayFirst, kFirstStampTexts, first, firstMicros, warning);
        !e.empty())
        return Fail(e);
    if (!next())
        return ended();
    if (std::string e = ReadStamp(line, forcedDayFirst, kTriggerStampTexts, trigger, triggerMicros, warning);
        !e.empty())
        return Fail(e);

    if (!next())
        return ended();
    const std::string type = common::TrimWhite(line);
    if (type != "ASCII" && type != "BINARY")
        return Fail("Invalid ASCII/BINARY line");

    sStation = station;
    nAnalog = static_cast<int>(analog);
    nDigital = static_cast<int>(digital);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        ChannelLine& c = channels[i];
        vChannelId[i] = std::move(c.id);
        vPhase[i] = std::move(c.phase);
        vCircuit[i] = std::move(c.circuit);
        vUnit[i] = std::move(c.unit);
        vMultiplier[i] = c.multiplier;
        vOffset[i] = c.offset;
        vSkew[i] = c.skew;
        vChannelType[i] = c.type;
        vNormalState[i] = c.normalState;
    }
    dLineFrequency = lineFrequency;
    dSampleRate = sampleRate;
    nSamples = samples;
    tFirst = first;
    iFirstMicros = firstMicros;
    tTrigger = trigger;
    iTriggerMicros = triggerMicros;
    iBinary = type == "BINARY" ? 1 : 0;
    if (!warning.empty())
        sError = warning;
    return 1;
}

int Comtrade::WriteCfg() {
    if (nAnalog < 0 || nDigital < 0 || nAnalog + nDigital > MAX_CHAN)
        return Fail(common::CFormat("Invalid number of channels: %d %d", nAnalog, nDigital));
    if (!IsReadableShape())
        return Fail(common::CFormat("Invalid COMTRADE record: %d analog, %d digital channels, %d samples",
                                    nAnalog, nDigital, nSamples));
    std::string text = OneLine(sStation) + "\n";
    text += common::CFormat("%d, %dA, %dD\n", nAnalog + nDigital, nAnalog, nDigital);
    for (int i = 0; i < nAnalog; ++i) {
        const auto k = static_cast<std::size_t>(i);
        text += common::CFormat("%d, %s, %s, %s, %s, %.9f, %.9f, %.9f\n", i + 1,
                                CleanIdentifier(vChannelId[k]).c_str(), CleanField(vPhase[k]).c_str(),
                                CleanField(vCircuit[k]).c_str(), CleanField(vUnit[k]).c_str(), vMultiplier[k],
                                vOffset[k], vSkew[k]);
    }
    for (int i = nAnalog; i < nAnalog + nDigital; ++i) {
        const auto k = static_cast<std::size_t>(i);
        text +=
            common::CFormat("%d,%s,%s,%s,%d\n", i + 1, CleanField(vChannelId[k]).c_str(),
                            CleanField(vPhase[k]).c_str(), CleanField(vCircuit[k]).c_str(), vNormalState[k]);
    }
    text += common::CFormat("%f\n1\n%.10f, %d\n", dLineFrequency, dSampleRate, nSamples);
    text += StampText(tFirst, iFirstMicros) + "\n" + StampText(tTrigger, iTriggerMicros) + "\n";
    // The file type is the last line, without a line end.
    text += iBinary ? "BINARY" : "ASCII";

    std::string crlf;
    crlf.reserve(text.size() + 64);
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    std::string error;
    if (!common::WriteFileAtomically(sCfgPath, crlf, &error))
        return Fail("Could not create COMTRADE CFG file: " + sCfgPath);
    return 1;
}

int Comtrade::CountConfigFiles(const std::string& folder) {
    std::string withSeparator = folder;
    if (!withSeparator.empty() && withSeparator.back() != '/' && withSeparator.back() != '\\')
        withSeparator += '/';
    sFilePattern = withSeparator + "*." + kListedExtension;
    return static_cast<int>(common::FindFilesWithExtension(withSeparator, kListedExtension).size());
}

int Comtrade::ListConfigFiles(std::vector<std::string>& paths, std::vector<std::int64_t>& times) {
    const auto cut = sFilePattern.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? std::string() : sFilePattern.substr(0, cut + 1);
    const std::string extension = GetFileExtension(sFilePattern);
    paths.clear();
    times.clear();
    // Each listed file is read as it is named: on a case-sensitive file system another spelling
    // of its extension would name another file.
    for (const std::string& path : common::FindFilesWithExtension(folder, extension)) {
        paths.push_back(path);
        sCfgPath = path;
        tFirst = 0;
        times.push_back(ReadCfg() ? tFirst : 0);
    }
    return static_cast<int>(paths.size());
}

int IsValidDateTime(int year, int month, int day, int hour, int minute, int second) {
    return year >= 1900 && year <= 3000 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 &&
                   hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59
               ? 1
               : 0;
}
