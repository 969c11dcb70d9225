#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/mathlib.h"

/// The cumulative chi-square distribution: IncompleteGammaP(dof / 2, x / 2).
double ChiSquareProbability(int degreesOfFreedom, double x);

// Index of the first element equal to the value; when none is equal the value is appended and
// the old size returned.
int IndexOfOrAppendInt(std::vector<int>& values, int value);
int IndexOfOrAppendUInt(std::vector<std::uint32_t>& values, std::uint32_t value);
int IndexOfOrAppendString(std::vector<std::string>& values, const std::string& value);
int IndexOfOrAppendPair(std::vector<std::pair<std::uint32_t, std::uint32_t>>& values,
                        std::pair<std::uint32_t, std::uint32_t> value);
/// Compares the first min(size) indexes of the two parallel vectors; appends to both.
int IndexOfOrAppendStringPair(std::vector<std::string>& first, std::vector<std::string>& second,
                              const std::string& a, const std::string& b);

/// x' = x cos a - y sin a, y' = x sin a + y cos a (a in radians).
void RotatePoint(double angle, double x, double y, double* xOut, double* yOut);

/// Reformats a number printed in the C locale ("-1234.5") in the user's regional format
/// (LC_NUMERIC of the environment: decimal separator, thousands separator and grouping, negative
/// sign). digits = -1 keeps as many decimals as the text has; a text that is not a plain number
/// comes back unchanged.
std::string FormatNumberLocale(const std::string& text, int digits);

/// Index of the first exactly equal string, -1 when none.
int IndexOfString(const std::vector<std::string>& values, const std::string& text);
/// (byte & 15) + 10 (byte >> 4 & 15).
int BcdToInt(std::uint8_t byte);
/// Hexadecimal digits of the text in either case; other characters are skipped.
std::int64_t HexTextToInt64(const std::string& text);
/// Trims; "," becomes "~" and every byte below '!' (signed) becomes "|".
std::string EncodeFieldText(const std::string& text);
/// "|" becomes a blank and "~" a comma.
std::string DecodeFieldText(const std::string& text);
/// The text before the first occurrence of the marker, then `tail`; or the text then `tail`.
std::string ReplaceTailOrAppend(const std::string& text, const std::string& marker, const std::string& tail);
/// Root mean square by trapezoid weights over n samples.
double TrapezoidRms(const double* samples, int n);

/// result[i] = sum of a[k] b[i - k] with k < na - 1 and 0 <= i - k < nb - 1 (the last element of
/// each operand is left out); the result has na + nb - 1 elements.
std::vector<double> ConvolveSequences(const std::vector<double>& a, const std::vector<double>& b);
double ConvolutionTerm(const std::vector<double>& a, const std::vector<double>& b, int i);

/// With at least 4 values, replaces them by `count` samples of the natural cubic spline through
/// (index, value).
void ResampleBySpline(std::vector<double>& values, int count);

/// Bisection search in a sorted vector (ascending or descending). See the source for the
/// result codes; lo and hi come back adjacent around the value, or lo = hi's partner -1 at ends.
int BracketSearch(const std::vector<double>& values, double value, int& lo, int& hi);
int BracketSearch(const std::vector<int>& values, int value, int& lo, int& hi);
/// Index of an exact hit, -1 when the value is not in the vector.
int BracketFind(const std::vector<double>& values, double value);

/// Copies the files of `source` whose title equals the folder's own title into `destination`
/// under the destination's title (overwriting); 0 with a message when the folder cannot be made.
int CopyCaseFolder(const std::string& source, const std::string& destination);
/// Deletes every entry of the folder, then the folder; 0 with a message on failure.
int DeleteFolder(const std::string& folder);
