/*
 * Pins the text that plot axes, readouts and decade marks show for a number. Each row of kCases
 * names a formatter, a value and the exact string expected, and one parameterised test runs them
 * all. The number of decimals, the switch to scientific notation and the prefix letter all depend
 * on the magnitude of the value. A separate test repeats two formats under another numeric locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "forms/formnumberformat.h"

namespace {

struct FormatCase {
    const char* name;
    // The formatters share this signature, so one table can cover them all.
    std::string (*format)(double);
    // Some values are chosen for their binary form. The double 0.1 is slightly less than the
    // single-precision 0.1f, so it falls below a threshold kept in single precision and takes the
    // band beneath it. NaN fails every comparison and so ends in the last row.
    double value;
    const char* expected;
};

// The worked examples of the formats, plus the rows next to each threshold that a wrong comparison
// (<= for <, or a double constant for a single-precision one) would move.
const FormatCase kCases[] = {
    {"XZero", FormatXAxisLabel, 0.0, "0.00"},
    {"XThreeDecimals", FormatXAxisLabel, 2.5, "2.500"},
    {"XNegativeOneDecimal", FormatXAxisLabel, -150.0, "-150.0"},
    {"XLargeScientific", FormatXAxisLabel, 250000.0, "2.500e+05"},
    {"XTinyScientific", FormatXAxisLabel, 5e-5, "5.000e-05"},
    {"XAtHundredThousand", FormatXAxisLabel, 100000.0, "1.000e+05"},
    {"XBelowHundredThousand", FormatXAxisLabel, 99999.0, "99999"},
    {"YTenthTakesThreeDecimals", FormatYAxisLabel, 0.1, "0.100"},
    {"YMicroIsZero", FormatYAxisLabel, 0.000001, "0.00"},
    {"YOverflowStars", FormatYAxisLabel, 123456.0, "***"},
    {"YTwoDecimals", FormatYAxisLabel, 2.5, "2.50"},
    {"YNoDecimals", FormatYAxisLabel, -1500.0, "-1500"},
    {"YBelowSingleThousandth", FormatYAxisLabel, 0.001, "0.00100"},
    {"ReadoutScientific", FormatReadout, 0.00005, "5.0000e-05"},
    {"ReadoutZero", FormatReadout, 0.0, "0.00"},
    {"ReadoutFourDecimals", FormatReadout, 3.14159265, "3.1416"},
    {"ReadoutMillion", FormatReadout, 1234567.0, "1.2346e+06"},
    {"DecadeNano", FormatDecadeLabel, 1e-9, "1.000n"},
    {"DecadePico", FormatDecadeLabel, 1e-10, "100p"},
    {"DecadeKilo", FormatDecadeLabel, 1000.0, "1k"},
    {"DecadeGiga", FormatDecadeLabel, 1e9, "1G"},
    {"DecadeZero", FormatDecadeLabel, 0.0, "0"},
    {"DecadeMilli", FormatDecadeLabel, 0.01, "10m"},
    {"DecadeMicro", FormatDecadeLabel, 1e-4, "100u"},
    {"SiKilo", FormatSiValue, 4700.0, "4.7k"},
    {"SiPeta", FormatSiValue, 2e15, "2.00P"},
    {"SiZero", FormatSiValue, 0.0, "0.00"},
    {"XNaNTakesLastRow", FormatXAxisLabel, NAN, "nan"},
    {"YNaNTakesLastRow", FormatYAxisLabel, NAN, "***"},
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class FormNumberFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormNumberFormat, PrintsByMagnitude) {
    const auto& c = GetParam();
    EXPECT_EQ(c.format(c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, FormNumberFormat, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormNumberFormatLocale, KeepsThePointUnderADecimalCommaLocale) {
    // A user's locale with a decimal comma must not reach the plot labels.
    const char* chosen = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"}) {
        // setlocale returns null for a locale that is not installed, so the names are tried until
        // one is accepted.
        if ((chosen = std::setlocale(LC_NUMERIC, name)) != nullptr)
            break;
    }
    EXPECT_EQ(FormatReadout(2.5), "2.5000");
    EXPECT_EQ(FormatDecadeLabel(1e-9), "1.000n");
    // The locale belongs to the whole process and would otherwise stay in force for later tests.
    // The checks above are EXPECT, not ASSERT, so a failure still gets here.
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
