#include "common/numberformat.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <vector>

#include "common/ansitext.h"
#include "common/cformat.h"
#include "common/mathlib.h"
#include "common/programsettings.h"

using common::CFormat;

namespace {

struct DecimalsRow {
    double below;
    const char* plain;
    const char* fine;
    const char* fixed;
    const char* fixedFine;
};

// Formats by |x|: the first row whose limit |x| is below applies; the last row has no limit.
constexpr DecimalsRow kDecimals[] = {
    {1e-7, nullptr, "%.4e", "%.2f", "%.2f"},     {9.9e-6, "%.7f", "%.9f", "%.9f", "%.9f"},
    {9.99e-5, "%.7f", "%.8f", "%.9f", "%.9f"},   {0.0009999, "%.6f", "%.7f", "%.8f", "%.9f"},
    {0.0099999, "%.5f", "%.6f", "%.7f", "%.8f"}, {0.0999999, "%.4f", "%.5f", "%.6f", "%.7f"},
    {0.9999999, "%.3f", "%.4f", "%.5f", "%.6f"}, {9.9999999, "%.2f", "%.3f", "%.4f", "%.5f"},
    {99.999999, "%.1f", "%.2f", "%.3f", "%.4f"}, {999.99999, "%.1f", "%.1f", "%.2f", "%.3f"},
    {9999.9999, "%.1f", "%.1f", "%.1f", "%.2f"}, {1e9, "%.1f", "%.1f", "%.1f", "%.1f"},
    {INFINITY, "%.3e", "%.4e", "%.1f", "%.1f"},
};

const DecimalsRow& RowFor(double x) {
    const double a = std::fabs(x);
    for (const auto& row : kDecimals)
        if (a < row.below)
            return row;
    return kDecimals[std::size(kDecimals) - 1];
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string FormatWith(const char* format, double x) {
    return CFormat(format, x);
}
std::string FormatWith(const char* format, double x, const char* a, std::string_view b) {
    return CFormat(format, x, a, std::string(b).c_str());
}
#pragma GCC diagnostic pop

struct Prefixed {
    double value;
    const char* prefix;
};

/// The SI prefix for |x| below 1e15, nullopt-like (prefix null) from 1e15 on.
Prefixed ChoosePrefix(double x) {
    const double a = std::fabs(x);
    if (a == 0)
        return {x, ""};
    if (a < 1e-9)
        return {x * 1e12, "p"};
    if (a < 1e-6)
        return {x * 1e9, "n"};
    if (a < 1e-3)
        return {x * 1e6, "u"};
    if (a < 1)
        return {x * 1e3, "m"};
    if (a < 1000)
        return {x, ""};
    if (a < 1e6)
        return {x * 1e-3, "k"};
    if (a < 1e9)
        return {x * 1e-6, "M"};
    if (a < 1e12)
        return {x * 1e-9, "G"};
    if (a < 1e15)
        return {x * 1e-12, "T"};
    return {x, nullptr};
}

/// Picks one of three formats by the scaled magnitude: below 10, below 100, otherwise.
const char* BySize(double v, const char* small, const char* medium, const char* large) {
    const double a = std::fabs(v);
    return a < 10 ? small : (a < 100 ? medium : large);
}

}  // namespace

std::string FormatNumber(double x) {
    const auto& row = RowFor(x);
    return row.plain == nullptr ? "0" : FormatWith(row.plain, x);
}

std::string FormatNumberFine(double x) {
    if (x == 0)
        return "0";
    return FormatWith(RowFor(x).fine, x);
}

std::string FormatNumberFixed(double x) {
    return FormatWith(RowFor(x).fixed, x);
}

std::string FormatNumberFixedFine(double x) {
    return FormatWith(RowFor(x).fixedFine, x);
}

std::string FormatValueWithUnit(double x, std::string_view unit) {
    if (!unit.empty()) {
        double factor = 0;
        switch (unit.front()) {
            case 'G':
                factor = 1e9;
                break;
            case 'M':
                factor = 1e6;
                break;
            case 'T':
                factor = 1e12;
                break;
            case 'k':
                factor = 1e3;
                break;
            case 'm':
                factor = 1e-3;
                break;
            case 'n':
                factor = 1e-9;
                break;
            case 'p':
                factor = 1e-12;
                break;
            case 'u':
                factor = 1e-6;
                break;
            default:
                break;
        }
        if (factor != 0) {
            x *= factor;
            unit.remove_prefix(1);
        }
    }
    const Prefixed p = ChoosePrefix(x);
    if (p.prefix == nullptr || std::isnan(x))
        return "N/A";
    return common::TrimWhiteLeft(
        FormatWith(BySize(p.value, "%.3f %s%s", "%.2f %s%s", "%.1f %s%s"), p.value, p.prefix, unit));
}

std::string FormatComplexWithUnit(std::complex<double> z, std::string_view unit) {
    double magnitude = 0, angle = 0;
    ComplexToPolar(z, magnitude, angle);
    return FormatValueWithUnit(magnitude, unit) + CFormat(" (%.2fD)", angle);
}

namespace {
std::string FormatSI(double x, const char* small, const char* medium, const char* large) {
    const Prefixed p = ChoosePrefix(x);
    if (p.prefix == nullptr || std::isnan(x))
        return "N/A";
    return common::TrimWhiteLeft(FormatWith(BySize(p.value, small, medium, large), p.value, p.prefix, ""));
}
}  // namespace

std::string FormatSIValue(double x) {
    return FormatSI(x, "%.3f %s%s", "%.2f %s%s", "%.1f %s%s");
}

std::string FormatSIValueFine(double x) {
    return FormatSI(x, "%.5f %s%s", "%.4f %s%s", "%.3f %s%s");
}

std::string FormatLengthWithUnit(double x, std::string_view unit) {
    const std::string upper = common::AnsiToUpper(common::TrimWhite(unit));
    const double a = std::fabs(x);
    std::string name(unit);
    double value = x;
    if (upper.find("INCH") != std::string::npos) {
        if (a < 0.1)
            value = x * 1000, name = "mils";
        else if (a < 100) {
        } else if (a < 63347)
            value = x / 12, name = "feet";
        else
            value = x / 63346.45669, name = "miles";
    } else if (upper != "FEET" && upper != "FT") {
        const Prefixed p = ChoosePrefix(x);
        if (p.prefix == nullptr || std::isnan(x))
            return "N/A";
        value = p.value;
        name = std::string(p.prefix) + name;
    } else {
        if (a < 0.05)
            value = x * 12000, name = "mils";
        else if (a < 1)
            value = x * 12, name = "inches";
        else if (a < 5278.8714) {
        } else
            value = x / 5278.8714, name = "miles";
    }
    return common::TrimWhiteLeft(
        FormatWith(BySize(value, "%.3f %s%s", "%.2f %s%s", "%.1f %s%s"), value, "", name));
}

double LengthToDisplayUnits(int kind, double metres) {
    const bool english = g_EnglishUnits != 0;
    switch (kind) {
        case 0:
            return english ? metres / 0.0254 : metres * 100;
        case 1:
            return english ? metres / 0.3048 : metres;
        case 2:
            return english ? metres / 1609.344 : metres * 0.001;
        default:
            return metres;
    }
}

double LengthFromDisplayUnits(int kind, double value) {
    const bool english = g_EnglishUnits != 0;
    switch (kind) {
        case 0:
            return english ? value * 0.0254 : value / 100;
        case 1:
            return english ? value * 0.3048 : value;
        case 2:
            return english ? value * 1609.344 : value / 0.001;
        default:
            return value;
    }
}

std::string LengthUnitName(int kind, bool abbreviated) {
    static const char* const kShort[2][3] = {{"cm", "m", "km"}, {"in", "ft", "mi"}};
    static const char* const kLong[2][3] = {{"centimeters", "meters", "kilometers"},
                                            {"inches", "feet", "miles"}};
    if (kind < 0 || kind > 2)
        return {};
    const int english = g_EnglishUnits != 0 ? 1 : 0;
    return abbreviated ? kShort[english][kind] : kLong[english][kind];
}

const char* LengthMark() {
    return g_EnglishUnits != 0 ? "'" : " m";
}

namespace {
constexpr const char* kShortPrefixes[11] = {"f", "p", "n", "u", "m", "", "k", "M", "G", "T", "P"};
constexpr const char* kLongPrefixes[11] = {"femto", "pico", "nano", "micro", "milli", "",
                                           "kilo",  "Mega", "Giga", "Tera",  "Penta"};
}  // namespace

std::string FormatEngineering(double x, int* prefixIndex) {
    const double a = std::fabs(x);
    if (a > 1e20) {
        if (prefixIndex != nullptr)
            *prefixIndex = 5;
        return "infinite";
    }
    int e = 0;
    if (a > 1)
        e = static_cast<int>(std::log10(a) / 3);
    else if (a > 0)
        e = static_cast<int>((std::log10(a) - 2) / 3);
    e = std::clamp(e, -5, 5);
    if (prefixIndex != nullptr)
        *prefixIndex = e + 5;
    const double v = x / std::pow(10.0, 3 * e);
    const double m = std::fabs(v);
    const char* format = m >= 100 ? "%.2f" : (m >= 10 ? "%.3f" : (m >= 1 ? "%.4f" : "%.5f"));
    return FormatWith(format, v);
}

std::string FormatEngineeringShort(double x) {
    int index = 5;
    const std::string number = FormatEngineering(x, &index);
    return number + " " + kShortPrefixes[index];
}

std::string FormatEngineeringLong(double x) {
    int index = 5;
    const std::string number = FormatEngineering(x, &index);
    return number + "\t" + kLongPrefixes[index];
}

std::string FormatWidth9(double x) {
    struct Row {
        double below;
        double scale;
        const char* format;
    };
    static constexpr Row kRows[] = {
        {0.001, 1e3, "%9.5f m"}, {0.01, 1e3, "%9.4f m"},  {0.1, 1e3, "%9.3f m"},  {1, 1, "%9.5f "},
        {10, 1, "%9.4f "},       {100, 1, "%9.3f "},      {1000, 1, "%9.2f "},    {1e4, 1, "%9.1f "},
        {1e5, 1e-3, "%9.3f k"},  {1e6, 1e-3, "%9.2f k"},  {1e7, 1e-3, "%9.1f k"}, {1e8, 1e-6, "%9.3f M"},
        {1e9, 1e-6, "%9.2f M"},  {1e10, 1e-6, "%9.1f M"},
    };
    const double a = std::fabs(x);
    if (a < 1e-5)
        return common::TrimWhiteLeft("     0.00 ");
    for (const auto& row : kRows)
        if (a < row.below)
            return common::TrimWhiteLeft(FormatWith(row.format, x * row.scale));
    return common::TrimWhiteLeft(FormatWith("%9.3e ", x));
}

namespace {

/// Groups the integer digits by the locale's grouping rule (sizes from the right; the last size
/// repeats; CHAR_MAX or 0 stops grouping).
std::string GroupDigits(const std::string& digits, const char* grouping, const std::string& separator) {
    if (separator.empty() || grouping == nullptr || *grouping == '\0')
        return digits;
    std::vector<std::string> groups;
    std::size_t end = digits.size();
    const char* g = grouping;
    int size = static_cast<unsigned char>(*g);
    while (end > 0) {
        if (size <= 0 || size == CHAR_MAX || static_cast<std::size_t>(size) >= end) {
            groups.push_back(digits.substr(0, end));
            break;
        }
        groups.push_back(digits.substr(end - static_cast<std::size_t>(size), static_cast<std::size_t>(size)));
        end -= static_cast<std::size_t>(size);
        if (g[1] != '\0')
            size = static_cast<unsigned char>(*++g);
    }
    std::string out;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if (!out.empty())
            out += separator;
        out += *it;
    }
    return out;
}

}  // namespace

