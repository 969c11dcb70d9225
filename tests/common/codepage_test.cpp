#include "common/codepage.h"

#include <iconv.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <string>

namespace {

/// glibc's own converter, used as the independent reference; nullopt when it rejects the byte.
std::optional<std::string> IconvToUtf8(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* pin = in;
    char* pout = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &pin, &inLeft, &pout, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return std::nullopt;
    return std::string(out, pout);
}

TEST(Codepage, EveryByteMatchesTheSystemConverterAndRoundTrips) {
    int undefined = 0;
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = common::Cp1252ToUtf8(byte);
        const auto reference = IconvToUtf8(static_cast<unsigned char>(b));
        if (reference) {
            EXPECT_EQ(utf8, *reference) << "byte 0x" << std::hex << b;
            EXPECT_EQ(common::Utf8ToCp1252(utf8), byte) << "round trip of byte 0x" << std::hex << b;
        } else {
            ++undefined;
            EXPECT_EQ(utf8, "\xEF\xBF\xBD") << "undefined byte 0x" << std::hex << b << " becomes U+FFFD";
            EXPECT_EQ(common::Utf8ToCp1252(utf8), "?");
        }
    }
    EXPECT_EQ(undefined, 5) << "0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined";
    EXPECT_EQ(common::Cp1252ToUtf8(std::string(1, '\0')), std::string(1, '\0'));
}

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::string cp1252;
};

class Utf8ToCp1252 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToCp1252, Converts) {
    EXPECT_EQ(common::Utf8ToCp1252(GetParam().utf8), GetParam().cp1252);
}

const Utf8Case kUtf8Cases[] = {
    {"Ohm_sign_missing_in_code_page", "R = 5 \xE2\x84\xA6", "R = 5 ?"},
    {"Euro_and_degree", "\xE2\x82\xAC 45\xC2\xB0", "\x80 45\xB0"},
    {"Four_byte_emoji", "a\xF0\x9F\x98\x80z", "a?z"},
    {"Truncated_sequence", "x\xC3", "x?"},
    {"Stray_continuation", "\x80y", "?y"},
    {"Overlong_slash", "\xC0\xAF", "??"},
    {"Surrogate_half", "\xED\xA0\x80", "???"},
};
INSTANTIATE_TEST_SUITE_P(Cases, Utf8ToCp1252, ::testing::ValuesIn(kUtf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A message such as "Case Süd Feld #2 already exists" carries the case's name as the file system
// spells it (UTF-8) inside a text of the code page; the screen shows both right.
TEST(TextToUtf8, ReadsFileNamesInsideTextsOfTheCodePage) {
    EXPECT_EQ(common::TextToUtf8("Case S\303\274d already exists \xB0"),
              "Case S\303\274d already exists \xC2\xB0");
    EXPECT_EQ(common::TextToUtf8("Case S\374d"), "Case S\303\274d") << "a code-page letter alone";
    EXPECT_EQ(common::TextToUtf8("\xE2\x82\xAC and \x80"), "\xE2\x82\xAC and \xE2\x82\xAC");
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(common::TextToUtf8(byte), common::Cp1252ToUtf8(byte)) << "byte 0x" << std::hex << b;
    }
}

// File names are upper-cased for the case browsers: the bytes of UTF-8 names used to be upper-cased
// one by one as code-page letters, which left "ü" alone and broke three-byte characters such as
// the euro sign. The C library's Unicode mapping is the reference for every letter the code page
// has in both cases.
TEST(Utf8ToUpper, UpperCasesTheCodePagesLettersAndLeavesEveryOtherCharacterWhole) {
    const char* previous = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (int b = 1; b < 256; ++b) {
        const std::string utf8 = common::Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
        const char32_t cp = common::Cp1252ToCodePoint(static_cast<unsigned char>(b));
        const auto upper = static_cast<char32_t>(std::towupper(static_cast<wint_t>(cp)));
        // Letters whose capital the code page lacks (micro sign, sharp s) stay as they are.
        std::string wanted = utf8;
        for (int u = 1; u < 256; ++u)
            if (upper != cp && common::Cp1252ToCodePoint(static_cast<unsigned char>(u)) == upper)
                wanted = common::Cp1252ToUtf8(std::string(1, static_cast<char>(u)));
        EXPECT_EQ(common::Utf8ToUpper(utf8), wanted) << "byte 0x" << std::hex << b;
    }
    std::setlocale(LC_CTYPE, saved.c_str());

    struct Case {
        const char* text;
        const char* upper;
    };
    const Case cases[] = {
        {"S\303\274d Feld #2", "S\303\234D FELD #2"},  // Süd Feld #2
        {"\xE2\x82\xAC-case", "\xE2\x82\xAC-CASE"},    // the euro sign stays whole
        {"\xCF\x89mega", "\xCF\x89MEGA"},              // a Greek letter the code page lacks
        {"S\374d", "S\374D"},                          // a Latin-1 name on disk
        {"x\xC3", "X\xC3"},                            // a cut sequence
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::Utf8ToUpper(c.text), c.upper) << c.text;
}

}  // namespace
