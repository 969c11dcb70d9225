#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "common/parallelpolicy.h"
#include "numeric/cholesky.h"
#include "numeric/crout.h"
#include "numeric/ludcmp.h"
#include "numeric/squareblock.h"
#include "testsupport.h"

namespace {

using namespace numeric_test;

// Column-by-column LU with scaled partial pivoting, written plainly as the reference for the
// blocked kernel: same pivot rule (later row wins a tie), same repair of small pivots.
template <class T>
double ReferenceLudcmp(std::vector<std::vector<T>>& a, std::vector<int>& index) {
    const int n = static_cast<int>(a.size());
    std::vector<double> scale(n);
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j)
            big = std::max(big, std::abs(a[i][j]));
        scale[i] = 1.0 / big;
    }
    double d = 1.0;
    for (int k = 0; k < n; ++k) {
        int p = k;
        double best = -1.0;
        for (int i = k; i < n; ++i)
            if (scale[i] * std::abs(a[i][k]) >= best) {
                best = scale[i] * std::abs(a[i][k]);
                p = i;
            }
        if (p != k) {
            std::swap(a[p], a[k]);
            d = -d;
            scale[p] = scale[k];
        }
        index[k] = p;
        if (std::abs(a[k][k]) < 1e-10)
            a[k][k] = T(1e-10);
        for (int i = k + 1; i < n; ++i) {
            a[i][k] /= a[k][k];
            for (int j = k + 1; j < n; ++j)
                a[i][j] -= a[i][k] * a[k][j];
        }
    }
    return d;
}

class BlockedLu : public ::testing::TestWithParam<int> {};