std::string FormatNumberLocale(const std::string& text, int digits) {
    // Split "-ddd.ddd" into sign, integer digits and fraction; anything else is left alone.
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    const std::size_t intStart = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    std::string integer = text.substr(intStart, i - intStart);
    std::string fraction;
    if (i < text.size() && text[i] == '.') {
        const std::size_t f = ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        fraction = text.substr(f, i - f);
    }
    if (i != text.size() || (integer.empty() && fraction.empty()))
        return text;
    if (digits >= 0)
        fraction.resize(static_cast<std::size_t>(digits), '0');
    if (integer.empty())
        integer = '0';

    const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    std::string point = ".", thousands, grouping;
    if (user != static_cast<locale_t>(nullptr)) {
        const locale_t previous = uselocale(user);
        const lconv* conv = localeconv();
        point = conv->decimal_point;
        thousands = conv->thousands_sep;
        grouping = conv->grouping;
        uselocale(previous);
        freelocale(user);
    }
    std::string out = negative ? "-" : "";
    out += GroupDigits(integer, grouping.c_str(), thousands);
    if (!fraction.empty())
        out += point + fraction;
    return out;
}

std::string FormatIntLocale(int n) {
    return FormatNumberLocale(CFormat("%d", n), -1);
}

std::string FormatDoubleLocale(double x, int decimals) {
    return FormatNumberLocale(CFormat("%.*f", decimals < 0 ? 0 : decimals, x), -1);
}

std::string FormatHexId48(std::uint32_t low, std::uint16_t high) {
    return CFormat("%02X:%02X:%02X:%02X:%02X:%02X", (high >> 8) & 0xFF, high & 0xFF, (low >> 24) & 0xFF,
                   (low >> 16) & 0xFF, (low >> 8) & 0xFF, low & 0xFF);
}

std::string FormatSixHexBytes(const std::uint8_t bytes[6]) {
    return CFormat("%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                   bytes[5]);
}
