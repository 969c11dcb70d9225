#include "forms/formnumberformat.h"

#include <charconv>
#include <cmath>

namespace {

enum class Style { Fixed, Scientific };

// printf("%.<precision>f") or ("%.<precision>e") in the C locale, then the suffix.
std::string Print(double x, Style style, int precision, const char* suffix = "") {
    char buffer[400];
    const auto format = style == Style::Fixed ? std::chars_format::fixed : std::chars_format::scientific;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, format, precision);
    std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
    return text + suffix;
}

// The width-9 formats and the padded zero texts end up without blanks once trimmed, so the texts
// below are written already trimmed.
constexpr const char* kZero = "0.00";

}  // namespace

std::string FormatXAxisLabel(double x) {
    const double a = std::fabs(x);
    if (a == 0.0)
        return kZero;
    if (a < 1e-4)
        return Print(x, Style::Scientific, 3);
    if (a < 0.001)
        return Print(x, Style::Fixed, 7);
    if (a < 0.01)
        return Print(x, Style::Fixed, 6);
    if (a < 0.1)
        return Print(x, Style::Fixed, 5);
    if (a < 1)
        return Print(x, Style::Fixed, 4);
    if (a < 10)
        return Print(x, Style::Fixed, 3);
    if (a < 100)
        return Print(x, Style::Fixed, 2);
    if (a < 1000)
        return Print(x, Style::Fixed, 1);
    if (a < 100000)
        return Print(x, Style::Fixed, 0);
    return Print(x, Style::Scientific, 3);
}

std::string FormatYAxisLabel(double x) {
    const double a = std::fabs(x);
    if (a < static_cast<double>(1e-5f))
        return kZero;
    if (a < static_cast<double>(1e-4f))
        return Print(x, Style::Fixed, 6);
    if (a < static_cast<double>(0.001f))
        return Print(x, Style::Fixed, 5);
    if (a < static_cast<double>(0.01f))
        return Print(x, Style::Fixed, 4);
    if (a < static_cast<double>(0.1f))
        return Print(x, Style::Fixed, 3);
    if (a < 10)
        return Print(x, Style::Fixed, 2);
    if (a < 100)
        return Print(x, Style::Fixed, 1);
    if (a < 100000)
        return Print(x, Style::Fixed, 0);
    return "***";
}

std::string FormatReadout(double x) {
    const double a = std::fabs(x);
    if (a == 0.0)
        return kZero;
    if (a < 1e-4)
        return Print(x, Style::Scientific, 4);
    if (a < 0.001)
        return Print(x, Style::Fixed, 8);
    if (a < 0.01)
        return Print(x, Style::Fixed, 7);
    if (a < 0.1)
        return Print(x, Style::Fixed, 6);
    if (a < 1)
        return Print(x, Style::Fixed, 5);
    if (a < 10)
        return Print(x, Style::Fixed, 4);
    if (a < 100)
        return Print(x, Style::Fixed, 3);
    if (a < 1000)
        return Print(x, Style::Fixed, 2);
    if (a < 10000)
        return Print(x, Style::Fixed, 1);
    if (a < 1000000)
        return Print(x, Style::Fixed, 0);
    return Print(x, Style::Scientific, 4);
}

std::string FormatDecadeLabel(double x) {
    const double a = std::fabs(x);
    if (a == 0.0)
        return "0";
    if (a < 1e-12)
        return Print(x * 1e12, Style::Fixed, 3, "p");
    if (a < 1e-9)
        return Print(x * 1e12, Style::Fixed, 0, "p");
    if (a < 1e-6)
        return Print(x * 1e9, Style::Fixed, 3, "n");
    if (a < 0.001)
        return Print(x * 1e6, Style::Fixed, 0, "u");
    if (a < 1)
        return Print(x * 1e3, Style::Fixed, 0, "m");
    if (a < 1000)
        return Print(x, Style::Fixed, 0);
    if (a < 1e6)
        return Print(x * 1e-3, Style::Fixed, 0, "k");
    if (a < 1e9)
        return Print(x * 1e-6, Style::Fixed, 0, "M");
    return Print(x * 1e-9, Style::Fixed, 0, "G");
}

std::string FormatSiValue(double x) {
    const double a = std::fabs(x);
    if (a == 0.0)
        return kZero;
    if (a < 1e-9)
        return Print(x * 1e12, Style::Fixed, 1, "p");
    if (a < 1e-6)
        return Print(x * 1e9, Style::Fixed, 1, "n");
    if (a < 0.001)
        return Print(x * 1e6, Style::Fixed, 1, "u");
    if (a < 1)
        return Print(x * 1e3, Style::Fixed, 1, "m");
    if (a < 1000)
        return Print(x, Style::Fixed, 1);
    if (a < 1e6)
        return Print(x * 1e-3, Style::Fixed, 1, "k");
    if (a < 1e9)
        return Print(x * 1e-6, Style::Fixed, 1, "M");
    if (a < 1e12)
        return Print(x * 1e-9, Style::Fixed, 1, "G");
    if (a < 1e15)
        return Print(x * 1e-12, Style::Fixed, 1, "T");
    return Print(x * 1e-15, Style::Fixed, 2, "P");
}
