#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "numeric/ccmatrix.h"
#include "numeric/ccvector.h"
#include "numeric/cintmatrix.h"
#include "numeric/cmatrix.h"
#include "numeric/cvector.h"
#include "numeric/matrixkernels.h"
#include "numeric/temppool.h"
#include "testsupport.h"

namespace {

using namespace numeric_test;

TEST(DenseStorage, FreshStorageIsZeroAndCapacitiesFollowTheRules) {
    CMatrix empty;
    EXPECT_EQ(empty.entry, nullptr);
    empty.Release();
    EXPECT_EQ(empty.maxrows, 0);

    CMatrix m(3, 4);
    EXPECT_EQ(m.maxrows, 3);
    EXPECT_EQ(m.maxcols, 4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(m.entry[i][j], 0.0);
    EXPECT_EQ(RawArrayRows(m.entry), 3) << "the storage is a raw array with its row count";

    CMatrix g = Make({{1, 2}, {3, 4}});
    g.Resize(3, 3);
    EXPECT_EQ(g.entry[1][1], 4.0) << "overlap kept";
    EXPECT_EQ(g.entry[2][2], 0.0);
    EXPECT_EQ(g.entry[0][2], 0.0);
    g.entry[2][2] = 9.0;
    g.Resize(2, 2);
    g.Resize(3, 3);
    EXPECT_EQ(g.entry[2][2], 9.0) << "no clearing within the capacity";
    EXPECT_EQ(g.maxrows, 3);

    CMatrix copy(g);
    EXPECT_EQ(copy.maxrows, g.maxrows);
    copy.SetSize(2, 2);
    copy.SetSize(3, 3);
    EXPECT_EQ(copy.entry[2][2], 9.0) << "the copy holds the whole storage";

    CVector v = MakeVector({1, 2, 3});
    v.Resize(5);
    EXPECT_EQ(v.nsize, 5);
    EXPECT_EQ(v.entry[2], 3.0);
    EXPECT_EQ(v.entry[4], 0.0);
    CVector big(8);
    big.entry[3] = 7.0;
    big.Resize(3);
    big.Resize(5);
    EXPECT_EQ(big.entry[3], 7.0) << "elements beyond the size survive within the capacity";

    CIntMatrix im;
    im.Allocate(2, 3);
    im.entry[1][2] = 5;
    im.Resize(3, 4);
    EXPECT_EQ(im.entry[1][2], 5);
}

TEST(DenseStorage, SelfAssignmentKeepsTheContents) {
    CMatrix m = Make({{1, 2}, {3, 4}});
    CMatrix& alias = m;
    m = alias;
    EXPECT_EQ(m.entry[1][0], 3.0) << "assigning an object to itself leaves it unchanged";
    CVector v = MakeVector({5, 6});
    CVector& valias = v;
    v = valias;
    EXPECT_EQ(v.entry[1], 6.0);
}

TEST(DenseStorage, CholeskyDiagonalFollowsTheRowCount) {
    // A diagonal kept while the matrix grows within its capacity must not be read past its end.
    CMatrix m(4, 4);
    for (int i = 0; i < 4; ++i)
        m.entry[i][i] = 4.0;
    m.SetSize(2, 2);
    ASSERT_EQ(m.ChFactor(), 1);
    m.SetSize(4, 4);
    for (int i = 0; i < 4; ++i)
        m.entry[i][i] = 9.0;
    ASSERT_EQ(m.ChFactor(), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.diag[i], 3.0);
    CVector b = MakeVector({3, 3, 3, 3});
    ASSERT_EQ(m.ChSubstitute(b), 1);
    EXPECT_EQ(b.entry[3], 1.0 / 3.0);
}

TEST(TempPools, SlotsCycleAndAssignmentReleasesThem) {
    ReleaseTempsAfterAssignment();
    RestartTempCMatrixPool();
    CMatrix a = Make({{1, 2}, {3, 4}});
    CMatrix& first = a * 2.0;
    EXPECT_EQ(&first, &TempCMatrixSlot(0));
    for (int k = 1; k < 16; ++k)
        (void)(a * 1.0);
    CMatrix& seventeenth = a * 3.0;
    EXPECT_EQ(&seventeenth, &TempCMatrixSlot(0)) << "the 17th temporary is slot 0 again";
    EXPECT_TRUE(TempSlotsHandedOut());
    CMatrix r;
    r = a * 2.0 + a;
    EXPECT_EQ(r.entry[1][1], 12.0) << "the copy comes before the release";
    EXPECT_FALSE(TempSlotsHandedOut());
    for (int i = 0; i < kTempPoolSize; ++i)
        EXPECT_EQ(TempCMatrixSlot(i).entry, nullptr);
}

TEST(TempPools, EachThreadHasItsOwnPools) {
    CMatrix a = Make({{1, 2}, {3, 4}});
    CMatrix& mine = a * 10.0;
    std::thread other([] {
        CMatrix b = Make({{7}});
        CMatrix r;
        for (int k = 0; k < 40; ++k)
            r = b * 2.0;
    });
    other.join();
    EXPECT_EQ(mine.entry[0][0], 10.0) << "another thread's assignments released only its own pools";
    ReleaseTempsAfterAssignment();
}

TEST(DenseOperators, ProductsSumsAndTheirMessages) {
    Recording recording;
    CMatrix a = Make({{1, 2, 3}, {4, 5, 6}});
    CVector v = MakeVector({1, 0, -1});
    CVector r;
    r = a * v;
    ASSERT_EQ(r.nsize, 2);
    EXPECT_EQ(r.entry[0], -2.0);
    EXPECT_EQ(r.entry[1], -2.0);
    CVector& bad = a * MakeVector({1, 2});
    EXPECT_EQ(bad.nsize, 2);
    CMatrix left(3, 0), right(0, 4);
    CMatrix& zero = left * right;
    EXPECT_EQ(zero.nrows, 3);
    EXPECT_EQ(zero.ncols, 4);
    EXPECT_EQ(zero.entry[2][3], 0.0);
    CMatrix sq = Make({{1, 2}, {3, 4}});
    sq *= Make({{1, 0, 1}, {0, 1, 1}});
    EXPECT_EQ(sq.ncols, 3);
    EXPECT_EQ(sq.maxcols, 3);
    EXPECT_EQ(sq.entry[1][2], 7.0);
    CMatrix& cat = Make({{1}, {2}}) | Make({{3, 4}, {5, 6}});
    EXPECT_EQ(cat.name, "result");
    EXPECT_EQ(cat.entry[1][2], 6.0);
    (void)(Make({{1}, {2}}) | Make({{3, 4}, {5, 6}, {7, 8}}));
    CVector& q = MakeVector({1, 2}).ElementDivide(MakeVector({2, 0}));
    EXPECT_EQ(q.entry[0], 0.5);
    EXPECT_EQ(q.entry[1], std::numeric_limits<double>::infinity());
    CVector& bad2 = MakeVector({1, 2}).ElementDivide(MakeVector({1, 2, 3}));
    EXPECT_EQ(bad2.entry[0], 0.0);
    CCVector i1;
    const Complex iu(0, 1);
    i1.Set(&iu, 1);
    EXPECT_EQ(i1 * i1, Complex(-1, 0)) << "no conjugation";
    CMatrix neg = Make({{0.0}});
    neg.Negate();
    EXPECT_TRUE(std::signbit(neg.entry[0][0])) << "0.0 becomes -0.0";
    ReleaseTempsAfterAssignment();
    EXPECT_EQ(recording.Messages(),
              (std::vector<std::string>{"Size mismatch in CMatrix * CVector operator",
                                        "Zero Dimension in CMatrix * CMatrix",
                                        "Operator (|). Operand dimensions are incompatible",
                                        "Size mismatch in CVector * CVector element operator"}));
}

TEST(DenseOperators, ComplexAssignmentsAndConversions) {
    CCMatrix m;
    m = MakeVector({1, 2, 3, 4});
    EXPECT_EQ(m.nrows, 4);
    EXPECT_EQ(m.ncols, 1);
    EXPECT_EQ(m.entry[3][0], Complex(4, 0));
    CCMatrix z(1, 1);
    z.entry[0][0] = {1, 2};
    CMatrix real;
    real = z.ConvertToReal();
    EXPECT_EQ(real.entry[0][1], -2.0);
    CVector interleaved = MakeVector({3, 4});
    CVector product;
    product = real * interleaved;
    EXPECT_EQ(product.entry[0], -5.0);
    EXPECT_EQ(product.entry[1], 10.0) << "(1 + 2i)(3 + 4i) = -5 + 10i";
    z.Conjugate();
    z.Conjugate();
    EXPECT_EQ(z.entry[0][0], Complex(1, 2));
    CCMatrix scaled(z);
    scaled *= 2.0;
    EXPECT_EQ(scaled.entry[0][0], Complex(2, 4));
}

TEST(DenseStructure, BlocksRowsAndPermutations) {
    Recording recording;
    CMatrix m = Make({{1, 2}, {3, 4}});
    CMatrix block;
    EXPECT_EQ(m.GetBlock(block, 0, 0, 0, 1), 0);
    EXPECT_EQ(m.GetBlock(block, 0, 0, 3, 1), 0);
    EXPECT_EQ(m.SetBlock(Make({{1, 1}, {1, 1}}), 1, 1), 0);
    EXPECT_EQ(recording.Messages(),
              (std::vector<std::string>{
                  "Inconsistent arguments row1,row2,col1,col2 in CMatrix::GetBlock",
                  "CMatrix::GetBlock - Arguments row2=3 col2=1. Source matrix dimensions: 2,2",
                  "Argument matrix does not fit in CMatrix::SetBlock"}));
    ASSERT_EQ(m.GetBlock(block, 1, 0, 2, 2), 1);
    EXPECT_EQ(block.entry[0][1], 4.0);

    CMatrix nodal = Make({{2, -1}, {-1, 2}});
    ASSERT_EQ(nodal.RemoveReference(), 1);
    EXPECT_EQ(nodal.nrows, 1);
    EXPECT_EQ(nodal.entry[0][0], 6.0);

    CMatrix x = Make({{1, 2}, {3, 4}});
    ASSERT_EQ(x.RowColumnExchange({1, 0}), 1);
    EXPECT_EQ(x.entry[0][0], 4.0);
    EXPECT_EQ(x.entry[0][1], 3.0);
    EXPECT_EQ(x.entry[1][0], 2.0);

    CMatrix t = Make({{1, 2, 3}, {4, 5, 6}});
    t.Transpose();
    EXPECT_EQ(t.nrows, 3);
    EXPECT_EQ(t.maxcols, 2);
    EXPECT_EQ(t.entry[2][1], 6.0);

    CMatrix grow = Make({{1, 2}, {3, 4}});
    grow.AppendRow(MakeVector({7, 8, 9}));
    EXPECT_EQ(grow.nrows, 3);
    EXPECT_EQ(grow.ncols, 3);
    EXPECT_EQ(grow.entry[0][2], 0.0);
    EXPECT_EQ(grow.entry[2][2], 9.0);
    ASSERT_EQ(grow.RemoveColumn(0), 1);
    EXPECT_EQ(grow.entry[2][0], 8.0);

    CVector p = MakeVector({10, 20, 30});
    const int index[] = {2, 2, 2};
    p.Permute(index);
    EXPECT_EQ(p.entry[0], 20.0);
    EXPECT_EQ(p.entry[1], 30.0);
    EXPECT_EQ(p.entry[2], 10.0);
}

TEST(DenseNorms, NormsTestsAndSearch) {
    Recording recording;
    CVector v = MakeVector({3, -4});
    EXPECT_EQ(v.Norm(), 5.0);
    EXPECT_EQ(v.Norm(0), 4.0);
    EXPECT_EQ(v.Norm(1), 3.5);
    EXPECT_EQ(v.Norm(2), 12.5);
    EXPECT_EQ(v.Norm(3), 0.0);
    EXPECT_EQ(recording.Messages(), std::vector<std::string>{"Invalid Argument iOrder in CCVector::Norm()"});
    EXPECT_EQ(CVector().Norm(1), 0.0);
    EXPECT_EQ(Make({{1, 2}, {2, 0}}).Norm(), std::sqrt(5.0));
    EXPECT_EQ(Make({{1.00005, 0}, {0, 1}}).IsIdentity(), 1);
    EXPECT_EQ(Make({{1, 0.001}, {0, 1}}).IsIdentity(), 0);
    EXPECT_EQ(Make({{1, 0.0003}, {0, 1}}).IsIdentity(), 1);
    CCMatrix c(1, 2);
    c.entry[0][0] = {1.0, 0.0};
    c.entry[0][1] = {0.0, 0.001};
    EXPECT_EQ(c.IsReal(), 1);
    c.entry[0][1] = {0.0, 0.0011};
    EXPECT_EQ(c.IsReal(), 0);

    struct SearchCase {
        double x;
        int lo, hi, result, loAfter, hiAfter;
    };
    const CVector rising = MakeVector({1, 2, 3, 4});
    const CVector falling = MakeVector({4, 3, 2, 1});
    for (const auto& c : std::vector<SearchCase>{{2.5, 0, 3, 1, 1, 2},
                                                 {3, 0, 3, 1, 2, -1},
                                                 {5, 0, 3, 0, 0, -1},
                                                 {0, 0, 3, 0, -1, 0},
                                                 {2.5, 3, 0, 1, 1, 2}}) {
        int lo = c.lo, hi = c.hi;
        EXPECT_EQ(rising.Search(c.x, lo, hi), c.result) << "x " << c.x;
        EXPECT_EQ(lo, c.loAfter) << "x " << c.x;
        EXPECT_EQ(hi, c.hiAfter) << "x " << c.x;
    }
    int lo = 0, hi = 3;
    EXPECT_EQ(falling.Search(2.5, lo, hi), 1);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 2);
    lo = 0, hi = 3;
    EXPECT_EQ(falling.Search(5, lo, hi), 0);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, -1) << "above the larger end value";
}

TEST(DenseNorms, WeakRowsGetTheirDiagonalRaised) {
    CMatrix m = Make({{1, -1}, {-1, 2}});
    EXPECT_EQ(AddDiagonalToWeakRows(m.entry, 2, 1e-6), 1);
    EXPECT_EQ(m.entry[0][0], 1.0 + 1e-6) << "row sum 0 < x";
    EXPECT_EQ(m.entry[1][1], 2.0) << "row sum 1 is not weak";
    EXPECT_EQ(AddDiagonalToWeakRows(m.entry, 2, 1e-9), 0);
}

TEST(DenseSums, SortSumAndTermList) {
    CVector v = MakeVector({3, 1, 2, 1});
    v.Sort();
    EXPECT_EQ(v.entry[0], 1.0);
    EXPECT_EQ(v.entry[3], 3.0);
    EXPECT_EQ(v.Sum(), 7.0);
}

}  // namespace
