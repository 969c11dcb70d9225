#include "common/binaryvectors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "testsupport.h"

namespace {

using commontest::ReadBytes;
using commontest::TempFolder;
using commontest::WriteBytes;

std::string Int32(std::int32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}
std::string Double(double v) {
    return std::string(reinterpret_cast<const char*>(&v), 8);
}

class BinaryVectors : public ::testing::Test {
protected:
    std::FILE* Read(const std::string& bytes) {
        if (m_file)
            std::fclose(m_file);
        WriteBytes(m_folder.File("in.bin"), bytes);
        m_file = std::fopen(m_folder.File("in.bin").c_str(), "rb");
        return m_file;
    }
    void TearDown() override {
        if (m_file)
            std::fclose(m_file);
    }
    TempFolder m_folder{"binvec"};
    std::FILE* m_file = nullptr;
};

TEST_F(BinaryVectors, WriteLittleEndianRecordsAndReadThemBack) {
    const std::string path = m_folder.File("out.bin");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(WriteDoubleVector(out, {}));
    ASSERT_TRUE(WriteDoubleVector(out, {1.5, -2}));
    ASSERT_TRUE(WritePointVector(out, {{1, 2, 3}}));
    const double fixed[3] = {7, 8, 9};
    ASSERT_TRUE(WriteFixedDoubleArray(out, 3, fixed));
    std::fclose(out);
    EXPECT_EQ(ReadBytes(path), Int32(0) + Int32(2) + Double(1.5) + Double(-2) + Int32(1) + Double(1) +
                                   Double(2) + Double(3) + Int32(3) + Double(7) + Double(8) + Double(9));

    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::vector<double> empty = {4}, values;
    std::vector<BinaryPoint> points;
    double again[3] = {};
    EXPECT_TRUE(ReadDoubleVector(in, empty));
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(ReadDoubleVector(in, values));
    EXPECT_EQ(values, (std::vector<double>{1.5, -2}));
    EXPECT_TRUE(ReadPointVector(in, points));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].z, 3);
    EXPECT_TRUE(ReadDoubleArrayExact(in, 3, again));
    EXPECT_EQ(again[2], 9);
    std::fclose(in);
}

TEST_F(BinaryVectors, ATruncatedVectorKeepsItsSizeWithZeros) {
    std::vector<double> values;
    EXPECT_FALSE(ReadDoubleVector(Read(Int32(3) + Double(1) + Double(2)), values));
    EXPECT_EQ(values, (std::vector<double>{1, 2, 0}));
}

TEST_F(BinaryVectors, DamagedCountsAreRefused) {
    std::vector<double> values = {5};
    EXPECT_FALSE(ReadDoubleVector(Read(Int32(-1)), values)) << "negative count";
    EXPECT_EQ(values, (std::vector<double>{5}));
    EXPECT_FALSE(ReadDoubleVector(Read("\x01\x00"), values)) << "short count";
    EXPECT_FALSE(ReadDoubleVector(Read(Int32(0x7FFFFFFF) + Double(1)), values))
        << "a count far beyond the file must not allocate 16 GB";
    EXPECT_EQ(values, (std::vector<double>{5}));
    std::vector<BinaryPoint> points;
    EXPECT_FALSE(ReadPointVector(Read(Int32(2) + Double(1) + Double(2) + Double(3)), points));
}

TEST_F(BinaryVectors, AnExactArrayRefusesAnotherCount) {
    double array[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(
        ReadDoubleArrayExact(Read(Int32(4) + Double(9) + Double(9) + Double(9) + Double(9)), 5, array));
    EXPECT_EQ(array[0], 1);
    EXPECT_EQ(array[4], 5);
}

TEST_F(BinaryVectors, CountedTextsRoundTripAndRefuseDamage) {
    const std::string path = m_folder.File("texts.bin");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(WriteBinaryString(out, "Copper"));
    ASSERT_TRUE(WriteBinaryString(out, ""));
    std::fclose(out);
    EXPECT_EQ(ReadBytes(path), Int32(6) + "Copper" + Int32(0));

    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::string first = "x", second = "y";
    EXPECT_TRUE(ReadBinaryString(in, first));
    EXPECT_TRUE(ReadBinaryString(in, second));
    EXPECT_EQ(first, "Copper");
    EXPECT_EQ(second, "");
    std::fclose(in);

    std::string kept = "kept";
    EXPECT_FALSE(ReadBinaryString(Read(Int32(-2) + "ab"), kept)) << "negative length";
    EXPECT_FALSE(ReadBinaryString(Read(Int32(5) + "abc"), kept)) << "short text";
    EXPECT_FALSE(ReadBinaryString(Read(Int32(0x7FFFFFFF) + "abc"), kept)) << "a length far beyond the file";
    EXPECT_EQ(kept, "kept");
}

TEST_F(BinaryVectors, IntAndStringVectorRecords) {
    const std::string path = m_folder.File("out.bin");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(WriteIntVector(out, {}));
    ASSERT_TRUE(WriteStringVector(out, {"AB", ""}));
    ASSERT_TRUE(WriteIntVector(out, {-2, 70000}));
    std::fclose(out);
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes, Int32(0) + Int32(2) + Int32(2) + "AB" + Int32(0) + Int32(2) + Int32(-2) + Int32(70000));
    std::vector<std::int32_t> ints = {9};
    std::vector<std::string> strings;
    std::FILE* in = Read(bytes);
    ASSERT_TRUE(ReadIntVector(in, ints));
    EXPECT_TRUE(ints.empty());
    ASSERT_TRUE(ReadStringVector(in, strings));
    EXPECT_EQ(strings, (std::vector<std::string>{"AB", ""}));
    ASSERT_TRUE(ReadIntVector(in, ints));
    EXPECT_EQ(ints, (std::vector<std::int32_t>{-2, 70000}));
}

TEST_F(BinaryVectors, DamagedIntAndStringRecordsChangeNothing) {
    const std::vector<std::string> kept = {"kept"};
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c :
         {Case{"NegativeCount", Int32(-1)}, Case{"CountBeyondTheFile", Int32(1 << 30) + Int32(0)},
          Case{"NegativeLength", Int32(1) + Int32(-5)},
          Case{"LengthBeyondTheFile", Int32(1) + Int32(99) + "ab"},
          Case{"CutInsideTheSecondString", Int32(2) + Int32(1) + "A" + Int32(3) + "B"}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> strings = kept;
        EXPECT_FALSE(ReadStringVector(Read(c.bytes), strings));
        EXPECT_EQ(strings, kept);
    }
    std::vector<std::int32_t> ints = {3};
    EXPECT_FALSE(ReadIntVector(Read(Int32(3) + Int32(1) + Int32(2)), ints));
    EXPECT_FALSE(ReadIntVector(Read("\x01"), ints));
    EXPECT_EQ(ints, (std::vector<std::int32_t>{3}));
}

}  // namespace
