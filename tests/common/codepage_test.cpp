#include "common/codepage.h"

#include <iconv.h>

#include <gtest/gtest.h>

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

}  // namespace
