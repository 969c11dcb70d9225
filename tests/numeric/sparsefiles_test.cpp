#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "numeric/arrayfiles.h"
#include "numeric/cspacmplx.h"
#include "numeric/cspatrix.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutInt(Bytes& b, std::int32_t v) {
    for (int k = 0; k < 4; ++k)
        b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
}

void PutDouble(Bytes& b, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    for (int k = 0; k < 8; ++k)
        b.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
}

/// A temporary binary file holding `bytes`, rewound for reading.
struct TempFile {
    explicit TempFile(const Bytes& bytes = {}) : f(std::tmpfile()) {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
    }
    ~TempFile() { std::fclose(f); }
    Bytes Contents() {
        std::fflush(f);
        std::rewind(f);
        Bytes b;
        int c;
        while ((c = std::fgetc(f)) != EOF)
            b.push_back(static_cast<std::uint8_t>(c));
        std::rewind(f);
        return b;
    }
    std::FILE* f;
};

/// The file image of the unordered 2 x 2 matrix with (0, 0) = 1 and (1, 1) = 2, written out by hand.
Bytes DiagonalImage() {
    Bytes b;
    PutInt(b, 2);  // n
    PutInt(b, 2);  // entries
    PutInt(b, 2);
    PutInt(b, 0);
    PutInt(b, 1);  // row heads
    PutInt(b, 2);
    PutInt(b, -1);
    PutInt(b, -1);  // next in row
    PutInt(b, 2);
    PutInt(b, 0);
    PutInt(b, 1);  // columns
    PutInt(b, 2);
    PutDouble(b, 1.0);
    PutDouble(b, 2.0);  // values
    return b;
}

TEST(SpatrixFile, WritesTheDocumentedByteImageAndReadsItBack) {
    CSpatrix m;
    m.SpatrixSetDimension(2);
    m.SpatrixAddEntry(0, 0, 1.0, 0);
    m.SpatrixAddEntry(1, 1, 2.0, 0);
    TempFile file;
    ASSERT_EQ(m.SpatrixSave(file.f), 1);
    const Bytes written = file.Contents();
    EXPECT_EQ(written.size(), 64u);
    EXPECT_EQ(written, DiagonalImage());

    CSpatrix loaded;
    ASSERT_EQ(loaded.SpatrixLoad(file.f), 1);
    EXPECT_EQ(loaded.nDimension, 2);
    EXPECT_EQ(loaded.nEntries, 2);
    EXPECT_DOUBLE_EQ(loaded.SpatrixGetEntry(1, 1, 0), 2.0);
    EXPECT_DOUBLE_EQ(loaded.SpatrixGetEntry(0, 1, 0), 0.0);
}

TEST(SpatrixFile, MatrixWithoutEntriesRoundTrips) {
    // A count of 0 used to be refused by the array reader, so an empty matrix saved fine and never loaded.
    CSpatrix m;
    m.SpatrixSetDimension(3);
    TempFile file;
    ASSERT_EQ(m.SpatrixSave(file.f), 1);
    EXPECT_EQ(file.Contents().size(), 8u + 4 + 12 + 4 + 4 + 4);
    CSpatrix loaded;
    ASSERT_EQ(loaded.SpatrixLoad(file.f), 1);
    EXPECT_EQ(loaded.nDimension, 3);
    EXPECT_EQ(loaded.nEntries, 0);
}

TEST(SpaCmplxFile, ValuesAreRealThenImaginaryAndRoundTrip) {
    CSpaCmplx m;
    m.SpatrixSetDimension(1);
    m.SpatrixAddEntry(0, 0, {1.5, -2.0}, 0);
    TempFile file;
    ASSERT_EQ(m.SpatrixSave(file.f), 1);
    Bytes expected;
    for (int v : {1, 1, 1, 0, 1, -1, 1, 0, 1})
        PutInt(expected, v);
    PutDouble(expected, 1.5);
    PutDouble(expected, -2.0);
    EXPECT_EQ(file.Contents(), expected);
    CSpaCmplx loaded;
    ASSERT_EQ(loaded.SpatrixLoad(file.f), 1);
    EXPECT_EQ(loaded.SpatrixGetEntry(0, 0, 0), std::complex<double>(1.5, -2.0));
}

struct Damage {
    const char* name;
    std::size_t offset;  // byte to overwrite with `value` as int32; npos: cut the file at `cut`
    std::int32_t value;
    std::size_t cut;
};

constexpr std::size_t kCut = static_cast<std::size_t>(-1);

const Damage kDamages[] = {
    {"ZeroOrder", 0, 0, 0},
    {"OrderAboveLimit", 0, 10000001, 0},
    {"NegativeEntryCount", 4, -1, 0},
    {"HeadCountDisagrees", 8, 3, 0},
    {"RowHeadBeyondEntries", 12, 2, 0},
    {"RowHeadNegative", 16, -7, 0},
    {"LinkBeyondEntries", 24, 5, 0},
    {"LinkIntoACycle", 24, 0, 0},
    {"LinkSharedWithAnotherRow", 28, 0, 0},
    {"ColumnOutsideMatrix", 40, 2, 0},
    {"ColumnNegative", 36, -1, 0},
    {"ValueCountShort", 44, 1, 0},
    {"CutInsideValues", kCut, 0, 56},
    {"CutInsideHeads", kCut, 0, 14},
    {"CutBeforeEntryCount", kCut, 0, 6},
};

class SpatrixDamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(SpatrixDamagedFile, IsRefusedAndTheMatrixKept) {
    const Damage& d = GetParam();
    Bytes image = DiagonalImage();
    if (d.offset == kCut) {
        image.resize(d.cut);
    } else {
        for (int k = 0; k < 4; ++k)
            image[d.offset + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(d.value) >> (8 * k));
    }
    CSpatrix m;
    m.SpatrixSetDimension(5);
    m.SpatrixAddEntry(4, 3, 7.0, 0);
    TempFile file(image);
    EXPECT_EQ(m.SpatrixLoad(file.f), 0);
    EXPECT_EQ(m.nDimension, 5) << "a refused file leaves the matrix as it was";
    EXPECT_DOUBLE_EQ(m.SpatrixGetEntry(4, 3, 0), 7.0);
}

INSTANTIATE_TEST_SUITE_P(Images, SpatrixDamagedFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpatrixDamagedFile, RandomCorruptionNeverYieldsAnInconsistentMatrix) {
    // Fuzz: flip random bytes of a valid image of a 6 x 6 matrix. Whatever the loader accepts must
    // be walkable: every row list ends, stays inside the entries and inside the matrix.
    CSpatrix source;
    source.SpatrixSetDimension(6);
    for (int i = 0; i < 6; ++i) {
        source.SpatrixAddEntry(i, i, 2.0 + i, 0);
        source.SpatrixAddEntry(i, (i + 2) % 6, -1.0, 0);
    }
    TempFile original;
    ASSERT_EQ(source.SpatrixSave(original.f), 1);
    const Bytes image = original.Contents();
    const unsigned seed = 4242;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        Bytes damaged = image;
        const int flips = 1 + static_cast<int>(random() % 3);
        for (int f = 0; f < flips; ++f)
            damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
        if (random() % 5 == 0)
            damaged.resize(random() % damaged.size());
        TempFile file(damaged);
        CSpatrix m;
        if (!m.SpatrixLoad(file.f))
            continue;
        ++accepted;
        for (int r = 0; r < m.nDimension; ++r) {
            int steps = 0;
            for (int e = m.pRowHead[r]; e >= 0; e = m.pRowNext[e]) {
                ASSERT_LT(e, m.nEntries);
                ASSERT_GE(m.pColIndex[e], 0);
                ASSERT_LT(m.pColIndex[e], m.nDimension);
                ASSERT_LE(++steps, m.nEntries);
            }
        }
        m.SpatrixFactor();  // must not crash on whatever was accepted
    }
    EXPECT_GT(accepted, 0) << "value-only damage still loads";
}

TEST(ArrayFile, CountedArraysRoundTripAndShortFilesAreReported) {
    TempFile file;
    const int ints[] = {7, -3, 2147483647};
    const double doubles[] = {0.5, -1e300};
    ASSERT_TRUE(WriteIntArray(file.f, ints, 3));
    ASSERT_TRUE(WriteDoubleArray(file.f, doubles, 2));
    ASSERT_TRUE(WriteIntArray(file.f, ints, 0));
    std::rewind(file.f);
    int* readInts = nullptr;
    double* readDoubles = nullptr;
    ASSERT_EQ(ReadIntArray(file.f, readInts), 3);
    EXPECT_EQ(readInts[2], 2147483647);
    ASSERT_EQ(ReadDoubleArray(file.f, readDoubles), 2);
    EXPECT_EQ(readDoubles[1], -1e300);
    int* kept = readInts;
    EXPECT_EQ(ReadIntArray(file.f, readInts), 0) << "a count of 0 reads as failure";
    EXPECT_EQ(readInts, kept) << "and leaves the caller's array";
    delete[] readInts;
    delete[] readDoubles;

    Bytes shortBlock;
    PutInt(shortBlock, 3);
    PutDouble(shortBlock, 1.0);
    PutDouble(shortBlock, 2.0);
    shortBlock.push_back(0);
    TempFile truncated(shortBlock);
    double* partial = nullptr;
    EXPECT_EQ(ReadDoubleArray(truncated.f, partial), 2);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial[2], 0.0) << "the unread tail is zero, never garbage";
    delete[] partial;

    Bytes tooMany;
    PutInt(tooMany, kMaxArrayFileCount + 1);
    TempFile huge(tooMany);
    std::complex<double>* none = nullptr;
    EXPECT_EQ(ReadComplexArray(huge.f, none), 0);
    EXPECT_EQ(none, nullptr);
}

struct SortCase {
    const char* name;
    std::vector<int> keys;
    std::vector<int> partners;
    std::vector<int> sortedKeys;
    std::vector<int> sortedPartners;
};

TEST(IntegerSorts, HeapsortTieRuleFixesThePartnersOrder) {
    const SortCase cases[] = {
        {"TwoEqualKeys", {2, 1, 2}, {10, 11, 12}, {1, 2, 2}, {11, 12, 10}},
        {"ThreeAndTwoEqual", {5, 3, 5, 3, 5}, {0, 1, 2, 3, 4}, {3, 3, 5, 5, 5}, {3, 1, 4, 2, 0}},
        {"Single", {4}, {9}, {4}, {9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto keys = c.keys;
        auto partners = c.partners;
        SortIntPairs(keys.data(), partners.data(), static_cast<int>(keys.size()));
        EXPECT_EQ(keys, c.sortedKeys);
        EXPECT_EQ(partners, c.sortedPartners);
    }
    int three[] = {3, 1, 2};
    SortInts(three, 3);
    EXPECT_EQ(std::vector<int>(three, three + 3), (std::vector<int>{1, 2, 3}));
}

}  // namespace
