#include "common/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TokenCase {
    const char* name;
    std::string line;
    int max;
    std::vector<std::string> expected;  // entries 0..count-1
};

std::string Named(const ::testing::TestParamInfo<TokenCase>& info) {
    return info.param.name;
}

class TokenizeLineCases : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizeLineCases, SplitsAsTheFilesNeed) {
    const auto& c = GetParam();
    std::vector<std::string> tokens(10, "untouched");
    const int count = TokenizeLine(c.line, tokens.data(), c.max);
    ASSERT_EQ(count, static_cast<int>(c.expected.size()));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(tokens[i], c.expected[i]) << "token " << i;
    for (int i = count; i < 10; ++i)
        EXPECT_EQ(tokens[i], "untouched") << "entries past the count are left alone";
}

const TokenCase kTokenizeLine[] = {
    {"TabsCommasAndLineEnd", "  A\tB,,C\r\n", 8, {"A", "B", "C"}},
    {"StopsAtMax", "A B C D", 2, {"A", "B"}},
    {"HighByteSplitsLikeABlank", "caf\xE9s", 8, {"caf", "s"}},
    {"EveryHighByteIsASeparator", "\x80x\xFFy\xA0", 8, {"x", "y"}},
    {"NumbersSplitAtCommas", "1.5,2.5", 8, {"1.5", "2.5"}},
    {"EmptyLine", "", 8, {}},
    {"MaxZero", "A B", 0, {}},
    {"OnlySeparators", " ,\t, ", 8, {}},
    {"LastTokenAtEnd", "KEY value", 8, {"KEY", "value"}},
    {"EmbeddedNul", std::string("A\0B", 3), 8, {"A", "B"}},
};
INSTANTIATE_TEST_SUITE_P(Lines, TokenizeLineCases, ::testing::ValuesIn(kTokenizeLine), Named);

TEST(TokenizeLine, LeavesTheCallersLineUnchanged) {
    const std::string line = "A,B\tC";
    std::string tokens[4];
    TokenizeLine(line, tokens, 4);
    EXPECT_EQ(line, "A,B\tC");
}

class TokenizeQuotedLineCases : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizeQuotedLineCases, SplitsAndEmptiesTheRest) {
    const auto& c = GetParam();
    std::vector<std::string> tokens(8, "stale");
    const int count = TokenizeQuotedLine(c.line, tokens.data(), c.max);
    ASSERT_EQ(count, static_cast<int>(c.expected.size()));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(tokens[i], c.expected[i]) << "token " << i;
    for (int i = count; i < c.max; ++i)
        EXPECT_EQ(tokens[i], "") << "entries up to max are emptied";
}

const TokenCase kQuoted[] = {
    {"MixedQuotesAndEmptyPair", "A \"B C\",'D' \"\"", 8, {"A", "B C", "D", ""}},
    {"UnclosedQuoteRunsToTheEnd", "\"open quote", 8, {"open quote"}},
    {"QuoteEndsAToken", "\"ab\"cd", 8, {"ab", "cd"}},
    {"LeadingBlanksInQuotesStayTrailingGo", "\"  x  \" y", 8, {"  x", "y"}},
    {"QuoteInsidePlainTokenIsOrdinary", "it's fine", 8, {"it's", "fine"}},
    {"ReturnsAtMax", "a b c", 2, {"a", "b"}},
    {"HighBytesAreBlanks",
     "\"a\xE9"
     "b\"",
     8,
     {"a b"}},
};
INSTANTIATE_TEST_SUITE_P(Lines, TokenizeQuotedLineCases, ::testing::ValuesIn(kQuoted), Named);

class SplitCommaFieldsCases : public ::testing::TestWithParam<TokenCase> {};

TEST_P(SplitCommaFieldsCases, KeepsEmptyFields) {
    const auto& c = GetParam();
    std::vector<std::string> fields(10);
    const int count = SplitCommaFields(c.line, fields.data(), c.max);
    ASSERT_EQ(count, static_cast<int>(c.expected.size()));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(fields[i], c.expected[i]) << "field " << i;
}

const TokenCase kComma[] = {
    {"TrimsAndKeepsEmpties", "a, b ,,c,", 10, {"a", "b", "", "c", ""}},
    {"StopsAtMax", "a,b,c", 2, {"a", "b"}},
    {"EmptyLineIsOneEmptyField", "", 4, {""}},
    {"QuotesBecomeBlanks", "\"x, y\",z", 10, {"x", "y", "z"}},
    {"NoComma", " single ", 10, {"single"}},
};
INSTANTIATE_TEST_SUITE_P(Lines, SplitCommaFieldsCases, ::testing::ValuesIn(kComma), Named);

