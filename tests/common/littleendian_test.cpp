#include "common/littleendian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace {

using Value = std::variant<std::int16_t, std::uint16_t, std::int32_t, std::uint32_t, std::int64_t,
                           std::uint64_t, double>;

struct Case {
    const char* name;
    Value value;
    /// The bytes as the file formats store them, lowest first (written out by hand).
    std::vector<std::uint8_t> bytes;
};

const Case kCases[] = {
    {"U16", std::uint16_t{0x1234}, {0x34, 0x12}},
    {"NegativeI16", std::int16_t{-2}, {0xFE, 0xFF}},
    {"U32", std::uint32_t{0x89ABCDEF}, {0xEF, 0xCD, 0xAB, 0x89}},
    {"LowestI32", std::numeric_limits<std::int32_t>::min(), {0x00, 0x00, 0x00, 0x80}},
    {"U64", std::uint64_t{0x0102030405060708}, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
    {"NegativeI64", std::int64_t{-256}, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"DoubleOne", 1.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
    {"DoubleMinusTwoAndAHalf", -2.5, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0}},
};

class LittleEndian : public ::testing::TestWithParam<Case> {};

TEST_P(LittleEndian, StoresTheFileBytesAndReadsThemBack) {
    const Case& c = GetParam();
    std::visit(
        [&](auto value) {
            using T = decltype(value);
            std::vector<std::uint8_t> appended = {0xAA};
            common::AppendLittleEndian(appended, value);
            EXPECT_EQ(std::vector<std::uint8_t>(appended.begin() + 1, appended.end()), c.bytes);

            std::string text;
            common::AppendLittleEndian(text, value);
            EXPECT_EQ(text, std::string(c.bytes.begin(), c.bytes.end()));

            std::vector<std::uint8_t> buffer(c.bytes.size() + 2, 0x55);
            ASSERT_TRUE(common::WriteLittleEndian(buffer, 1, value));
            EXPECT_EQ(buffer.front(), 0x55) << "the byte before is untouched";
            EXPECT_EQ(buffer.back(), 0x55) << "the byte after is untouched";
            EXPECT_EQ(common::ReadLittleEndian<T>(buffer, 1), value);
            EXPECT_EQ(common::ReadLittleEndian<T>(appended, 1), value);
        },
        c.value);
}

TEST_P(LittleEndian, RefusesValuesThatDoNotFitTheBuffer) {
    const Case& c = GetParam();
    std::visit(
        [&](auto value) {
            using T = decltype(value);
            const std::vector<std::uint8_t>& full = c.bytes;
            for (std::size_t size = 0; size < full.size(); ++size) {
                const std::vector<std::uint8_t> truncated(full.begin(),
                                                          full.begin() + static_cast<long>(size));
                EXPECT_FALSE(common::ReadLittleEndian<T>(truncated)) << size << " bytes";
            }
            EXPECT_FALSE(common::ReadLittleEndian<T>(full, 1)) << "one byte past the start";
            EXPECT_FALSE(common::ReadLittleEndian<T>(full, full.size() + 1)) << "offset past the end";
            EXPECT_FALSE(common::ReadLittleEndian<T>(full, std::numeric_limits<std::size_t>::max()))
                << "an offset whose sum with the size wraps";

            std::vector<std::uint8_t> buffer(full.size(), 0x55);
            EXPECT_FALSE(common::WriteLittleEndian(buffer, 1, value));
            EXPECT_FALSE(common::WriteLittleEndian(buffer, std::numeric_limits<std::size_t>::max(), value));
            EXPECT_EQ(buffer, std::vector<std::uint8_t>(full.size(), 0x55))
                << "a refused write changes nothing";
        },
        c.value);
}

INSTANTIATE_TEST_SUITE_P(Values, LittleEndian, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
