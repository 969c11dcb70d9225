#include "common/binaryvectors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "tests/common/readerfuzz.h"
#include "tests/common/testsupport.h"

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

TEST_F(BinaryVectors, DamagedRecordsAreRefusedAndTheCallersVectorKept) {
    // A 4-byte file whose count claims 8,388,608 doubles used to allocate 64 MB and leave that
    // many zeros in the caller's vector after returning false.
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"ShortCount", std::string("\x01\x00", 2)},
        {"NegativeCount", Int32(-1)},
        {"CountWithoutElements", Int32(8388608)},
        {"CountFarBeyondTheFile", Int32(0x7FFFFFFF) + Double(1)},
        {"FileEndsInsideTheElements", Int32(3) + Double(1) + Double(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> values = {5};
        EXPECT_FALSE(ReadDoubleVector(Read(c.bytes), values));
        EXPECT_EQ(values, (std::vector<double>{5}));
        std::vector<BinaryPoint> points(2);
        EXPECT_FALSE(ReadPointVector(Read(c.bytes), points));
        EXPECT_EQ(points.size(), 2u);
    }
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

// Reads the records of the fuzzed file in turn until one is refused, which must leave its
// destination as it was.
void ReadRecords(const readerfuzz::Bytes& bytes) {
    readerfuzz::InputFile file(bytes);
    const std::vector<double> keptValues = {42};
    std::vector<double> values = keptValues;
    if (!ReadDoubleVector(file.Get(), values)) {
        EXPECT_EQ(values, keptValues) << "a refused record leaves the caller's vector";
        return;
    }
    std::vector<BinaryPoint> points = {{4, 5, 6}};
    if (!ReadPointVector(file.Get(), points)) {
        ASSERT_EQ(points.size(), 1u) << "a refused record leaves the caller's vector";
        EXPECT_EQ(points[0].z, 6);
        return;
    }
    double fixed[4] = {-1, -1, -1, -1};
    if (!ReadDoubleArrayExact(file.Get(), 4, fixed)) {
        EXPECT_EQ(fixed[3], -1) << "a refused record leaves the caller's array";
        return;
    }
    std::string text = "kept";
    if (!ReadBinaryString(file.Get(), text)) {
        EXPECT_EQ(text, "kept") << "a refused record leaves the caller's text";
        return;
    }
    std::vector<std::int32_t> ints = {7};
    if (!ReadIntVector(file.Get(), ints)) {
        EXPECT_EQ(ints, (std::vector<std::int32_t>{7})) << "a refused record leaves the caller's vector";
        return;
    }
    std::vector<std::string> strings = {"kept"};
    if (!ReadStringVector(file.Get(), strings)) {
        EXPECT_EQ(strings, (std::vector<std::string>{"kept"}))
            << "a refused record leaves the caller's vector";
    }
}

TEST(BinaryVectorsFuzz, DamagedRecordsAreRefusedWithinBoundsAndKeepTheCallersData) {
    std::string good = Int32(3) + Double(1.5) + Double(-2) + Double(1e300);
    good += Int32(2) + Double(1) + Double(2) + Double(3) + Double(4) + Double(5) + Double(6);
    good += Int32(4) + Double(7) + Double(8) + Double(9) + Double(10) + Int32(6) + "Copper";
    good += Int32(2) + Int32(-2) + Int32(70000) + Int32(2) + Int32(2) + "AB" + Int32(0);
    readerfuzz::Run({.name = "binary vectors"}, readerfuzz::TextBytes(good), ReadRecords);
}

}  // namespace
