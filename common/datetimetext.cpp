#include "common/datetimetext.h"

#include <locale.h>

#include <cmath>
#include <ctime>

#include "common/angleunits.h"
#include "common/cformat.h"
#include "common/tokenizer.h"

namespace {

void ReadThree(std::string text, char separator, int values[3]) {
    for (char& c : text)
        if (c == separator)
            c = ' ';
    std::string tokens[4];
    const int count = TokenizeLine(text, tokens, 4);
    for (int i = 0; i < 3; ++i)
        values[i] = i < count ? common::LeadingInt(tokens[i]) : 0;
}

bool ToLocal(std::int64_t time, std::tm& out) {
    if (time < 0)
        return false;
    const auto t = static_cast<std::time_t>(time);
    return localtime_r(&t, &out) != nullptr;
}

}  // namespace

bool ParseDateTime(std::int64_t& time, const std::string& date, const std::string& timeText) {
    time = 0;
    int d[3];
    int t[3];
    ReadThree(date, '/', d);
    ReadThree(timeText, ':', t);
    const int month = d[0], day = d[1], year = d[2];
    const int hour = t[0], minute = t[1], second = t[2];
    if (year <= 1969 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;  // the platform decides daylight saving time
    const std::time_t result = std::mktime(&tm);
    if (result == static_cast<std::time_t>(-1))
        return false;
    time = static_cast<std::int64_t>(result);
    return true;
}

std::string FormatTimeText(std::int64_t time, const std::string& format) {
    std::tm tm{};
    if (format.empty() || !ToLocal(time, tm))
        return {};
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char buffer[128];
    const std::size_t length = strftime_l(buffer, sizeof buffer, format.c_str(), &tm, cLocale);
    return std::string(buffer, length);
}

std::string FormatTimeWithMicroseconds(std::int64_t time, double seconds, const std::string& format) {
    const double whole = std::trunc(seconds);
    const int micro = static_cast<int>((seconds - whole) * 1000000.0);
    return FormatTimeText(time + static_cast<std::int64_t>(whole), format) + common::CFormat(".%06d", micro);
}

long LocalUtcOffsetSeconds(std::int64_t time) {
    std::tm tm{};
    const auto t = static_cast<std::time_t>(time);
    if (localtime_r(&t, &tm) == nullptr)
        return 0;
    return -tm.tm_gmtoff;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
namespace {

void DegMin(double angle, const char* positive, const char* negative, std::string& degrees,
            std::string& minutes) {
    const double a = std::fabs(angle) * kDegreesPerRadian;
    const double d = std::trunc(a);
    minutes = common::CFormat("%.6f", (a - d) * 60);
    degrees = common::CFormat(angle < 0 ? negative : positive, d);
}

void Dms(double angle, const char* positive, const char* negative, std::string& degrees, std::string& minutes,
         std::string& seconds) {
    // Whole degrees and minutes are printed as integers: an angle from a damaged file (NaN, or far
    // beyond a turn) is shown as 0 rather than converted out of the integer range.
    double a = std::fabs(angle) * kDegreesPerRadian;
    if (!(a < 1.0e9))
        a = 0.0;
    const int d = static_cast<int>(a);
    const double m = (a - d) * 60;
    const int mi = static_cast<int>(m);
    minutes = common::CFormat("%d", mi);
    seconds = common::CFormat("%.4f", (m - mi) * 60);
    degrees = common::CFormat(angle < 0 ? negative : positive, d);
}

}  // namespace
#pragma GCC diagnostic pop

void FormatLongitudeDegMin(double longitude, std::string& degrees, std::string& minutes) {
    DegMin(longitude, "E%.0f", "W%.0f", degrees, minutes);
}
void FormatLatitudeDegMin(double latitude, std::string& degrees, std::string& minutes) {
    DegMin(latitude, "N%.0f", "S%.0f", degrees, minutes);
}
void FormatLongitudeDMS(double longitude, std::string& degrees, std::string& minutes, std::string& seconds) {
    Dms(longitude, "E%d", "W%d", degrees, minutes, seconds);
}
void FormatLatitudeDMS(double latitude, std::string& degrees, std::string& minutes, std::string& seconds) {
    Dms(latitude, "N%d", "S%d", degrees, minutes, seconds);
}
