#pragma once

#include <complex>
#include <cstdint>
#include <string>
#include <string_view>

// Number and length formatting for reports, plots, status texts and forms. The number of
// decimals follows the size of the value; the decimal separator is always the point, whatever
// the user's locale (except in the two regional formats at the end).

std::string FormatNumber(double x);
/// Two more significant digits than FormatNumber; "0" only for exactly 0.
std::string FormatNumberFine(double x);
/// Fixed notation only.
std::string FormatNumberFixed(double x);
std::string FormatNumberFixedFine(double x);

/// The value with an SI prefix and the unit ("4.700 Ohm", "47.00 kOhm"); a prefix letter leading
/// the unit (G M T k m n p u) is folded into the value first. "N/A" from 1e15 on.
std::string FormatValueWithUnit(double x, std::string_view unit);
/// The magnitude through FormatValueWithUnit, then " (%.2fD)" of the angle in degrees.
std::string FormatComplexWithUnit(std::complex<double> z, std::string_view unit);
std::string FormatSIValue(double x);
std::string FormatSIValueFine(double x);

/// A length given in `unit`, printed in a unit chosen by its size (mils, inches, feet, miles for
/// inch and feet units; an SI prefix for any other unit). The mile is 1609 m here.
std::string FormatLengthWithUnit(double x, std::string_view unit);

/// Length kinds: 0 inch or centimetre, 1 foot or metre, 2 mile or kilometre, by g_EnglishUnits.
double LengthToDisplayUnits(int kind, double metres);
double LengthFromDisplayUnits(int kind, double value);
std::string LengthUnitName(int kind, bool abbreviated);
/// What follows a length of kind 1 in display units in a status text: the foot mark "'" with
/// English units, " m" with metric ones ("12.5'", "3.8 m").
const char* LengthMark();

/// Scales x to a power of 1000 (prefix index 0 "f" to 10 "P"; 5 none); "infinite" above 1e20.
std::string FormatEngineering(double x, int* prefixIndex = nullptr);
std::string FormatEngineeringShort(double x);
std::string FormatEngineeringLong(double x);
/// The number in nine characters with a prefix letter, leading blanks removed.
std::string FormatWidth9(double x);

/// Numbers in the user's regional format (LC_NUMERIC of the environment).
std::string FormatIntLocale(int n);
/// Reformats a number printed in the C locale ("-1234.5") in the user's regional format
/// (decimal separator, thousands separator and grouping, negative sign). digits = -1 keeps as
/// many decimals as the text has; a text that is not a plain number comes back unchanged.
std::string FormatNumberLocale(const std::string& text, int digits);
std::string FormatDoubleLocale(double x, int decimals);

/// "%02X:%02X:%02X:%02X:%02X:%02X" of a 48-bit number, most significant byte first.
std::string FormatHexId48(std::uint32_t low, std::uint16_t high);
std::string FormatSixHexBytes(const std::uint8_t bytes[6]);
