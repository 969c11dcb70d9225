#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "numeric/arrayfiles.h"
#include "numeric/cspacmplx.h"
#include "numeric/cspatrix.h"
#include "tests/common/readerfuzz.h"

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
    {"EmptyRowHeadLeavesItsEntryUnreached", 16, -1, 0},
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

TEST(SpatrixDamagedFile, TrailingBytesAreRefused) {
    // A complex image read as a real one used to load, its second half of values ignored.
    CSpaCmplx complex;
    complex.SpatrixSetDimension(2);
    complex.SpatrixAddEntry(0, 0, {1.0, 2.0}, 0);
    complex.SpatrixAddEntry(1, 1, {3.0, -4.0}, 0);
    TempFile complexImage;
    ASSERT_EQ(complex.SpatrixSave(complexImage.f), 1);
    CSpatrix real;
    real.SpatrixSetDimension(5);
    EXPECT_EQ(real.SpatrixLoad(complexImage.f), 0);
    EXPECT_EQ(real.nDimension, 5);

    Bytes padded = DiagonalImage();
    padded.push_back(0);
    TempFile paddedImage(padded);
    EXPECT_EQ(real.SpatrixLoad(paddedImage.f), 0);

    TempFile realImage(DiagonalImage());
    EXPECT_EQ(complex.SpatrixLoad(realImage.f), 0) << "a real image is too short to be a complex one";
    EXPECT_EQ(complex.SpatrixGetEntry(1, 1, 0), std::complex<double>(3.0, -4.0));
}

// Whatever a loader accepts must be walkable: every entry in exactly one row list, which ends,
// stays inside the entries and inside the matrix; and a factorisation must not trip over it.
template <class Matrix>
void ExpectWalkable(Matrix& m) {
    int reached = 0;
    for (int r = 0; r < m.nDimension; ++r) {
        for (int e = m.pRowHead[r]; e >= 0; e = m.pRowNext[e]) {
            ASSERT_LT(e, m.nEntries);
            ASSERT_GE(m.pColIndex[e], 0);
            ASSERT_LT(m.pColIndex[e], m.nDimension);
            ASSERT_LE(++reached, m.nEntries);
        }
    }
    EXPECT_EQ(reached, m.nEntries) << "no entry is left out of the rows";
    m.SpatrixFactor();
}

template <class Matrix, class Value>
void FuzzSparseImage(const char* name, Value offDiagonal) {
    Matrix source;
    source.SpatrixSetDimension(6);
    for (int i = 0; i < 6; ++i) {
        source.SpatrixAddEntry(i, i, Value(2.0 + i), 0);
        source.SpatrixAddEntry(i, (i + 2) % 6, offDiagonal, 0);
    }
    TempFile original;
    ASSERT_EQ(source.SpatrixSave(original.f), 1);
    int accepted = 0;
    readerfuzz::Run({.name = name}, original.Contents(), [&](const readerfuzz::Bytes& bytes) {
        readerfuzz::InputFile file(bytes);
        Matrix m;
        if (!m.SpatrixLoad(file.Get()))
            return;
        ++accepted;
        ExpectWalkable(m);
    });
    EXPECT_GT(accepted, 1) << "value-only damage still loads";
}

TEST(SpatrixDamagedFile, MutatedImagesAreRefusedOrConsistent) {
    FuzzSparseImage<CSpatrix>("real sparse image", -1.0);
    FuzzSparseImage<CSpaCmplx>("complex sparse image", std::complex<double>(-1.0, 0.5));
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
    double* untouched = nullptr;
    EXPECT_EQ(ReadDoubleArray(truncated.f, untouched), 0) << "a block cut short is refused";
    EXPECT_EQ(untouched, nullptr) << "and leaves the caller's array";
}

TEST(ArrayFile, ACountBeyondTheFileAllocatesNothing) {
    // A 4-byte file whose count says 10,000,000 made the complex reader allocate 160 MB.
    for (std::int32_t count : {kMaxArrayFileCount, kMaxArrayFileCount + 1}) {
        Bytes countOnly;
        PutInt(countOnly, count);
        TempFile file(countOnly);
        std::complex<double>* values = nullptr;
        const std::size_t peak =
            readerfuzz::PeakHeap([&] { EXPECT_EQ(ReadComplexArray(file.f, values), 0) << count; });
        EXPECT_EQ(values, nullptr);
        EXPECT_LT(peak, 4096u) << count;
    }
}

TEST(ArrayFile, MutatedArraysAreRefusedWithinBounds) {
    TempFile good;
    const int ints[] = {7, -3, 5};
    const double doubles[] = {0.5, -1e300};
    const std::complex<double> complexes[] = {{1, 2}, {3, 4}};
    ASSERT_TRUE(WriteIntArray(good.f, ints, 3));
    ASSERT_TRUE(WriteDoubleArray(good.f, doubles, 2));
    ASSERT_TRUE(WriteComplexArray(good.f, complexes, 2));
    readerfuzz::Run({.name = "array files"}, good.Contents(), [](const readerfuzz::Bytes& bytes) {
        readerfuzz::InputFile file(bytes);
        std::unique_ptr<int[]> ownInts(new int[1]{42});
        int* readInts = ownInts.get();
        double* readDoubles = nullptr;
        std::complex<double>* readComplexes = nullptr;
        const int n = ReadIntArray(file.Get(), readInts);
        if (n == 0) {
            EXPECT_EQ(readInts, ownInts.get()) << "a refused array leaves the caller's pointer";
            return;
        }
        ownInts.release();
        ownInts.reset(readInts);
        const int d = ReadDoubleArray(file.Get(), readDoubles);
        std::unique_ptr<double[]> ownDoubles(readDoubles);
        EXPECT_EQ(d == 0, readDoubles == nullptr);
        const int c = ReadComplexArray(file.Get(), readComplexes);
        std::unique_ptr<std::complex<double>[]> ownComplexes(readComplexes);
        EXPECT_EQ(c == 0, readComplexes == nullptr);
        EXPECT_LE(static_cast<std::size_t>(n) * 4 + static_cast<std::size_t>(d) * 8 +
                      static_cast<std::size_t>(c) * 16,
                  bytes.size())
            << "no reader reports more elements than the file holds";
    });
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
