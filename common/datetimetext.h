#pragma once

#include <cstdint>
#include <string>

// Dates, times and geographic coordinates as texts. A calendar time counts seconds since
// 1970-01-01 00:00 UTC; dates and times are read and printed in local time (the TZ of the
// process). Coordinates are in radians, positive north and east.

/// Reads the date ("%m/%d/%Y") and time ("%H:%M:%S") tokens of a "DATE" line as a local time.
/// Returns false and leaves time 0 when a value is out of range (year after 1969, month 1-12,
/// day 1-31, hour 0-23, minute and second 0-59) or the platform cannot convert it.
bool ParseDateTime(std::int64_t& time, const std::string& date, const std::string& timeText);

/// The local time through strftime conversions (C locale), at most 127 characters; the empty
/// text when the result does not fit, the format is empty or the time lies before 1970.
std::string FormatTimeText(std::int64_t time, const std::string& format);
/// FormatTimeText of time plus the whole seconds, then ".%06d" of the fraction.
std::string FormatTimeWithMicroseconds(std::int64_t time, double seconds, const std::string& format);
/// Seconds to add to local time to get UTC at that time (west of Greenwich positive).
long LocalUtcOffsetSeconds(std::int64_t time);

void FormatLongitudeDegMin(double longitude, std::string& degrees, std::string& minutes);
void FormatLatitudeDegMin(double latitude, std::string& degrees, std::string& minutes);
void FormatLongitudeDMS(double longitude, std::string& degrees, std::string& minutes, std::string& seconds);
void FormatLatitudeDMS(double latitude, std::string& degrees, std::string& minutes, std::string& seconds);
