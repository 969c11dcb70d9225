#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "numeric/arrayfiles.h"
#include "numeric/ccvector.h"
#include "numeric/cmatrix.h"
#include "numeric/cspacmplx.h"
#include "numeric/cspatrix.h"
#include "numeric/cvector.h"
#include "numeric/pixelbitmap.h"
#include "sparsetestsupport.h"
#include "testsupport.h"

namespace {

using namespace sparse_test;
using numeric_test::Recording;

void Fill(CSpatrix& m, const DenseSystem<double>& s) {
    m.SpatrixSetDimension(s.n);
    for (int i = 0; i < s.n; ++i)
        for (int j = 0; j < s.n; ++j)
            if (s.at(i, j) != 0.0)
                m.SpatrixAddEntry(i, j, s.at(i, j), 0);
}

std::vector<double> RandomVector(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v)
        x = u(random);
    return v;
}

CVector ToCVector(const std::vector<double>& v) {
    CVector c;
    c.Set(v);
    return c;
}

std::vector<double> FromCVector(const CVector& c) {
    return {c.entry, c.entry + c.nsize};
}

struct SolveCase {
    const char* name;
    int pivotMethod;
    int ordering;
    double diagonal;  // 0: zero diagonal, the factorisation must interchange columns
    int n = 24;
};

const SolveCase kSolveCases[] = {
    {"DiagonalFirstOrdered", 0, 1, 4.0},
    {"ScaledDiagonalPreference", 1, 1, 1.0},
    {"LargestMagnitude", 2, 1, 0.0},
    {"LargestMagnitudeInputOrder", 2, 0, 1.0},
    {"LargestScaled", 3, 1, 0.0},
    {"MinimumColumnCount", 4, 0, 3.0},
    {"ManyInterchangesAndFills", 2, 0, 0.0, 160},
};

class SpatrixSolves : public ::testing::TestWithParam<SolveCase> {};

TEST_P(SpatrixSolves, AgreeWithDenseLuOfTheSameSystem) {
    Recording ui;
    const SolveCase& c = GetParam();
    const unsigned seed =
        1000u + static_cast<unsigned>(c.pivotMethod) * 7u + static_cast<unsigned>(c.ordering);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int n = c.n;
    DenseSystem<double> s = RandomSparse(n, 3, c.diagonal, seed);
    CSpatrix m;
    m.iPivotMethod = c.pivotMethod;
    m.iOrderingMethod = c.ordering;
    Fill(m, s);
    ASSERT_EQ(m.SpatrixFactor(), 1) << "listed " << m.nListed;
    EXPECT_EQ(m.bLUPointersProcessed, 1);

    const std::vector<double> b = RandomVector(n, seed + 1);
    const std::vector<double> expected = DenseSolve(s, b);
    CVector x(n);
    ASSERT_EQ(m.SpatrixSolve(ToCVector(b), x), 1);
    EXPECT_LT(MaxDifference(FromCVector(x), expected), 1e-9) << "sparse LU against LAPACK dgesv";

    std::vector<double> xs(n);
    m.SpatrixSolve(b, xs);
    EXPECT_LT(MaxDifference(xs, expected), 1e-9);

    CVector xt(n);
    ASSERT_EQ(m.SpatrixSolveTranspose(ToCVector(b), xt), 1);
    EXPECT_LT(MaxDifference(FromCVector(xt), DenseSolve(s, b, true)), 1e-9) << "transposed system";

    // A sparse right-hand side: unit vector k gives column k of the inverse.
    const int k = 5;
    std::vector<double> unit(n, 0.0);
    unit[k] = 1.0;
    CVector xk(n);
    ASSERT_EQ(m.SpatrixSolveSparse({{k, 1.0}}, xk), 1);
    EXPECT_LT(MaxDifference(FromCVector(xk), DenseSolve(s, unit)), 1e-9);
    ASSERT_EQ(m.SpatrixSolveTransposeSparse({{k, 1.0}}, xk), 1);
    EXPECT_LT(MaxDifference(FromCVector(xk), DenseSolve(s, unit, true)), 1e-9);

    // Products in external numbering, whatever the ordering did inside.
    std::vector<double> y(n);
    m.SpatrixMultiply(expected, y);
    EXPECT_LT(MaxDifference(y, b), 1e-9);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_P(SpatrixSolves, RefactorsNewValuesOnTheSamePattern) {
    Recording ui;
    const SolveCase& c = GetParam();
    const unsigned seed = 2000u + static_cast<unsigned>(c.pivotMethod);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int n = c.n - 4;
    DenseSystem<double> s = RandomSparse(n, 3, c.diagonal, seed);
    CSpatrix m;
    m.iPivotMethod = c.pivotMethod;
    m.iOrderingMethod = c.ordering;
    Fill(m, s);
    ASSERT_EQ(m.SpatrixFactor(), 1);
    const int fills = m.nFactorEntries;
    // Same pattern, new values: scale every entry, add to the diagonal where one exists.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (s.at(i, j) != 0.0) {
                const double add = (i == j) ? 0.5 : 0.1 * s.at(i, j);
                s.at(i, j) += add;
                m.SpatrixAddEntry(i, j, add, 0);
            }
    EXPECT_EQ(m.bLUPointersProcessed, 1) << "adding to existing entries keeps the factor pattern";
    ASSERT_EQ(m.SpatrixFactor(), 1);
    EXPECT_EQ(m.nFactorEntries, fills) << "refactoring creates no new fills";
    const std::vector<double> b = RandomVector(n, seed + 3);
    CVector x(n);
    ASSERT_EQ(m.SpatrixSolve(ToCVector(b), x), 1);
    EXPECT_LT(MaxDifference(FromCVector(x), DenseSolve(s, b)), 1e-8);
}