TEST_P(BlockedLu, RealFactorsMatchThePlainColumnAlgorithm) {
    const int n = GetParam();
    const unsigned seed = 1000u + n;
    RealArray a = RandomReal(n, n, seed);
    std::vector<std::vector<double>> ref(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            ref[i][j] = a.a[i][j];
    std::vector<int> refIndex(n), index(n);
    const double refParity = ReferenceLudcmp(ref, refIndex);
    const double parity = Ludcmp(a.a, n, index.data());
    EXPECT_EQ(parity, refParity) << "seed " << seed;
    EXPECT_EQ(index, refIndex) << "seed " << seed;
    double worst = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            worst = std::max(worst, std::fabs(a.a[i][j] - ref[i][j]));
    EXPECT_LT(worst, 1e-10) << "block updates reorder sums only; seed " << seed;
}

TEST_P(BlockedLu, ComplexFactorsMatchThePlainColumnAlgorithm) {
    const int n = GetParam();
    const unsigned seed = 2000u + n;
    ComplexArray a = RandomComplex(n, n, seed);
    std::vector<std::vector<Complex>> ref(n, std::vector<Complex>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            ref[i][j] = a.a[i][j];
    std::vector<int> refIndex(n), index(n);
    const double refParity = ReferenceLudcmp(ref, refIndex);
    EXPECT_EQ(Ludcmp(a.a, n, index.data()), refParity) << "seed " << seed;
    EXPECT_EQ(index, refIndex) << "seed " << seed;
    double worst = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            worst = std::max(worst, std::abs(a.a[i][j] - ref[i][j]));
    EXPECT_LT(worst, 1e-10) << "seed " << seed;
}

TEST_P(BlockedLu, SolutionAndDeterminantAgreeWithLapack) {
    const int n = GetParam();
    const unsigned seed = 3000u + n;
    RealArray a = RandomReal(n, n, seed);
    std::vector<double> lapack = a.ColumnMajor();
    std::vector<double> b(n), x(n);
    for (int i = 0; i < n; ++i)
        b[i] = x[i] = std::sin(i + 1.0);
    std::vector<int> ipiv(n), index(n);
    int info = 0, one = 1;
    dgesv_(&n, &one, lapack.data(), &n, ipiv.data(), b.data(), &n, &info);
    ASSERT_EQ(info, 0);
    double lapackLogDet = 0.0, lapackSign = 1.0;
    for (int i = 0; i < n; ++i) {
        const double u = lapack[static_cast<std::size_t>(i) * n + i];
        lapackLogDet += std::log(std::fabs(u));
        lapackSign *= (u < 0 ? -1.0 : 1.0) * (ipiv[i] != i + 1 ? -1.0 : 1.0);
    }
    double sign = Ludcmp(a.a, n, index.data());
    ASSERT_NE(sign, 0.0);
    double logDet = 0.0;
    for (int i = 0; i < n; ++i) {
        logDet += std::log(std::fabs(a.a[i][i]));
        sign *= a.a[i][i] < 0 ? -1.0 : 1.0;
    }
    EXPECT_EQ(sign, lapackSign) << "determinant sign, seed " << seed;
    EXPECT_NEAR(logDet, lapackLogDet, 1e-9 * std::max(1.0, std::fabs(lapackLogDet))) << "seed " << seed;
    ASSERT_EQ(Lubksb(a.a, n, index.data(), x.data()), 1);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(x[i], b[i], 1e-9 * (1.0 + std::fabs(b[i]))) << "seed " << seed;
}

// 5: one leaf; 70: the recursion with block products; 260: more than one panel; 500: a team of
// threads sharing each panel's column steps and the trailing updates.
INSTANTIATE_TEST_SUITE_P(Orders, BlockedLu, ::testing::Values(5, 70, 260, 500));

// A zero column stays zero under elimination: at its step every merit is 0, the last row of the
// matrix wins the tie and the pivot is repaired. With a team, that row belongs to the last thread
// and the repair happens while the threads share the column steps.
TEST(Ludcmp, TeamKeepsTheTieRuleAndRepairsAZeroColumn) {
    const int n = 520, zero = 300;
    const unsigned seed = 4242;
    RealArray a = RandomReal(n, n, seed);
    for (int i = 0; i < n; ++i)
        a.a[i][zero] = 0.0;
    std::vector<std::vector<double>> ref(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            ref[i][j] = a.a[i][j];
    std::vector<int> refIndex(n), index(n), repaired;
    const double refParity = ReferenceLudcmp(ref, refIndex);
    ASSERT_EQ(refIndex[zero], n - 1) << "the reference takes the last row on the tie";
    EXPECT_EQ(Ludcmp(a.a, n, index.data(), repaired, 0), refParity) << "seed " << seed;
    EXPECT_EQ(index, refIndex) << "seed " << seed;
    EXPECT_EQ(repaired, std::vector<int>{zero});
    EXPECT_EQ(a.a[zero][zero], 1e-10);
    double worst = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            worst = std::max(worst, std::fabs(a.a[i][j] - ref[i][j]));
    EXPECT_LT(worst, 1e-10) << "seed " << seed;
}

struct LudcmpCase {
    const char* name;
    std::vector<std::vector<double>> rows;
    int fixzero;
    double result;
    std::vector<int> index;
    std::vector<int> repaired;
};

class LudcmpCases : public ::testing::TestWithParam<LudcmpCase> {};

TEST_P(LudcmpCases, PivotsRepairsAndResults) {
    const LudcmpCase& c = GetParam();
    const int n = static_cast<int>(c.rows.size());
    RealArray a(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a.a[i][j] = c.rows[i][j];
    std::vector<int> index(n, -7), list{42};
    EXPECT_EQ(Ludcmp(a.a, n, index.data(), list, c.fixzero), c.result);
    if (!c.index.empty()) {
        EXPECT_EQ(index, c.index);
    }
    EXPECT_EQ(list, c.repaired);
}

const LudcmpCase kLudcmpCases[] = {
    {"ExchangeFlipsParity", {{0, 1}, {1, 0}}, 0, -1.0, {1, 1}, {}},
    {"ZeroRowFails", {{1, 2, 3}, {0, 0, 0}, {4, 5, 7}}, 0, 0.0, {}, {1}},
    {"ZeroRowRepairedWithUnitDiagonal", {{0, 0}, {0, 3}}, 1, 1.0, {0, 1}, {}},
    {"SingularPivotRaisedTo1e10", {{1, 2}, {2, 4}}, 0, -1.0, {1, 1}, {1}},
    {"EqualMeritsLaterRowWins", {{1, 0}, {1, 1}}, 0, -1.0, {1, 1}, {}},
};

INSTANTIATE_TEST_SUITE_P(Ludcmp, LudcmpCases, ::testing::ValuesIn(kLudcmpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The largest deviation of row r of L·U (the factors Ludcmp leaves in a) from row r of P·original,
// leaving out column `skip` (-1: none).
double WorstRowOfProduct(const RealArray& a, const RealArray& original, const std::vector<int>& index, int n,
                         int r, int skip) {
    // Row r of P·A: the original rows exchanged step by step.
    std::vector<int> rowOf(n);
    for (int i = 0; i < n; ++i)
        rowOf[i] = i;
    for (int k = 0; k < n; ++k)
        std::swap(rowOf[k], rowOf[index[k]]);
    double worst = 0.0;
    for (int j = 0; j < n; ++j) {
        // (L·U)(r, j) with the unit diagonal of L; a repaired pivot stands in U.
        double sum = r <= j ? a.a[r][j] : 0.0;
        for (int k = 0; k < std::min(r, j + 1); ++k)
            sum += a.a[r][k] * a.a[k][j];
        if (j != skip)
            worst = std::max(worst, std::fabs(sum - original.a[rowOf[r]][j]));
    }
    return worst;
}

// Large orders are factored in panels, each through LAPACK; a pivot to repair in a late panel hands
// the whole block, untouched, to the column steps. Either way the factors must reproduce the
// row-permuted matrix (checked on a few rows, O(n²) each), and the repair must be the one at the
// zero column.
TEST(Ludcmp, LargeOrdersFactorByPanelsAndRepairALatePivot) {
    const int n = 4200;
    for (const int zero : {-1, 4150}) {
        const unsigned seed = 9100u + (zero < 0 ? 0u : 1u);
        RealArray a = RandomReal(n, n, seed);
        if (zero >= 0)
            for (int i = 0; i < n; ++i)
                a.a[i][zero] = 0.0;
        RealArray original(a);
        std::vector<int> index(n), repaired;
        ASSERT_NE(Ludcmp(a.a, n, index.data(), repaired, 0), 0.0) << "seed " << seed;
        EXPECT_EQ(repaired, zero < 0 ? std::vector<int>{} : std::vector<int>{zero});
        for (const int r : {0, 2777, n - 1})
            EXPECT_LT(WorstRowOfProduct(a, original, index, n, r, zero), 1e-9)
                << "row " << r << " seed " << seed;
    }
}

// An all-zero row of a block large enough for LAPACK: refused with the array untouched, or, when
// asked, given a unit diagonal and factored with it.
TEST(Ludcmp, LargeOrderZeroRowIsRefusedOrRepaired) {
    const int n = 300, zero = 170;
    RealArray a = RandomReal(n, n, 9200u);
    for (int j = 0; j < n; ++j)
        a.a[zero][j] = 0.0;
    const RealArray original(a);
    std::vector<int> index(n), list;
    EXPECT_EQ(Ludcmp(a.a, n, index.data(), list, 0), 0.0);
    EXPECT_EQ(list, std::vector<int>{zero});
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(std::equal(a.a[i], a.a[i] + n, original.a[i])) << "row " << i << " was written";

    EXPECT_NE(Ludcmp(a.a, n, index.data(), list, 1), 0.0);
    EXPECT_TRUE(list.empty());
    RealArray repaired(original);
    repaired.a[zero][zero] = 1.0;
    for (const int r : {0, zero, n - 1})
        EXPECT_LT(WorstRowOfProduct(a, repaired, index, n, r, -1), 1e-10) << "row " << r;
}

TEST(Ludcmp, NegativeTinyPivotBecomesPositiveAndEmptyOrderTouchesNothing) {
    RealArray a{{1, 0}, {0, -1e-12}};
    std::vector<int> index(2), list{5};
    EXPECT_EQ(Ludcmp(a.a, 2, index.data(), list, 0), 1.0);
    EXPECT_EQ(a.a[1][1], 1e-10) << "the sign of a tiny pivot is not kept";
    EXPECT_EQ(list, std::vector<int>{1});
    list = {5};
    EXPECT_EQ(Ludcmp(a.a, 0, index.data(), list, 0), 1.0);
    EXPECT_TRUE(list.empty()) << "the repair list is emptied even for order 0";
}

// An allocation failure inside Ludcmp used to escape as std::bad_alloc. A work copy larger than the
// machine's memory cannot be had: each factorisation must return its failure value, without throwing
// and without writing to the array (all rows but the first are null here, so a read would crash).
TEST(Factorisations, WorkCopyThatCannotBeHadFailsWithoutThrowing) {
    constexpr int n = 1 << 20;  // the real work copy alone would take 8 TB
    double one = 1.0;
    Complex complexOne(1.0, 0.0);
    std::vector<double*> real(n, nullptr);
    std::vector<Complex*> complex(n, nullptr);
    real[0] = &one;
    complex[0] = &complexOne;
    std::vector<int> index(n, -1), list{3};
    std::vector<double> diag(1, -1.0);
    EXPECT_EQ(Ludcmp(real.data(), n, index.data()), 0.0);
    EXPECT_EQ(Ludcmp(complex.data(), n, index.data(), list, 1), 0.0);
    EXPECT_TRUE(list.empty()) << "the list is emptied and names no row";
    EXPECT_EQ(index[0], -1);
    EXPECT_EQ(CroutFactor(real.data(), n, nullptr), 0);
    EXPECT_EQ(CholeskyFactor(real.data(), diag.data(), n, nullptr), 0);
    EXPECT_EQ(one, 1.0);
    EXPECT_EQ(diag[0], -1.0);
}

TEST(Lubksb, LeadingZerosOfTheRightHandSideGiveTheFullResult) {
    RealArray a{{4, 1, 0}, {1, 5, 2}, {0, 2, 6}};
    std::vector<int> index(3);
    ASSERT_NE(Ludcmp(a.a, 3, index.data()), 0.0);
    ASSERT_EQ(index, (std::vector<int>{0, 1, 2})) << "diagonally dominant: no exchanges";
    std::vector<double> b{0, 0, 1};
    ASSERT_EQ(Lubksb(a.a, 3, index.data(), b.data()), 1);
    // Closed form: A⁻¹ e₃ for this tridiagonal matrix, (2, -8, 19) / 98.
    EXPECT_NEAR(b[0], 2.0 / 98, 1e-15);
    EXPECT_NEAR(b[1], -8.0 / 98, 1e-15);
    EXPECT_NEAR(b[2], 19.0 / 98, 1e-15);
}

// Crout.

TEST(Crout, BlockedFactorsReproduceTheMatrix) {
    const int n = 230;
    const unsigned seed = 77;
    RealArray a = RandomReal(n, n, seed, 2.0 * n);
    RealArray original(a);
    ASSERT_EQ(CroutFactor(a.a, n, nullptr), 1);
    // A = L·U with L on and below the diagonal and the unit upper U above it.
    double worst = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int k = 0; k <= std::min(i, j); ++k)
                sum += a.a[i][k] * (k == j ? 1.0 : a.a[k][j]);
            worst = std::max(worst, std::fabs(sum - original.a[i][j]));
        }
    EXPECT_LT(worst, 1e-10) << "seed " << seed;
    std::vector<double> b(n, 1.0), x(n);
    CroutSubstitute(a.a, x.data(), b.data(), n);
    for (int i = 0; i < n; ++i) {
        double r = -1.0;
        for (int j = 0; j < n; ++j)
            r += original.a[i][j] * x[j];
        EXPECT_NEAR(r, 0.0, 1e-12) << "residual row " << i;
    }
}

// The solver's matrix lives in one block and is factored where it is: the factors and the replaced
// pivots must be those of the same matrix held as separate rows (factored through a work copy), at a
// small order, a blocked one and one large enough for a mapped block and the thread team.
TEST(Crout, RowsOfOneBlockFactorInPlaceToTheFactorsOfSeparateRows) {
    for (const int n : {5, 230, 1100}) {
        RealArray random = RandomReal(n, n, 11u + n, 2.0 * n);
        random.a[0][0] = 0.0;  // a pivot to replace
        // The separate rows lie in reverse order, so that they never look like one block.
        std::vector<double> storage(static_cast<std::size_t>(n) * n);
        std::vector<double*> rows(static_cast<std::size_t>(n));
        numeric::RealSquareBlock block(n);
        ASSERT_EQ(numeric::UniformRowStride(block.Rows(), n), n);
        for (int i = 0; i < n; ++i) {
            rows[i] = storage.data() + static_cast<std::size_t>(n - 1 - i) * n;
            for (int j = 0; j < n; ++j) {
                ASSERT_EQ(block.Rows()[i][j], 0.0) << "a new block reads as zeros";
                block.Rows()[i][j] = rows[i][j] = random.a[i][j];
            }
        }
        ASSERT_EQ(numeric::UniformRowStride(rows.data(), n), 0);
        int separate = -1, inPlace = -1;
        ASSERT_EQ(CroutFactorFixPivots(rows.data(), n, &separate, nullptr), 1);
        ASSERT_EQ(CroutFactorFixPivots(block.Rows(), n, &inPlace, nullptr), 1);
        EXPECT_EQ(inPlace, separate) << "order " << n;
        EXPECT_GE(inPlace, 1) << "order " << n;
        // The blocked orders update through BLAS, whose thread count follows the idle processors
        // at each call: the two factorisations may round apart in the last bits, never more.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                ASSERT_NEAR(block.Data()[static_cast<std::size_t>(i) * n + j], rows[i][j],
                            1e-12 * std::max(1.0, std::abs(rows[i][j])))
                    << "order " << n << " at " << i << ", " << j;
    }
}

// A symmetric matrix held whole gets the Crout factors of the LU: through its Cholesky factor when
// it is positive definite, else (an indefinite matrix, a pivot to fix) by the LU itself, from the
// matrix as it came in. The reference is CroutFactorFixPivots on a copy.
struct SymmetricCroutCase {
    const char* name;
    int n;
    double diagonal;  // added to the diagonal of a random symmetric matrix with entries in (-1, 1)
    int negativeRow;  // a row whose diagonal is negated (indefinite), or -1
    int zeroRow;      // a row and column set to zero but for a tiny diagonal (a pivot to fix), or -1
    bool throughCholesky;
};

class SymmetricCrout : public ::testing::TestWithParam<SymmetricCroutCase> {};

TEST_P(SymmetricCrout, FactorsAreThoseOfTheLu) {
    const SymmetricCroutCase& c = GetParam();
    const int n = c.n;
    numeric::RealSquareBlock block(n);
    double** a = block.Rows();
    RealArray random = RandomReal(n, n, 500u + n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            a[i][j] = a[j][i] = random.a[i][j] + (i == j ? c.diagonal : 0.0);
    if (c.negativeRow >= 0)
        a[c.negativeRow][c.negativeRow] = -a[c.negativeRow][c.negativeRow];
    if (c.zeroRow >= 0) {
        for (int j = 0; j < n; ++j)
            a[c.zeroRow][j] = a[j][c.zeroRow] = 0.0;
        a[c.zeroRow][c.zeroRow] = 1e-14;
    }
    RealArray reference(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            reference.a[i][j] = a[i][j];
    int fixed = -1, referenceFixed = -1;
    ASSERT_EQ(SymmetricCroutFactorFixPivots(a, n, &fixed, nullptr), 1);
    ASSERT_EQ(CroutFactorFixPivots(reference.a, n, &referenceFixed, nullptr), 1);
    EXPECT_EQ(fixed, referenceFixed);
    double worst = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            worst = std::max(worst,
                             std::fabs(a[i][j] - reference.a[i][j]) / (1.0 + std::fabs(reference.a[i][j])));
    if (c.throughCholesky)
        EXPECT_LT(worst, 1e-12) << "the Cholesky route reorders sums only";
    else
        EXPECT_EQ(worst, 0.0) << "the LU of the matrix as it came in";
}

const SymmetricCroutCase kSymmetricCroutCases[] = {
    {"SmallOrderByTheLu", 40, 80.0, -1, -1, false},
    {"PositiveDefinite", 300, 600.0, -1, -1, true},
    {"PositiveDefiniteOverManyPanels", 2300, 4600.0, -1, -1, true},
    {"IndefiniteFallsBackToTheLu", 300, 600.0, 170, -1, false},
    {"PivotToFixFallsBackToTheLu", 300, 600.0, -1, 40, false},
};

INSTANTIATE_TEST_SUITE_P(Crout, SymmetricCrout, ::testing::ValuesIn(kSymmetricCroutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Crout, ClosedFormExamples) {
    RealArray exchange{{0, 1}, {1, 0}};
    EXPECT_EQ(CroutFactor(exchange.a, 2, nullptr), 0) << "no row exchanges";
    RealArray a{{4, 2}, {2, 3}};
    ASSERT_EQ(CroutFactor(a.a, 2, nullptr), 1);
    EXPECT_EQ(a.a[0][1], 0.5);
    EXPECT_EQ(a.a[1][0], 2.0);
    EXPECT_EQ(a.a[1][1], 2.0);
    double b[] = {8, 7}, x[2];
    CroutSubstitute(a.a, x, b, 2);
    EXPECT_EQ(x[0], 1.25);
    EXPECT_EQ(x[1], 1.5);
    CroutSubstitute(a.a, b, b, 2);
    EXPECT_EQ(b[0], 1.25) << "x and b may be the same array";

    RealArray tiny{{1e-21}};
    EXPECT_EQ(CroutFactor(tiny.a, 1, nullptr), 0);
    int count = -1;
    RealArray ones{{1, 1}, {1, 1}};
    EXPECT_EQ(CroutFactorFixPivots(ones.a, 2, &count, nullptr), 1);
    EXPECT_EQ(count, 1) << "the last pivot 0 is replaced by 1";
    EXPECT_EQ(ones.a[1][1], 1.0);
    RealArray zeroFirst{{0, 1}, {1, 0}};
    EXPECT_EQ(CroutFactorFixPivots(zeroFirst.a, 2, &count, nullptr), 1);
    EXPECT_EQ(count, 1) << "the first pivot 0 is replaced; the second, 0 - 1·1 = -1, is not small";
    EXPECT_EQ(zeroFirst.a[1][1], -1.0);
}

TEST(Crout, InversesOfTheWorkedExample) {
    RealArray a{{4, 7}, {2, 6}};
    RealArray inverse(2, 2);
    ASSERT_EQ(CroutInvert(a.a, inverse.a, 2), 1);
    EXPECT_NEAR(inverse.a[0][0], 0.6, 1e-15);
    EXPECT_NEAR(inverse.a[0][1], -0.7, 1e-15);
    EXPECT_NEAR(inverse.a[1][0], -0.2, 1e-15);
    EXPECT_NEAR(inverse.a[1][1], 0.4, 1e-15);
    EXPECT_EQ(a.a[0][0], 4.0) << "the source is left unchanged";

    RealArray identity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    RealArray result(3, 3);
    double e[3], x[3];
    ASSERT_EQ(CroutInvertFactored(identity.a, result.a, e, x, 3, nullptr), 1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(result.a[i][j], i == j ? 1.0 : 0.0);

    ComplexArray c(2, 2), ci(2, 2);
    c.a[0][0] = {1, 1};
    c.a[0][1] = {2, 0};
    c.a[1][0] = {0, 1};
    c.a[1][1] = {3, -1};
    ASSERT_EQ(ComplexCroutInvert(c.a, ci.a, 2), 1);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const Complex p = c.a[i][0] * ci.a[0][j] + c.a[i][1] * ci.a[1][j];
            EXPECT_NEAR(std::abs(p - Complex(i == j ? 1.0 : 0.0)), 0.0, 1e-14);
        }
}

TEST(Crout, SkipZerosGivesTheSameSolution) {
    RealArray a = RandomReal(6, 6, 5, 6.0);
    ASSERT_EQ(CroutFactor(a.a, 6, nullptr), 1);
    for (int k = 0; k < 6; ++k) {
        std::vector<double> e(6, 0.0), x1(6), x2(6);
        e[k] = 1.0;
        CroutSubstitute(a.a, x1.data(), e.data(), 6);
        CroutSubstituteSkipZeros(a.a, e.data(), x2.data(), 6);
        EXPECT_EQ(x1, x2) << "unit vector " << k;
    }
}

// Large systems are solved by blocks of rows, each block's terms taken off the later rows four rows
// at a time: the solution must solve the system, start its forward pass where the right-hand side
// starts, work in place, and be the same to the bit on one processor as on all of them.
TEST(Crout, LargeSystemsSolveByBlocksAlikeOnAnyNumberOfThreads) {
    for (const int n : {700, 1300}) {
        const unsigned seed = 31u + n;
        RealArray a = RandomReal(n, n, seed, 2.0 * n);
        RealArray original(a);
        ASSERT_EQ(CroutFactor(a.a, n, nullptr), 1);
        struct Rhs {
            const char* name;
            int first;  // the entries before it are zero
        };
        for (const Rhs& rhs :
             {Rhs{"full", 0}, Rhs{"zeros up to inside a block", 300}, Rhs{"last row only", n - 1}}) {
            std::vector<double> b(n, 0.0);
            for (int i = rhs.first; i < n; ++i)
                b[i] = 1.0 + 0.5 * std::sin(i);
            std::vector<double> all(n), one(n);
            CroutSubstituteSkipZeros(a.a, b.data(), all.data(), n);
            parallel::SetProcessorLimit(1);
            CroutSubstituteSkipZeros(a.a, b.data(), one.data(), n);
            parallel::SetProcessorLimit(0);
            EXPECT_EQ(all, one) << rhs.name << ", n " << n;
            std::vector<double> inPlace = b;
            CroutSubstitute(a.a, inPlace.data(), inPlace.data(), n);
            EXPECT_EQ(inPlace, all) << rhs.name << ", n " << n << ": in place, and no zeros skipped";
            double worst = 0.0;
            for (int i = 0; i < n; ++i) {
                double r = -b[i];
                for (int j = 0; j < n; ++j)
                    r += original.a[i][j] * all[j];
                worst = std::max(worst, std::fabs(r));
            }
            EXPECT_LT(worst, 1e-12) << rhs.name << ", n " << n << ", seed " << seed;
        }
    }
    ComplexArray c = RandomComplex(600, 600, 5, 1200.0);
    ComplexArray original(c);
    ASSERT_EQ(ComplexCroutFactor(c.a, 600), 1);
    std::vector<Complex> b(600, Complex(1.0, -0.5)), x(600);
    ComplexCroutSubstitute(c.a, x.data(), b.data(), 600);
    double worst = 0.0;
    for (int i = 0; i < 600; ++i) {
        Complex r = -b[i];
        for (int j = 0; j < 600; ++j)
            r += original.a[i][j] * x[j];
        worst = std::max(worst, std::abs(r));
    }
    EXPECT_LT(worst, 1e-12) << "complex, seed 5";
}

// Cholesky.

TEST(Cholesky, BlockedFactorKeepsTheUpperTriangleAndSolves) {
    const int n = 140;
    const unsigned seed = 99;
    RealArray a = RandomReal(n, n, seed);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            a.a[i][j] = a.a[j][i];
    for (int i = 0; i < n; ++i)
        a.a[i][i] += n;
    RealArray original(a);
    // Only the upper triangle is input: scribble on the lower one first.
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j)
            a.a[i][j] = 1e300;
    std::vector<double> diag(n);
    ASSERT_EQ(CholeskyFactor(a.a, diag.data(), n, nullptr), 1);
    double worst = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
            EXPECT_EQ(a.a[i][j], original.a[i][j]) << "upper triangle untouched";
            double sum = 0.0;
            for (int k = 0; k <= i; ++k)
                sum += (k == i ? diag[i] : a.a[i][k]) * (k == j ? diag[j] : a.a[j][k]);
            worst = std::max(worst, std::fabs(sum - original.a[i][j]));
        }
    EXPECT_LT(worst, 1e-10) << "L·Lᵀ = A, seed " << seed;

    std::vector<double> lapack = original.ColumnMajor();
    std::vector<double> b(n), x(n);
    for (int i = 0; i < n; ++i)
        b[i] = std::cos(i * 0.3);
    std::vector<int> ipiv(n);
    std::vector<double> bl = b;
    int info = 0, one = 1;
    dgesv_(&n, &one, lapack.data(), &n, ipiv.data(), bl.data(), &n, &info);
    ASSERT_EQ(CholeskySubstitute(a.a, diag.data(), n, b.data(), x.data()), 1);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(x[i], bl[i], 1e-12) << "against LAPACK dgesv";
}

TEST(Cholesky, ClosedFormExamples) {
    RealArray a{{4, 2}, {2, 5}};
    double diag[2];
    ASSERT_EQ(CholeskyFactor(a.a, diag, 2, nullptr), 1);
    EXPECT_EQ(diag[0], 2.0);
    EXPECT_EQ(diag[1], 2.0);
    EXPECT_EQ(a.a[1][0], 1.0);
    double b[] = {6, 7}, x[2];
    ASSERT_EQ(CholeskySubstitute(a.a, diag, 2, b, x), 1);
    EXPECT_EQ(x[0], 1.0);
    EXPECT_EQ(x[1], 1.0);
    double zero[] = {0, 0};
    ASSERT_EQ(CholeskySubstitute(a.a, diag, 2, zero, x), 1);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[1], 0.0);
    ASSERT_EQ(CholeskyInvert(a.a, diag, 2, nullptr), 1);
    EXPECT_NEAR(a.a[0][0], 0.3125, 1e-16);
    EXPECT_NEAR(a.a[0][1], -0.125, 1e-16);
    EXPECT_NEAR(a.a[1][0], -0.125, 1e-16);
    EXPECT_NEAR(a.a[1][1], 0.25, 1e-16);

    RealArray indefinite{{1, 2}, {2, 1}};
    EXPECT_EQ(CholeskyFactor(indefinite.a, diag, 2, nullptr), 0) << "s = -3 at row 1";
    EXPECT_EQ(diag[0], 1.0) << "rows before the failure are formed";
    RealArray zeroPivot{{0, 1}, {1, 3}};
    EXPECT_EQ(CholeskyFactor(zeroPivot.a, diag, 2, nullptr), 0) << "s = 0 counts as not positive";

    ComplexArray negative(1, 1), positive(1, 1);
    negative.a[0][0] = {-4, 0};
    positive.a[0][0] = {4, 0};
    Complex cdiag[1];
    EXPECT_EQ(CholeskyFactor(negative.a, cdiag, 1, nullptr), 0);
    ASSERT_EQ(CholeskyFactor(positive.a, cdiag, 1, nullptr), 1);
    EXPECT_EQ(cdiag[0], Complex(2, 0));
}

TEST(Cholesky, ComplexSymmetricFactorHasNoConjugation) {
    const int n = 60;
    ComplexArray a = RandomComplex(n, n, 31, 3.0 * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            a.a[i][j] = a.a[j][i];
    ComplexArray original(a);
    std::vector<Complex> diag(n);
    ASSERT_EQ(CholeskyFactor(a.a, diag.data(), n, nullptr), 1);
    double worst = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
            Complex sum = 0.0;
            for (int k = 0; k <= i; ++k)
                sum += (k == i ? diag[i] : a.a[i][k]) * (k == j ? diag[j] : a.a[j][k]);
            worst = std::max(worst, std::abs(sum - original.a[i][j]));
        }
    EXPECT_LT(worst, 1e-10) << "L·Lᵀ (transpose, not conjugate) = A";
}

// Large orders go to a team of threads that splits each panel between them; 520 gives three panels
// of unequal width and several threads.
constexpr int kTeamOrder = 520;

template <class Array>
double CroutResidual(const Array& factors, const Array& original, int n) {
    double worst = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            auto sum = factors.a[0][0] * 0.0;
            for (int k = 0; k <= std::min(i, j); ++k)
                sum += factors.a[i][k] * (k == j ? 1.0 : factors.a[k][j]);
            worst = std::max(worst, std::abs(sum - original.a[i][j]));
        }
    return worst;
}

TEST(Crout, TeamFactorsReproduceTheMatrix) {
    const unsigned seed = 88;
    RealArray a = RandomReal(kTeamOrder, kTeamOrder, seed, 2.0 * kTeamOrder);
    RealArray original(a);
    ASSERT_EQ(CroutFactor(a.a, kTeamOrder, nullptr), 1);
    EXPECT_LT(CroutResidual(a, original, kTeamOrder), 1e-9) << "real, seed " << seed;
    ComplexArray c = RandomComplex(kTeamOrder, kTeamOrder, seed, 2.0 * kTeamOrder);
    ComplexArray complexOriginal(c);
    ASSERT_EQ(ComplexCroutFactor(c.a, kTeamOrder), 1);
    EXPECT_LT(CroutResidual(c, complexOriginal, kTeamOrder), 1e-9) << "complex, seed " << seed;
}

template <class Array>
Array SymmetricPositive(unsigned seed, int n) {
    Array a = [&] {
        if constexpr (std::is_same_v<Array, RealArray>)
            return RandomReal(n, n, seed, n);
        else
            return RandomComplex(n, n, seed, 3.0 * n);
    }();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            a.a[i][j] = a.a[j][i];
    return a;
}

template <class Array, class T>
double CholeskyResidual(const Array& factors, const std::vector<T>& diag, const Array& original, int n) {
    double worst = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
            T sum = T(0.0);
            for (int k = 0; k <= i; ++k)
                sum += (k == i ? diag[i] : factors.a[i][k]) * (k == j ? diag[j] : factors.a[j][k]);
            worst = std::max(worst, std::abs(sum - original.a[i][j]));
        }
    return worst;
}

TEST(Cholesky, TeamFactorsReproduceTheMatrix) {
    const unsigned seed = 66;
    RealArray a = SymmetricPositive<RealArray>(seed, kTeamOrder);
    RealArray original(a);
    std::vector<double> diag(kTeamOrder);
    ASSERT_EQ(CholeskyFactor(a.a, diag.data(), kTeamOrder, nullptr), 1);
    EXPECT_LT(CholeskyResidual(a, diag, original, kTeamOrder), 1e-9) << "real, seed " << seed;
    ComplexArray c = SymmetricPositive<ComplexArray>(seed, kTeamOrder);
    ComplexArray complexOriginal(c);
    std::vector<Complex> complexDiag(kTeamOrder);
    ASSERT_EQ(CholeskyFactor(c.a, complexDiag.data(), kTeamOrder, nullptr), 1);
    EXPECT_LT(CholeskyResidual(c, complexDiag, complexOriginal, kTeamOrder), 1e-9)
        << "complex, seed " << seed;
}

// A failure at a column inside a later panel must still leave every column before it complete on all
// rows: those columns do not depend on the failing diagonal, so they equal the factor of the matrix
// that does not fail.
TEST(Cholesky, FailureInsideALaterPanelLeavesTheColumnsBeforeItComplete) {
    const unsigned seed = 67;
    const int failing = 300;
    RealArray good = SymmetricPositive<RealArray>(seed, kTeamOrder);
    RealArray bad(good);
    bad.a[failing][failing] = -1.0;
    std::vector<double> goodDiag(kTeamOrder), badDiag(kTeamOrder, 0.0);
    ASSERT_EQ(CholeskyFactor(good.a, goodDiag.data(), kTeamOrder, nullptr), 1);
    ASSERT_EQ(CholeskyFactor(bad.a, badDiag.data(), kTeamOrder, nullptr), 0);
    double worst = 0.0;
    for (int j = 0; j < failing; ++j) {
        worst = std::max(worst, std::fabs(badDiag[j] - goodDiag[j]));
        for (int i = j + 1; i < kTeamOrder; ++i)
            worst = std::max(worst, std::fabs(bad.a[i][j] - good.a[i][j]));
    }
    EXPECT_LT(worst, 1e-12) << "columns 0.." << failing - 1 << ", seed " << seed;
    EXPECT_EQ(badDiag[failing], 0.0) << "the failing column is not formed";
}

// The real factorisation works where the rows are when they are rows of one block (with or without a
// gap after each row) and through a work copy otherwise; every layout must give LAPACK's factor, stop
// at the row where dpotrf stops and leave the upper triangle and the diagonal as they came in.
struct CholeskyLayoutCase {
    const char* name;
    int n;
    int failing;  // a row whose diagonal is made negative, or -1
    // Held to one processor, where LAPACK takes the whole of an order that goes by panels on several.
    bool oneProcessor = false;
};

class CholeskyLayouts : public ::testing::TestWithParam<CholeskyLayoutCase> {};

// Rows of the layouts the factorisation tells apart.
struct LayoutRows {
    LayoutRows(int n, int stride, bool separate)
        : data(static_cast<std::size_t>(n) * (stride + separate), 0.0) {
        // Separate rows are spaced unevenly, so that they do not read as rows of one block.
        std::size_t at = 0;
        for (int i = 0; i < n; ++i) {
            rows.push_back(data.data() + at);
            at += stride + (separate && i % 2 == 0 ? 1 : 0);
        }
    }
    std::vector<double> data;
    std::vector<double*> rows;
};

TEST_P(CholeskyLayouts, EveryLayoutGivesLapacksFactorAndFailingRow) {
    const CholeskyLayoutCase& c = GetParam();
    const int n = c.n;
    RealArray input = SymmetricPositive<RealArray>(900u + n, n);
    if (c.failing >= 0)
        input.a[c.failing][c.failing] = -1.0;
    // LAPACK: the failing row from the matrix itself, the columns before it from the matrix made
    // positive again at that row (they do not depend on its diagonal).
    std::vector<double> lapack = input.ColumnMajor();
    int info = 0;
    dpotrf_("L", &n, lapack.data(), &n, &info, 1);
    ASSERT_EQ(info, c.failing + 1) << "dpotrf's failing row (1-based, 0 for none)";
    if (c.failing >= 0) {
        RealArray positive(input);
        positive.a[c.failing][c.failing] = n;
        lapack = positive.ColumnMajor();
        dpotrf_("L", &n, lapack.data(), &n, &info, 1);
        ASSERT_EQ(info, 0);
    }
    const int complete = c.failing >= 0 ? c.failing : n;
    struct Layout {
        const char* name;
        int stride;
        bool separate;
    };
    for (const Layout& layout :
         {Layout{"one block", n, false}, Layout{"one block with a gap after each row", n + 3, false},
          Layout{"separate rows", n, true}}) {
        SCOPED_TRACE(layout.name);
        LayoutRows rows(n, layout.stride, layout.separate);
        double** a = rows.rows.data();
        ASSERT_EQ(numeric::UniformRowStride(a, n) > 0, !layout.separate);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                a[i][j] = j >= i ? input.a[i][j] : 1e300;  // only the upper triangle is input
        std::vector<double> diag(n, -7.0);
        parallel::SetProcessorLimit(c.oneProcessor ? 1 : 0);
        EXPECT_EQ(CholeskyFactor(a, diag.data(), n, nullptr), c.failing >= 0 ? 0 : 1);
        parallel::SetProcessorLimit(0);
        double worst = 0.0;
        int changed = 0, untouched = 0;
        for (int j = 0; j < n; ++j) {
            const double* column = lapack.data() + static_cast<std::size_t>(j) * n;
            if (j < complete)
                worst = std::max(worst, std::fabs(diag[j] - column[j]) / std::fabs(column[j]));
            else
                untouched += diag[j] == -7.0;
            for (int i = j + 1; j < complete && i < n; ++i)
                worst = std::max(worst, std::fabs(a[i][j] - column[i]) / (1.0 + std::fabs(column[i])));
            for (int i = 0; i <= j; ++i)
                changed += a[i][j] != input.a[i][j];
        }
        EXPECT_LT(worst, 1e-12) << "the first " << complete << " columns against dpotrf";
        EXPECT_EQ(untouched, n - complete) << "diag beyond the complete columns";
        EXPECT_EQ(changed, 0) << "elements of the upper triangle or the diagonal changed";
    }
}

const CholeskyLayoutCase kCholeskyLayoutCases[] = {
    {"ByTheColumnSteps", 60, -1},
    {"ByTheColumnStepsFailing", 60, 37},
    {"Whole", 300, -1},
    {"FailingAtTheFirstRow", 300, 0},
    {"FailingInTheOnlyBlock", 300, 170},
    {"Panels", 2300, -1},
    {"FailingInALaterPanel", 2300, 1000},
    {"WholeOnOneProcessor", 2300, -1, true},
    {"FailingWholeOnOneProcessor", 2300, 1000, true},
};

INSTANTIATE_TEST_SUITE_P(Cholesky, CholeskyLayouts, ::testing::ValuesIn(kCholeskyLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
