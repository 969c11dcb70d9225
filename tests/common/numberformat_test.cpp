#include "common/numberformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "common/appdefaults.h"
#include "testsupport.h"

namespace {

struct FormatCase {
    const char* name;
    std::function<std::string()> format;
    const char* expected;
};

std::string Named(const ::testing::TestParamInfo<FormatCase>& info) {
    return info.param.name;
}

const FormatCase kFormats[] = {
    {"Number_0_05", [] { return FormatNumber(0.05); }, "0.0500"},
    {"Number_12_5", [] { return FormatNumber(12.5); }, "12.5"},
    {"Number_2e9", [] { return FormatNumber(2e9); }, "2.000e+09"},
    {"Number_tiny_is_zero", [] { return FormatNumber(5e-8); }, "0"},
    {"Number_negative", [] { return FormatNumber(-0.5); }, "-0.500"},
    {"Number_just_below_limit", [] { return FormatNumber(0.99999989); }, "1.000"},
    {"Fine_zero", [] { return FormatNumberFine(0); }, "0"},
    {"Fine_tiny", [] { return FormatNumberFine(5e-8); }, "5.0000e-08"},
    {"Fine_half", [] { return FormatNumberFine(0.5); }, "0.5000"},
    {"Fine_large", [] { return FormatNumberFine(1e9); }, "1.0000e+09"},
    {"Fixed_123", [] { return FormatNumberFixed(123.456); }, "123.46"},
    {"Fixed_tiny", [] { return FormatNumberFixed(5e-8); }, "0.00"},
    {"Fixed_large_stays_fixed", [] { return FormatNumberFixed(2e9); }, "2000000000.0"},
    {"FixedFine_5", [] { return FormatNumberFixedFine(5); }, "5.00000"},
    {"Unit_kOhm_folds", [] { return FormatValueWithUnit(0.0047, "kOhm"); }, "4.700 Ohm"},
    {"Unit_47k", [] { return FormatValueWithUnit(47000, "Ohm"); }, "47.00 kOhm"},
    {"Unit_too_large", [] { return FormatValueWithUnit(2e15, "V"); }, "N/A"},
    {"Unit_infinite", [] { return FormatValueWithUnit(INFINITY, "V"); }, "N/A"},
    {"Unit_zero", [] { return FormatValueWithUnit(0, "A"); }, "0.000 A"},
    {"Unit_millivolt", [] { return FormatValueWithUnit(0.0123, "V"); }, "12.30 mV"},
    {"Unit_metres_read_as_milli", [] { return FormatValueWithUnit(1500, "m"); }, "1.500 "},
    {"Unit_empty_ends_with_blank", [] { return FormatValueWithUnit(5, ""); }, "5.000 "},
    {"Unit_pico", [] { return FormatValueWithUnit(-2.5e-10, "F"); }, "-250.0 pF"},
    {"Complex",
     [] {
         return FormatComplexWithUnit({0, 2}, "Ohm");
     },
     "2.000 Ohm (90.00D)"},
    {"SI_value", [] { return FormatSIValue(2.2e6); }, "2.200 M"},
    {"SI_value_fine", [] { return FormatSIValueFine(0.0471); }, "47.1000 m"},
    {"Length_mils", [] { return FormatLengthWithUnit(0.05, "inches"); }, "50.00 mils"},
    {"Length_feet_from_inches", [] { return FormatLengthWithUnit(120, "inches"); }, "10.00 feet"},
    {"Length_inches_kept", [] { return FormatLengthWithUnit(24, "Inches"); }, "24.00 Inches"},
    {"Length_inches_from_ft", [] { return FormatLengthWithUnit(0.5, "ft"); }, "6.000 inches"},
    {"Length_miles_from_ft", [] { return FormatLengthWithUnit(6000, "ft"); }, "1.137 miles"},
    {"Length_km", [] { return FormatLengthWithUnit(1500, "m"); }, "1.500 km"},
    {"Engineering_milli", [] { return FormatEngineeringShort(0.05); }, "50.000 m"},
    {"Engineering_infinite", [] { return FormatEngineeringShort(1e21); }, "infinite "},
    {"Engineering_long_kilo", [] { return FormatEngineeringLong(4700); }, "4.7000\tkilo"},
    {"Width9_milli", [] { return FormatWidth9(0.0005); }, "0.50000 m"},
    {"Width9_zero", [] { return FormatWidth9(0); }, "0.00 "},
    {"Width9_kilo", [] { return FormatWidth9(12345); }, "12.345 k"},
    {"HexId48", [] { return FormatHexId48(0x89ABCDEF, 0x0123); }, "01:23:89:AB:CD:EF"},
};

class NumberFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormats, PrintsAsReportsExpect) {
    EXPECT_EQ(GetParam().format(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, NumberFormats, ::testing::ValuesIn(kFormats), Named);

TEST(NumberFormatsUnderAGermanLocale, StillUseThePoint) {
    commontest::GermanLocale german;
    if (!german.Active())
        GTEST_SKIP() << "no German locale could be made";
    EXPECT_EQ(FormatNumber(12.5), "12.5");
    EXPECT_EQ(FormatValueWithUnit(47000, "Ohm"), "47.00 kOhm");
    EXPECT_EQ(FormatLengthWithUnit(1500, "m"), "1.500 km");
    EXPECT_EQ(FormatDoubleLocale(-1234567.891, 2), "-1.234.567,89")
        << "only the regional formats follow the user";
    EXPECT_EQ(FormatIntLocale(1234), "1.234");
}

TEST(DisplayLengths, ConvertBothWaysInBothUnitSystems) {
    const int saved = g_EnglishUnits;
    struct Case {
        int english;
        int kind;
        double metres;
        double display;
        const char* shortName;
        const char* longName;
    };
    const Case cases[] = {
        {1, 0, 0.0254, 1, "in", "inches"},  {1, 1, 0.3048, 1, "ft", "feet"},
        {1, 2, 1609.344, 1, "mi", "miles"}, {0, 0, 0.5, 50, "cm", "centimeters"},
        {0, 1, 7.5, 7.5, "m", "meters"},    {0, 2, 1609.344, 1.609344, "km", "kilometers"},
    };
    for (const auto& c : cases) {
        g_EnglishUnits = c.english;
        EXPECT_NEAR(LengthToDisplayUnits(c.kind, c.metres), c.display, 1e-12 * c.display) << c.longName;
        EXPECT_NEAR(LengthFromDisplayUnits(c.kind, c.display), c.metres, 1e-12 * c.metres) << c.longName;
        EXPECT_EQ(LengthUnitName(c.kind, true), c.shortName);
        EXPECT_EQ(LengthUnitName(c.kind, false), c.longName);
    }
    EXPECT_EQ(LengthToDisplayUnits(7, 3.0), 3.0);
    EXPECT_EQ(LengthUnitName(7, true), "");
    g_EnglishUnits = saved;
}

}  // namespace
