#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

/// printf into a string with the C locale's conventions (point as decimal separator, no
/// grouping), whatever locale the user or a library has set.
std::string CFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The value of the longest leading part of `text` that forms a decimal number (leading white
/// space, optional sign, digits, optional fraction, optional exponent), as the C library's atof
/// reads it in the C locale; 0 when there is none. Hexadecimal, "inf" and "nan" are not numbers.
double LeadingDouble(std::string_view text);

/// The length of the decimal number that `text` starts with (optional sign, digits with an
/// optional fraction, an optional exponent); 0 when it starts with none.
std::size_t DecimalNumberLength(std::string_view text);

/// strtod in the C locale: the number at `text` (after white space), `end` set past it.
double StrtodC(const char* text, char** end);

/// The value of a leading decimal integer (leading white space, optional sign, digits), as atoi
/// reads it; 0 without digits. Values beyond the int range are clamped.
int LeadingInt(std::string_view text);

/// Sets the process's numeric conventions back to those of the C locale. Qt's application object
/// takes the C library's locale from the user's environment; called right after it is made, so
/// that no number of a file is written or read with a decimal comma. Texts on screen that follow
/// the user's regional format ask for it themselves (FormatDoubleLocale).
void KeepCNumericLocale();

}  // namespace common