TEST(ParseNumberList, AcceptsNumbersAndRefusesWordsAndSignedZeros) {
    struct Case {
        const char* line;
        int result;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"1 2.5e3 0.0", 3, {1, 2500, 0}},
        {"0 00 0.000", 3, {0, 0, 0}},
        {"5kg -2,7", 3, {5, -2, 7}},
        {"1 -0 3", -1, {1}},
        {"1 x 3", -1, {1}},
        {"+0", -1, {}},
        {"0E0", -1, {}},
        {"N/A", -1, {}},
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        double values[8] = {};
        EXPECT_EQ(ParseNumberList(c.line, values, 8), c.result) << c.line;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(values[i], c.values[i]) << c.line << " value " << i;
    }
}

TEST(ParseNumberList, StoresTheRefusedTokensZeroAndNothingAfterIt) {
    double values[4] = {9, 9, 9, 9};
    EXPECT_EQ(ParseNumberList("1 x 3", values, 4), -1);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 0) << "the token is read (as 0) before it is refused";
    EXPECT_EQ(values[2], 9);
}

TEST(ParseNumberList, IgnoresTheUsersDecimalComma) {
    // Numbers in the files always use the point; a comma separates tokens.
    double values[4] = {};
    ASSERT_EQ(ParseNumberList("3.25", values, 4), 1);
    EXPECT_EQ(values[0], 3.25);
}

TEST(KeywordValue, RestAfterKeywordAndFirstWord) {
    EXPECT_EQ(GetRestAfterKeyword("TITLE   Main substation  "), "Main substation");
    EXPECT_EQ(GetRestAfterKeyword("END"), "");
    EXPECT_EQ(GetRestAfterKeyword("NAME\tvalue"), "") << "a tab is not a blank here";
    EXPECT_EQ(GetRestAfterKeyword(""), "");
    EXPECT_EQ(GetRestAfterFirstWord("NAME\tvalue "), "value") << "but it is here";
    EXPECT_EQ(GetRestAfterFirstWord("  word  "), "");
}

TEST(FindStringIndex, IsCaseSensitiveAndFindsTheFirst) {
    const std::vector<std::string> entries = {"ROD", "Rod", "Rod"};
    EXPECT_EQ(FindStringIndex(entries, "Rod"), 1);
    EXPECT_EQ(FindStringIndex(entries, "rod"), -1);
}

TEST(LibrarySplitters, BlankOrCommaUnderscoreAndCleanFields) {
    std::string f[6];
    EXPECT_EQ(SplitBlankOrCommaFields("a b ", f, 6), 3);
    EXPECT_EQ(f[0], "a");
    EXPECT_EQ(f[1], "b");
    EXPECT_EQ(f[2], "");
    EXPECT_EQ(SplitBlankOrCommaFields("a,,b", f, 6), 2);
    EXPECT_EQ(f[1], "b");

    EXPECT_EQ(SplitUnderscoreFields("PROBE_1Y_\"x\"", f, 6), 3);
    EXPECT_EQ(f[2], "\"x\"") << "no quote replacement";

    EXPECT_EQ(SplitCleanCommaFields("'Main Grid',,\"B\" ,x/y", f, 6), 4);
    EXPECT_EQ(f[0], "Main Grid");
    EXPECT_EQ(f[1], "");
    EXPECT_EQ(f[2], "B");
    EXPECT_EQ(f[3], "x");

    std::string field = " 'a' ";
    CleanQuotedField(field);
    EXPECT_EQ(field, "a");
    field = " '' x/y";
    CleanQuotedField(field);
    EXPECT_EQ(field, "'' x") << "quotes one byte apart enclose nothing; the slash cuts instead";
}

TEST(SplitTextLines, CountsLinesAndDropsControlAndHighBytes) {
    std::vector<std::string> lines;
    EXPECT_EQ(SplitTextLines("one\r\ntw\xE9o\n", lines), 2);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "one");
    EXPECT_EQ(lines[1], "two");
    std::vector<std::string> more;
    EXPECT_EQ(SplitTextLines("a\nb", more), 2);
}

TEST(ReadNameAndSixValues, NeedsEightTokensAndSkipsTheSixth) {
    NameAndSixValues record;
    EXPECT_TRUE(ReadNameAndSixValues("cu4/0 1 2 3 4 skip 5 6", record));
    EXPECT_EQ(record.name, "CU4/0");
    const double expected[6] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(record.values[i], expected[i]);
    EXPECT_FALSE(ReadNameAndSixValues("x 1 2 3 4 5 6", record));
    EXPECT_EQ(record.name, "CU4/0");
}

}  // namespace
