#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "numeric/cmatrix.h"
#include "numeric/crowlinkedmatrix.h"
#include "numeric/csparsemat.h"
#include "numeric/cvector.h"
#include "numeric/pixelbitmap.h"
#include "sparsetestsupport.h"
#include "testsupport.h"

namespace {

using namespace sparse_test;
using numeric_test::Recording;

void Fill(CSparseMat& m, const DenseSystem<double>& s) {
    m.SparseMatSetDimension(s.n);
    for (int i = 0; i < s.n; ++i)
        for (int j = 0; j < s.n; ++j)
            if (s.at(i, j) != 0.0 || i == j)
                m.SparseMatAddEntry(i, j, s.at(i, j));
}

TEST(SparseMat, NumericFactorisationAgreesWithDenseLu) {
    Recording ui;
    const unsigned seed = 5100;
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int n = 30;
    const DenseSystem<double> s = RandomSparse(n, 3, 6.0, seed);
    CSparseMat m;
    Fill(m, s);
    ASSERT_EQ(m.UpdateFromRowiseFirstNext(), 1);
    ASSERT_EQ(m.SparseMatSymbolicFactor("Symbolic"), 1);
    ASSERT_EQ(m.SparseMatNumericFactor("Numeric"), 1);
    EXPECT_TRUE(m.vFixedPivots.empty());
    std::vector<double> b(n), x(n);
    for (int i = 0; i < n; ++i)
        b[i] = 1.0 + i % 4;
    m.SparseMatSolve(x, b);
    EXPECT_LT(MaxDifference(x, DenseSolve(s, b)), 1e-10) << "against LAPACK dgesv";
    std::vector<double> y(n);
    m.SparseMatMultiply(x, y);
    EXPECT_LT(MaxDifference(y, b), 1e-10);

    // A right-hand side given as a row-linked matrix, solved column by column.
    CRowLinkedMatrix rhs;
    rhs.Init(n, 2);
    for (int i = 0; i < n; ++i)
        rhs.AddEntry(i, 0, b[i]);
    rhs.AddEntry(3, 1, 1.0);
    CMatrix solutions;
    ASSERT_EQ(m.SparseMatSolve(solutions, rhs), 1);
    std::vector<double> unit(n, 0.0);
    unit[3] = 1.0;
    const std::vector<double> column3 = DenseSolve(s, unit);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(solutions.entry[i][0], x[i], 1e-12);
        EXPECT_NEAR(solutions.entry[i][1], column3[i], 1e-10);
    }
}

TEST(SparseMat, SymbolicPatternIsTheFullEliminationClosure) {
    // Reference: dense boolean elimination, row j merging the U part of every earlier row c that
    // its pattern holds, in ascending c. The symbolic pass prunes its merges and must find exactly
    // this pattern.
    const unsigned seed = 5150;
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int n = 40;
    const DenseSystem<double> s = RandomSparse(n, 2, 3.0, seed);
    std::vector<std::vector<char>> pattern(n, std::vector<char>(n, 0));
    for (int j = 0; j < n; ++j) {
        for (int c = 0; c < n; ++c)
            pattern[j][c] = c != j && s.at(j, c) != 0.0;
        for (int c = 0; c < j; ++c)
            if (pattern[j][c])
                for (int f = c + 1; f < n; ++f)
                    if (f != j && pattern[c][f])
                        pattern[j][f] = 1;
    }
    CSparseMat m;
    Fill(m, s);
    ASSERT_EQ(m.UpdateFromRowiseFirstNext(), 1);
    ASSERT_EQ(m.SparseMatSymbolicFactor(nullptr), 1);
    for (int j = 0; j < n; ++j) {
        std::vector<int> expected;
        for (int c = 0; c < n; ++c)
            if (pattern[j][c])
                expected.push_back(c);
        const std::vector<int> found(m.vFColumn.begin() + m.vFStart[j],
                                     m.vFColumn.begin() + m.vFStart[j + 1]);
        EXPECT_EQ(found, expected) << "row " << j;
    }
}

TEST(SparseMat, PivotingFactorisationSolvesAZeroDiagonalSystem) {
    Recording ui;
    const unsigned seed = 5200;
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int n = 16;
    // Zero diagonal: every row has to take its pivot off the diagonal.
    DenseSystem<double> s = RandomSparse(n, 3, 0.0, seed);
    for (int i = 0; i < n; ++i)
        s.at(i, (i + 1) % n) = 2.0 + 0.1 * i;  // keeps it non-singular
    CSparseMat m;
    Fill(m, s);
    ASSERT_EQ(m.UpdateFromRowiseFirstNext(), 1);
    ASSERT_EQ(m.SparseMatSymbolicFactor(nullptr), 1);
    ASSERT_EQ(m.SparseMatPivotFactor(), 1);
    EXPECT_GT(m.nPerms, 0);
    EXPECT_TRUE(m.vFixedPivots.empty());
    CVector x(n);
    std::vector<double> b(n);
    for (int i = 0; i < n; ++i)
        x.entry[i] = b[i] = 0.5 * i - 3.0;
    m.SparseMatSolvePermuted(x);
    EXPECT_LT(MaxDifference(std::vector<double>(x.entry, x.entry + n), DenseSolve(s, b)), 1e-9);
}

