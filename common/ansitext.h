#pragma once

#include <string>
#include <string_view>

namespace common {

/// The byte tests of the system's text routines: a byte compared as a signed 8-bit value, so
/// that "below 0x20" also holds for every byte from 0x80 upwards.
constexpr bool IsBelowSigned(char c, int limit) {
    return static_cast<signed char>(c) < limit;
}

/// Blank, tab, line feed, vertical tab, form feed or carriage return.
constexpr bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string TrimWhite(std::string_view text);
std::string TrimWhiteRight(std::string_view text);
std::string TrimWhiteLeft(std::string_view text);

/// Upper case of a Windows-1252 byte: ASCII letters and the accented letters the code page has
/// in both cases.
char AnsiToUpper(char c);
std::string AnsiToUpper(std::string text);

}  // namespace common
