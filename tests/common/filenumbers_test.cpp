// Numbers of the text files: taken as written whenever the text is a number in any decimal form,
// else the value the lenient reading always took, with the reason it is not the text's own.

#include "common/filenumbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using common::NumberFault;

struct RealCase {
    const char* text;
    double value;
    NumberFault fault;
};

TEST(FileNumbers, RealsAreTakenAsWrittenOrSayWhyNot) {
    const RealCase cases[] = {
        {"2.5", 2.5, NumberFault::None},         {" -1.25e-3\r", -1.25e-3, NumberFault::None},
        {"+.5", 0.5, NumberFault::None},         {"7.", 7.0, NumberFault::None},
        {"1e-400", 0.0, NumberFault::None},      {"8,50000", 8.0, NumberFault::Partial},
        {"3.5e1x", 35.0, NumberFault::Partial},  {"1e", 1.0, NumberFault::Partial},
        {"0x10", 0.0, NumberFault::Partial},     {"abc", 0.0, NumberFault::NotANumber},
        {"-", 0.0, NumberFault::NotANumber},     {"", 0.0, NumberFault::NotANumber},
        {"inf", 0.0, NumberFault::NotFinite},    {"-Infinity", 0.0, NumberFault::NotFinite},
        {"NaN", 0.0, NumberFault::NotFinite},    {"1e999", 0.0, NumberFault::NotFinite},
        {"-2e400", 0.0, NumberFault::NotFinite},
    };
    for (const RealCase& c : cases) {
        const auto read = common::ReadFileReal(c.text);
        EXPECT_EQ(read.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(read.fault, c.fault) << '"' << c.text << '"';
    }
}

struct IntCase {
    const char* text;
    int value;
    NumberFault fault;
};

TEST(FileNumbers, WholeNumbersInAnyDecimalForm) {
    const IntCase cases[] = {
        {"200", 200, NumberFault::None},
        {"2e2", 200, NumberFault::None},
        {"1e1", 10, NumberFault::None},
        {"3.0", 3, NumberFault::None},
        {"-2147483648", -2147483647 - 1, NumberFault::None},
        {"2147483647", 2147483647, NumberFault::None},
        {"0.5", 0, NumberFault::NotWhole},
        {"-2.7", -2, NumberFault::NotWhole},
        {"1e10", 2147483647, NumberFault::BeyondInt},
        {"9223372036854775808", 2147483647, NumberFault::BeyondInt},
        {"-3e9", -2147483647 - 1, NumberFault::BeyondInt},
        {"12abc", 12, NumberFault::Partial},
        {"nan", 0, NumberFault::NotFinite},
        {"x", 0, NumberFault::NotANumber},
    };
    for (const IntCase& c : cases) {
        const auto read = common::ReadFileInt(c.text);
        EXPECT_EQ(read.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(read.fault, c.fault) << '"' << c.text << '"';
    }
}

TEST(FileNumbers, ThePointIsTheDecimalSeparatorInEveryLocale) {
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const auto read = common::ReadFileReal("1.5");
    const auto comma = common::ReadFileReal("1,5");
    std::setlocale(LC_NUMERIC, "C");
    if (german == nullptr)
        GTEST_SKIP() << "no German locale on this machine";
    EXPECT_EQ(read.value, 1.5);
    EXPECT_EQ(read.fault, NumberFault::None);
    EXPECT_EQ(comma.fault, NumberFault::Partial);
}

TEST(FileNumbers, TheNoteNamesTheValueTheTextAndWhatWasTaken) {
    EXPECT_EQ(common::NumberFaultText("GND_LAYER value", "2.5", NumberFault::NotWhole, "2"),
              "GND_LAYER value \"2.5\" is not a whole number; 2 taken");
    EXPECT_EQ(common::NumberFaultText("x", "1e10", NumberFault::BeyondInt, "2147483647"),
              "x \"1e10\" lies beyond the whole numbers from -2147483648 to 2147483647; 2147483647 taken");
    EXPECT_EQ(common::NumberFaultText("x", "1", NumberFault::None, "1"), "");
}

}  // namespace