INSTANTIATE_TEST_SUITE_P(PivotRules, SpatrixSolves, ::testing::ValuesIn(kSolveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Spatrix, FactorPatternIsTheFullEliminationClosure) {
    // Reference: dense boolean elimination in input order with diagonal pivots, row k merging the
    // U part of every earlier row c in its pattern. The factorisation prunes its fill search and
    // must still find exactly this pattern, row by row in column order.
    const unsigned seed = 4300;
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int n = 40;
    const DenseSystem<double> s = RandomSparse(n, 2, 8.0, seed);
    std::vector<std::vector<char>> pattern(n, std::vector<char>(n, 0));
    for (int k = 0; k < n; ++k) {
        for (int c = 0; c < n; ++c)
            pattern[k][c] = s.at(k, c) != 0.0;
        for (int c = 0; c < k; ++c)
            if (pattern[k][c])
                for (int f = c + 1; f < n; ++f)
                    if (pattern[c][f])
                        pattern[k][f] = 1;
    }
    CSpatrix m;
    m.iPivotMethod = 0;
    m.iOrderingMethod = 0;
    Fill(m, s);
    ASSERT_EQ(m.SpatrixFactor(), 1);
    EXPECT_EQ(m.nColumnSwaps, 0);
    for (int k = 0; k < n; ++k) {
        std::vector<int> expected;
        for (int c = 0; c < n; ++c)
            if (pattern[k][c])
                expected.push_back(c);
        std::vector<int> found;
        for (int e = m.pFRowHead[k]; e >= 0; e = m.pFRowNext[e])
            found.push_back(m.pFColIndex[e]);
        EXPECT_EQ(found, expected) << "row " << k;
    }
}

TEST(Spatrix, PartialRefactorFromTheMarkedNodes) {
    Recording ui;
    // Node 1 marked on insertion goes last; krow points at it and refactoring starts there.
    DenseSystem<double> s;
    s.n = 4;
    s.a = {4, 1, 0, 0, 1, 5, 1, 0, 0, 1, 6, 1, 0, 0, 1, 7};
    CSpatrix m;
    m.bPartialRefactor = 1;
    m.SpatrixSetDimension(4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (s.at(i, j) != 0.0)
                m.SpatrixAddEntry(i, j, s.at(i, j), (i == 1 && j == 1) ? 1 : 0);
    ASSERT_EQ(m.SpatrixFactor(), 1);
    EXPECT_EQ(m.krow, 3);
    EXPECT_EQ(m.pOrder[1], 3);
    m.SpatrixAddEntry(1, 1, 2.0, 0);
    s.at(1, 1) += 2.0;
    ASSERT_EQ(m.SpatrixFactor(), 1);
    const std::vector<double> b = {1, 2, 3, 4};
    CVector x(4);
    ASSERT_EQ(m.SpatrixSolve(ToCVector(b), x), 1);
    EXPECT_LT(MaxDifference(FromCVector(x), DenseSolve(s, b)), 1e-12);
}

TEST(Spatrix, RefactorThatMeetsAZeroPivotFallsBackToAFreshFactorisation) {
    // Refactoring reuses the pivot sequence; when new values make a reused pivot exactly zero it
    // used to divide by it and report success. It now says so and factors again with pivot search.
    Recording ui;
    CSpatrix m;
    m.iOrderingMethod = 0;
    m.SpatrixSetDimension(2);
    m.SpatrixAddEntry(0, 0, 2.0, 0);
    m.SpatrixAddEntry(0, 1, 1.0, 0);
    m.SpatrixAddEntry(1, 0, 1.0, 0);
    m.SpatrixAddEntry(1, 1, 3.0, 0);
    ASSERT_EQ(m.SpatrixFactor(), 1);
    m.SpatrixAddEntry(0, 0, -2.0, 0);  // a(0,0) becomes 0
    ASSERT_EQ(m.SpatrixFactor(), 1);
    ASSERT_EQ(ui.Messages(), std::vector<std::string>{"SpatrixFactorNpNf Failed"});
    CVector x(2);
    ASSERT_EQ(m.SpatrixSolve(ToCVector({1.0, 2.0}), x), 1);
    // [0 1; 1 3] x = [1 2] → x = (-1, 1)
    EXPECT_NEAR(x.entry[0], -1.0, 1e-14);
    EXPECT_NEAR(x.entry[1], 1.0, 1e-14);
}

TEST(Spatrix, SingularInputsFailWithTheirListedNodes) {
    Recording ui;
    CSpatrix emptyColumn;
    emptyColumn.iOrderingMethod = 0;
    emptyColumn.SpatrixSetDimension(3);
    emptyColumn.SpatrixAddEntry(0, 0, 1.0, 0);
    emptyColumn.SpatrixAddEntry(1, 0, 1.0, 0);
    emptyColumn.SpatrixAddEntry(2, 2, 1.0, 0);
    EXPECT_EQ(emptyColumn.SpatrixFactor(), 0);
    ASSERT_EQ(emptyColumn.nListed, 1);
    EXPECT_EQ(emptyColumn.pNodeFlags[0], 1);

    CSpatrix full;  // rule 4 finds no column with fewer than 3 entries in row 0
    full.iPivotMethod = 4;
    full.iOrderingMethod = 0;
    full.SpatrixSetDimension(3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            full.SpatrixAddEntry(i, j, 1.0 + i * 3 + j * j, 0);
    EXPECT_EQ(full.SpatrixFactor(), 0);
    ASSERT_EQ(full.nListed, 1);
    EXPECT_EQ(full.pNodeFlags[0], 0);
    EXPECT_TRUE(ui.Messages().empty()) << "factorisation failures are silent";
}

TEST(Spatrix, EntryInsertionKeepsRowsSortedAndRefusesOutsiders) {
    CSpatrix m;
    m.SpatrixSetDimension(4);
    EXPECT_EQ(m.SpatrixAddEntry(0, 3, 1.0, 0), 0);
    EXPECT_EQ(m.SpatrixAddEntry(0, 1, 1.0, 0), 1);
    EXPECT_EQ(m.SpatrixAddEntry(0, 2, 1.0, 0), 2);
    std::vector<int> columns;
    for (int e = m.pRowHead[0]; e >= 0; e = m.pRowNext[e])
        columns.push_back(m.pColIndex[e]);
    EXPECT_EQ(columns, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.SpatrixAddEntry(0, 2, 4.0, 0), 2) << "an existing position keeps its number";
    EXPECT_DOUBLE_EQ(m.SpatrixGetEntry(0, 2, 0), 5.0);
    EXPECT_EQ(m.SpatrixAddEntry(-1, 0, 1.0, 0), -1);
    EXPECT_EQ(m.SpatrixAddEntry(0, 4, 1.0, 0), -1);
    EXPECT_EQ(m.SpatrixSetEntry(4, 0, 1.0), 0);
    EXPECT_EQ(m.nEntries, 3);
    EXPECT_EQ(m.SpatrixGetFactorEntry(0, 0, 0), std::numeric_limits<double>::infinity());
}

TEST(Spatrix, CachedAdditionChecksTheRowAsWellAsTheColumn) {
    // The cache once matched on the column alone, so a number remembered for (0, 1) added the
    // value of (2, 1) into (0, 1).
    CSpatrix m;
    m.SpatrixSetDimension(3);
    int cache = -1;
    m.SpatrixAddEntryCached(cache, 0, 1, 1.0, 0);
    const int first = cache;
    m.SpatrixAddEntryCached(cache, 2, 1, 5.0, 0);
    EXPECT_NE(cache, first);
    EXPECT_DOUBLE_EQ(m.SpatrixGetEntry(0, 1, 0), 1.0);
    EXPECT_DOUBLE_EQ(m.SpatrixGetEntry(2, 1, 0), 5.0);
    m.SpatrixAddEntryCached(cache, 2, 1, 1.0, 0);
    EXPECT_DOUBLE_EQ(m.SpatrixGetEntry(2, 1, 0), 6.0);
}

TEST(Spatrix, TripletsSumDuplicatesAndRefillAnExistingPattern) {
    CSpatrix m;
    std::vector<SpatrixTriplet> t = {{1, 1, 2.0}, {0, 0, 1.0}, {0, 0, 1.0}};
    ASSERT_EQ(m.SpatrixSetFromTriplets(2, t), 1);
    EXPECT_EQ(m.nEntries, 3);
    EXPECT_DOUBLE_EQ(m.SpatrixGetEntry(0, 0, 0), 2.0);
    EXPECT_DOUBLE_EQ(m.SpatrixGetEntry(1, 1, 0), 2.0);
    EXPECT_DOUBLE_EQ(m.pValue[2], 0.0);

    std::vector<SpatrixTriplet> refill = {{1, 1, 3.0}, {0, 0, 4.0}};
    ASSERT_EQ(m.SpatrixAddTriplets(2, refill), 1);
    EXPECT_DOUBLE_EQ(m.SpatrixGetEntry(1, 1, 0), 3.0);
    std::vector<SpatrixTriplet> absent = {{0, 1, 1.0}};
    EXPECT_EQ(m.SpatrixAddTriplets(2, absent), 0);
    std::vector<SpatrixTriplet> outside = {{0, 2, 1.0}};
    EXPECT_EQ(m.SpatrixSetFromTriplets(2, outside), 0);
    EXPECT_EQ(m.nDimension, 2) << "a refused triplet list leaves the matrix as it was";
}

TEST(Spatrix, CheckCountsInvalidHugeAndZeroLines) {
    Recording ui;
    CSpatrix m;
    m.SpatrixSetDimension(3);
    m.SpatrixAddEntry(0, 0, 1.0, 0);
    m.SpatrixAddEntry(0, 1, std::nan(""), 0);
    m.SpatrixAddEntry(1, 1, 1.0, 0);
    m.SpatrixAddEntry(2, 2, 2e10, 0);
    EXPECT_EQ(m.SpatrixCheck(), 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0], "1 Invalid Entries\r\n1 Huge Entries\r\n1 Zero Rows\r\n1 Zero Columns");
}

TEST(SpaCmplx, SolvesAgreeWithDenseLuAndZeroPivotsAreRefused) {
    Recording ui;
    const unsigned seed = 3100;
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int n = 18;
    DenseSystem<Complex> s = RandomSparseComplex(n, 3, 2.0, seed);
    CSpaCmplx m;
    m.SpatrixSetDimension(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (s.at(i, j) != Complex{})
                m.SpatrixAddEntry(i, j, s.at(i, j), 0);
    EXPECT_EQ(m.SpatrixAddEntry(n + 2, 0, Complex(1, 1), 0), 1);
    ASSERT_EQ(m.SpatrixFactor(), 1);
    std::vector<Complex> b(n);
    for (int i = 0; i < n; ++i)
        b[i] = Complex(i, 1.0 - i);
    CCVector bb(n), x(n);
    bb.Set(b.data(), n);
    ASSERT_EQ(m.SpatrixSolve(bb, x), 1);
    EXPECT_LT(MaxDifference(std::vector<Complex>(x.entry, x.entry + n), DenseSolve(s, b)), 1e-9)
        << "complex sparse LU against LAPACK zgesv";

    // With rule 0 the all-ones 2 x 2 matrix leaves a zero pivot in row 1. The factorisation used
    // to invert it into not-a-number and report success; it now fails.
    CSpaCmplx ones;
    ones.iPivotMethod = 0;
    ones.SpatrixSetDimension(2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            ones.SpatrixAddEntry(i, j, Complex(1, 0), 0);
    EXPECT_EQ(ones.SpatrixFactor(), 0);
    EXPECT_EQ(ones.bLUPointersProcessed, 0);

    CSpaCmplx single;
    single.SpatrixSetDimension(1);
    single.SpatrixAddEntry(0, 0, Complex(0, 2), 0);
    ASSERT_EQ(single.SpatrixFactor(), 1);
    EXPECT_EQ(single.SpatrixGetFactorEntry(0, 0, 0), Complex(0, -0.5));
    EXPECT_EQ(ui.StatusTexts().front(), "Preparing to Factor...");
}

TEST(Spatrix, StopRequestEndsFactorisationAndSolvesSilently) {
    Recording ui;
    const DenseSystem<double> s = RandomSparse(12, 3, 4.0, 4100);
    CSpatrix m;
    Fill(m, s);
    g_bStopRequested = 1;
    EXPECT_EQ(m.SpatrixFactor(), 0);
    g_bStopRequested = 0;
    ASSERT_EQ(m.SpatrixFactor(), 1);
    CVector x(12);
    g_bStopRequested = 1;
    EXPECT_EQ(m.SpatrixSolve(ToCVector(std::vector<double>(12, 1.0)), x), 0);
    g_bStopRequested = 0;
    EXPECT_TRUE(ui.Messages().empty());

    // Columns and matrix right-hand sides in external numbering.
    std::vector<double> column(24, 9.0);
    ASSERT_EQ(m.SpatrixGetColVec(3, column, 0), 1);
    EXPECT_EQ(column.size(), 24u) << "a longer vector keeps its length";
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(column[i], s.at(i, 3));
    CMatrix rhs(12, 2);
    for (int i = 0; i < 12; ++i)
        rhs.entry[i][1] = 1.0 + i;
    ASSERT_EQ(m.SpatrixSolveMatrix(rhs), 1);
    std::vector<double> b(12);
    for (int i = 0; i < 12; ++i)
        b[i] = 1.0 + i;
    const std::vector<double> expected = DenseSolve(s, b);
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(rhs.entry[i][1], expected[i], 1e-10);
        EXPECT_EQ(rhs.entry[i][0], 0.0);
    }
}

TEST(SparsePattern, DrawsOnePixelPerEntryWithTheHighlightRow) {
    CSpatrix m;
    m.iOrderingMethod = 0;
    m.SpatrixSetDimension(4);
    m.SpatrixAddEntry(0, 0, 1.0, 0);
    m.SpatrixAddEntry(2, 1, 0.0, 0);
    std::vector<std::uint8_t> pixels(4 * 4 * 3);
    PixelBitmap bm{4, 4, 12, 24, pixels.data()};
    ASSERT_EQ(m.SpatrixDrawPattern(bm, 1.0, 0, 0, 0, 0, 0, 3), 1);
    const auto px = [&](int x, int y, int b) { return pixels[static_cast<std::size_t>(y) * 12 + x * 3 + b]; };
    EXPECT_EQ(px(0, 0, 0), 0);
    EXPECT_EQ(px(0, 0, 1), 127);
    EXPECT_EQ(px(0, 0, 2), 127);
    EXPECT_EQ(px(1, 2, 1), 63) << "an explicit zero is drawn at half intensity";
    EXPECT_EQ(px(3, 3, 0), 64);
    EXPECT_EQ(px(3, 3, 1), 64);
    EXPECT_EQ(px(3, 3, 2), 0);
    EXPECT_EQ(px(2, 1, 0), 0);
}

}  // namespace