TEST(SparseMat, TwoByTwoExchangeAgainstTheToleranceRepair) {
    Recording ui;
    CSparseMat m;
    m.SparseMatSetDimension(2);
    m.SparseMatAddEntry(0, 1, 1.0);
    m.SparseMatAddEntry(1, 0, 1.0);
    ASSERT_EQ(m.UpdateFromRowiseFirstNext(), 1);
    ASSERT_EQ(m.SparseMatSymbolicFactor(nullptr), 1);
    CSparseMat pivoted;
    pivoted.SparseMatCopy(m);
    ASSERT_EQ(pivoted.SparseMatPivotFactor(), 1);
    EXPECT_EQ(pivoted.nPerms, 1);
    EXPECT_EQ(pivoted.vFStart[2], 0) << "both factor rows lose their off-diagonal entry";
    EXPECT_DOUBLE_EQ(pivoted.vFDiagonal[0], 1.0);
    EXPECT_DOUBLE_EQ(pivoted.vFDiagonal[1], 1.0);
    CVector x(2);
    x.entry[0] = 3;
    x.entry[1] = 5;
    pivoted.SparseMatSolvePermuted(x);
    EXPECT_DOUBLE_EQ(x.entry[0], 5.0);
    EXPECT_DOUBLE_EQ(x.entry[1], 3.0);

    ASSERT_EQ(m.SparseMatNumericFactor(nullptr), 1);
    EXPECT_EQ(m.vFixedPivots, std::vector<int>{0});
    EXPECT_DOUBLE_EQ(m.vDiagonal[0], 1e-10);
    EXPECT_DOUBLE_EQ(1.0 / m.vFDiagonal[0], 1e-10);
    EXPECT_NEAR(1.0 / m.vFDiagonal[1], -1e10, 1e-2);
}

TEST(SparseMat, MessagesForInconsistentArguments) {
    Recording ui;
    CSparseMat m;
    m.SparseMatSetUnitDiagonal(3);
    ASSERT_EQ(m.UpdateFromRowiseFirstNext(), 1);
    CRowLinkedMatrix rhs;
    rhs.Init(4, 1);
    CMatrix x;
    EXPECT_EQ(m.SparseMatSolve(x, rhs), 0);
    std::vector<double> v(2, 9.0);
    EXPECT_EQ(m.SparseMatGetColVec(3, v), 0);
    EXPECT_EQ(v, std::vector<double>(3, 0.0));
    m.vRowiseFirst[0] = 0;  // a hand-made list out of column order
    m.vRowiseNext = {1, -1};
    m.vRowiseCol = {2, 1};
    m.vRowiseValue = {1.0, 1.0};
    EXPECT_EQ(m.UpdateFromRowiseFirstNext(), 0);
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{
                                 "Inconsistent Dimensions in CSparseMat::SparseMatSolve (d=3, r=4, c=1)",
                                 "invalid argument icol in CSparseMat::SparseMatGetColVec()",
                                 "Column numbers out of order in CSparseMat::UpdateFromRowiseFirstNext()"}));
}

TEST(SparseMat, PatternIntensityFollowsTheLogarithmOfTheMagnitude) {
    CSparseMat m;
    m.SparseMatSetDimension(2);
    m.SparseMatAddEntry(0, 1, 0.1);
    m.SparseMatAddEntry(1, 0, 1.0);
    m.SparseMatAddEntry(1, 1, 1.0);
    ASSERT_EQ(m.UpdateFromRowiseFirstNext(), 1);
    std::vector<std::uint8_t> pixels(2 * 2 * 4);
    PixelBitmap bm{2, 2, 8, 32, pixels.data()};
    ASSERT_EQ(m.SparseMatDrawPattern(bm, 1.0, 0, 0, 0, 0), 1);
    const auto px = [&](int x, int y, int b) { return pixels[static_cast<std::size_t>(y) * 8 + x * 4 + b]; };
    EXPECT_EQ(px(1, 0, 2), 245) << "10·log10(0.1) + 255 on the black background";
    EXPECT_EQ(px(0, 1, 2), 255);
    EXPECT_EQ(px(1, 1, 1), 127) << "a non-zero diagonal is drawn at 127";
    EXPECT_EQ(px(0, 0, 1), 0) << "a zero diagonal is not drawn";
    EXPECT_EQ(px(0, 0, 3), 192) << "the fourth byte keeps the grey fill";
}

TEST(RowLinkedMatrix, SumsEntriesAndServesRowsColumnsAndProducts) {
    Recording ui;
    CRowLinkedMatrix m;
    m.Init(2, 3);
    m.AddEntry(1, 0, 4.0);
    m.AddEntry(0, 2, 5.0);
    m.AddEntry(0, 2, 0.0);
    EXPECT_EQ(m.EntryCount(), 2);
    CVector column;
    m.GetColumn(column, 0);
    EXPECT_EQ(std::vector<double>(column.entry, column.entry + 2), (std::vector<double>{0, 4}));
    CMatrix d;
    ASSERT_EQ(m.ToDense(d), 1);
    EXPECT_EQ(d.entry[0][2], 5.0);
    EXPECT_EQ(d.entry[1][0], 4.0);
    CVector ones(3), y;
    ones.Ones();
    m.Multiply(ones, y);
    EXPECT_EQ(std::vector<double>(y.entry, y.entry + 2), (std::vector<double>{5, 4}));
    m.AddEntry(0, 2, -5.0);
    EXPECT_EQ(m.EntryCount(), 2) << "a sum back to zero stays as an explicit entry";
    m.AddEntry(0, 1, 1.0);
    std::vector<int> columns;
    for (int e = m.vRowHead[0]; e >= 0; e = m.vRowNext[e])
        columns.push_back(m.vColIndex[e]);
    EXPECT_EQ(columns, (std::vector<int>{1, 2}));
}

}  // namespace
