#include "common/pathnames.h"

#include <gtest/gtest.h>

#include <functional>

#include "testsupport.h"

namespace {

struct PathCase {
    const char* name;
    std::function<std::string(const std::string&)> cut;
    const char* path;
    const char* expected;
};

std::string Named(const ::testing::TestParamInfo<PathCase>& info) {
    return info.param.name;
}

const PathCase kPaths[] = {
    {"Extension_plain", GetFileExtension, "report.001", "001"},
    {"Extension_dot_file", GetFileExtension, ".profile", ""},
    {"Extension_none", GetFileExtension, "C:\\data", ""},
    {"Extension_point_in_folder", GetFileExtension, "C:\\cases\\site.v2\\data", "v2\\data"},
    {"RemoveExtension_point_in_folder", RemoveExtension, "C:\\cases\\site.v2\\data", "C:\\cases\\site"},
    {"RemoveExtension_unix", RemoveExtension, "/home/u/cases/site.DTG", "/home/u/cases/site"},
    {"Directory_backslash", GetDirectoryPart, "C:\\cases\\site.dt", "C:\\cases\\"},
    {"Directory_slash", GetDirectoryPart, "/data/cases/site.dt", "/data/cases/"},
    {"Directory_mixed", GetDirectoryPart, "datau/Sub\\site.dt", "datau/Sub\\"},
    {"Directory_none", GetDirectoryPart, "site.dt", "site.dt"},
    {"Directory_root_only", GetDirectoryPart, "/site.dt", "/site.dt"},
    {"FileName", GetFileNamePart, "C:\\cases\\site.dt", "site.dt"},
    {"FileName_slash", GetFileNamePart, "/data/site.dt", "site.dt"},
    {"Title_full", GetFileTitle, "C:\\cases\\site.dt", "site"},
    {"Title_no_extension", GetFileTitle, "C:\\cases\\site", "site"},
    {"Title_no_folder", GetFileTitle, "site.dt", "site"},
    {"Title_neither", GetFileTitle, "site", ""},
    {"Title_leading_separator_kept", GetFileTitle, "\\name.ext", "\\name"},
    {"Title_empty_when_point_lies_in_a_folder", GetFileTitle, "dir.x/sub/site", ""},
};

class PathCutting : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathCutting, CutsAtTheLastSeparatorOrPoint) {
    EXPECT_EQ(GetParam().cut(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathCutting, ::testing::ValuesIn(kPaths), Named);

TEST(CaseNames, ReportTheFirstCharacterOfTheSetNotOfTheName) {
    commontest::RecordedUser user;
    EXPECT_EQ(IsCaseNameValid("Main Sub"), 0);
    EXPECT_EQ(IsCaseNameValid("a:b.c"), 0);
    EXPECT_EQ(IsCaseNameValid("Site_09-b"), 1);
    EXPECT_EQ(IsCaseNameValid(""), 1);
    const auto messages = user->Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Inadmissible character in case name: (   )");
    EXPECT_EQ(messages[1].text, "Inadmissible character in case name: ( . )");
}

// A new case named "../esc/Süd Feld #2" used to be written outside the case folder (and failed
// there, losing the set-up): a name may not hold a folder or what file systems refuse in a name.
TEST(NewCaseNames, RefuseFoldersAndWhatFileSystemsRefuse) {
    const std::string tooLong(252, 'x');
    struct Case {
        const char* name;
        int valid;
        const char* message;  // the message's first line
    };
    const Case cases[] = {
        {"S\303\274d Feld #2", 1, ""},
        {"Site.v2", 1, ""},
        {"../esc/S\303\274d Feld #2", 0, "Inadmissible case name: ( .. )"},
        {"north/SITE1", 0, "Inadmissible character in case name: ( / )"},
        {"north\\SITE1", 0, "Inadmissible character in case name: ( \\ )"},
        {"a:b", 0, "Inadmissible character in case name: ( : )"},
        {"why?", 0, "Inadmissible character in case name: ( ? )"},
        {"tab\there", 0, "Inadmissible character in case name: ( code 9 )"},
        {tooLong.c_str(), 0, "Case name too long: 252 bytes, at most 251"},
    };
    for (const Case& c : cases) {
        commontest::RecordedUser user;
        EXPECT_EQ(IsNewCaseNameValid(c.name), c.valid) << c.name;
        const auto messages = user->Messages();
        if (c.valid) {
            EXPECT_TRUE(messages.empty()) << c.name;
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.name;
            EXPECT_EQ(messages[0].text.substr(0, messages[0].text.find('\r')), c.message);
        }
    }
}

TEST(DirectoryNames, TrimAppendASeparatorAndRefuseBadCharacters) {
    commontest::RecordedUser user;
    std::string windows = " D:\\Data ";
    EXPECT_EQ(IsDirectoryNameValid(windows), 1);
    EXPECT_EQ(windows, "D:\\Data/") << "the program's own separator is appended";
    std::string unix = "/home/user/kyr/datau";
    EXPECT_EQ(IsDirectoryNameValid(unix), 1) << "the slash is a folder separator here";
    EXPECT_EQ(unix, "/home/user/kyr/datau/");
    std::string blank = "   ";
    EXPECT_EQ(IsDirectoryNameValid(blank), 0);
    std::string spaced = "C:\\My Data";
    EXPECT_EQ(IsDirectoryNameValid(spaced), 0);
    const auto messages = user->Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Directory is not specified...");
    EXPECT_EQ(messages[1].text, "Inadmissible character in directory name: (   )");
}

TEST(IncrementTrailingNumber, CountsTheLastRunOfDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {"Case09b", "Case10b"},
        {"A99", "A100"},
        {"X007Y", "X008Y"},
        {"12-04", "12-05"},
        {"Test", "Test"},
        {"R99999999999", "R100000000000"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        std::string name = in;
        IncrementTrailingNumber(name);
        EXPECT_EQ(name, out) << in;
    }
}

TEST(NameFamily, MakesOneTokenNames) {
    struct Case {
        std::function<std::string(std::string&)> change;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {BlanksToDashes, " main grid 2 ", "MAIN-GRID-2"},
        {BlanksToDashes, "caf\xE9\tx", "CAF--X"},
        {BlanksToDashesKeepCase, " a b ", "a-b"},
        {BlanksToUnderscores, "probe 1\xB0", "probe_1_"},
        {PunctuationToUnderscores, " I(A),V+ ", "I_A__V_"},
        {BlanksToTildes, "a b", "a~b"},
        {TildesToBlanks, "a~b", "a b"},
        {DashesToTildesUpper, "a-b", "A~B"},
        {PointsToDashes, "1.5.x", "1-5-x"},
        {QuotesToBlanks, "\"q\"x", " q x"},
        {AngleBracketsToBlanks, "<a>b", " a b"},
        {RemoveDashes, " -a-b ", " ab "},
        {RemoveDashesAndStars, " -*a*- ", "a"},
        {KeepAlphanumerics, "a-1_B!", "a1B"},
        {RemoveBlanksAndControls, " a\tb\xE9", "ab"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(c.change(text), c.out) << c.in;
        EXPECT_EQ(text, c.out) << "changed in place: " << c.in;
    }
    std::string spaced = "  a b  ";
    EXPECT_EQ(HasBlankOrControl(spaced), 1);
    EXPECT_EQ(spaced, "a b");
    std::string plain = " ab ";
    EXPECT_EQ(HasBlankOrControl(plain), 0);
}

TEST(FreeDiskMegabytes, IsPositive) {
    EXPECT_GT(FreeDiskMegabytes(), 0.0);
}

}  // namespace
