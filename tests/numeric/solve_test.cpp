#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numeric/ccmatrix.h"
#include "numeric/ccvector.h"
#include "numeric/cmatrix.h"
#include "numeric/cvector.h"
#include "numeric/pseudoinverse.h"
#include "numeric/svd.h"
#include "numeric/temppool.h"
#include "testsupport.h"

namespace {

using namespace numeric_test;

void ExpectMatrix(const CMatrix& m, std::initializer_list<std::initializer_list<double>> rows, double tol,
                  const char* what) {
    ASSERT_EQ(m.nrows, static_cast<int>(rows.size())) << what;
    int i = 0;
    for (const auto& r : rows) {
        ASSERT_EQ(m.ncols, static_cast<int>(r.size())) << what;
        int j = 0;
        for (double v : r) {
            EXPECT_NEAR(m.entry[i][j], v, tol) << what << " [" << i << "][" << j << "]";
            ++j;
        }
        ++i;
    }
}

TEST(MatrixSolve, FactorSubstituteAndTheirMessages) {
    Recording recording;
    CMatrix a = Make({{2, 1}, {1, 3}});
    CVector b = MakeVector({3, 4, 99});
    EXPECT_EQ(a.Substitute(b), 0) << "never factored";
    ASSERT_EQ(a.Factor(), 1);
    ASSERT_EQ(a.Substitute(b), 1);
    EXPECT_NEAR(b.entry[0], 1.0, 1e-15);
    EXPECT_NEAR(b.entry[1], 1.0, 1e-15);
    EXPECT_EQ(b.entry[2], 99.0) << "elements beyond nrows are left alone";

    CMatrix singular = Make({{1, 2, 3}, {0, 0, 0}, {4, 5, 7}});
    EXPECT_EQ(singular.Factor(), 0);
    EXPECT_EQ(singular.index, nullptr);
    EXPECT_EQ(singular.zerorows, std::vector<int>{1});
    singular.fixzero = 1;
    EXPECT_EQ(singular.Factor(), 1);
    EXPECT_EQ(a.Factor(-1), 0) << "a negative order is refused";
    EXPECT_EQ(recording.Messages(),
              (std::vector<std::string>{"NULL index pointer in CMatrix::Substitute()",
                                        "Singular matrix in CMatrix::Factor()",
                                        "Inconsistent Dimensions in CMatrix::Factor()"}));

    CMatrix dual = Make({{1, 2}, {3, 4}});
    ASSERT_EQ(dual.Factor(), 1);
    CVector d = MakeVector({4, 6});
    ASSERT_EQ(dual.DualSubstitute(d), 1);
    EXPECT_NEAR(d.entry[0], 1.0, 1e-14) << "Aᵀ·x = b";
    EXPECT_NEAR(d.entry[1], 1.0, 1e-14);

    CMatrix tf = Make({{2, 1}, {4, 5}});
    ASSERT_EQ(tf.Factor(), 1);
    EXPECT_EQ(tf.index[0], 0) << "scaled merits 2/2 against 4/5: no exchange";
    ExpectMatrix(tf, {{2, 1}, {2, 3}}, 0.0, "factors stored in place");
}

TEST(MatrixSolve, InverseAndDeterminantAgainstLapack) {
    const int n = 9;
    const unsigned seed = 404;
    RealArray r = RandomReal(n, n, seed);
    CMatrix m;
    m.Set(r.a, n, n);
    std::vector<double> lapack = r.ColumnMajor();
    std::vector<int> ipiv(n);
    int info = 0;
    dgetrf_(&n, &n, lapack.data(), &n, ipiv.data(), &info);
    double det = 1.0;
    for (int i = 0; i < n; ++i)
        det *= lapack[static_cast<std::size_t>(i) * n + i] * (ipiv[i] != i + 1 ? -1.0 : 1.0);
    EXPECT_NEAR(m.Determinant(), det, 1e-12 * std::fabs(det)) << "seed " << seed;
    const int lwork = 64 * n;
    std::vector<double> work(lwork);
    dgetri_(&n, lapack.data(), &n, ipiv.data(), work.data(), &lwork, &info);
    ASSERT_EQ(info, 0);
    ASSERT_EQ(m.Invert(true), 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR(m.entry[i][j], lapack[static_cast<std::size_t>(j) * n + i], 1e-11) << "seed " << seed;

    CMatrix w = Make({{4, 7}, {2, 6}});
    CMatrix s(w);
    ASSERT_EQ(w.Invert(false), 1);
    ExpectMatrix(w, {{0.6, -0.7}, {-0.2, 0.4}}, 1e-15, "Invert");
    ASSERT_EQ(s.SwapInvert(), 1);
    ExpectMatrix(s, {{0.6, -0.7}, {-0.2, 0.4}}, 1e-15, "SwapInvert");

    CMatrix rowZero = Make({{1, 2}, {0, 0}});
    ASSERT_EQ(rowZero.Invert(false), 1) << "works on the transpose: a zero row is repaired";
    ExpectMatrix(rowZero, {{0, 1e10}, {0.5, -5e9}}, 1e-3, "repaired inverse");
    EXPECT_NEAR(Make({{1, 2}, {2, 4}}).Determinant(), -2e-10, 1e-24);
    EXPECT_EQ(Make({{0, 1}, {1, 0}}).Determinant(), -1.0);

    Recording recording;
    CMatrix columnZero = Make({{1, 0}, {2, 0}});
    EXPECT_EQ(columnZero.Invert(false), 0);
    EXPECT_EQ(columnZero.entry[1][0], 2.0) << "unchanged";
    EXPECT_EQ(Make({{0, 1}, {1, 0}}).SwapInvert(), 0);
    EXPECT_EQ(recording.Messages(), std::vector<std::string>{"Zero DSiagonal in SwapOneVariable"});

    CMatrix f = Make({{2, 1}, {4, 5}});
    ASSERT_EQ(f.Factor(), 1);
    ASSERT_EQ(f.TransposeFactored(), 1);
    ExpectMatrix(f, {{2, 4}, {0.5, 3}}, 0.0, "factors of the transpose");
}

TEST(MatrixSolve, ComplexInverseAndRowSubstitution) {
    const int n = 6;
    ComplexArray r = RandomComplex(n, n, 21);
    CCMatrix m, original;
    m.Set(r.a, n, n);
    original.Set(r.a, n, n);
    ASSERT_EQ(m.Invert(true), 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            Complex sum = 0.0;
            for (int k = 0; k < n; ++k)
                sum += original.entry[i][k] * m.entry[k][j];
            EXPECT_NEAR(std::abs(sum - Complex(i == j ? 1.0 : 0.0)), 0.0, 1e-12);
        }
    CCMatrix f(original);
    ASSERT_EQ(f.FactorQuiet(), 1);
    CCMatrix rows(2, n), cols(n, 2);
    for (int j = 0; j < n; ++j) {
        rows.entry[0][j] = cols.entry[j][0] = Complex(j, 1);
        rows.entry[1][j] = cols.entry[j][1] = Complex(1, -j);
    }
    ASSERT_EQ(f.Substitute(rows, n), 1);
    ASSERT_EQ(f.Substitute(cols), 1);
    for (int j = 0; j < n; ++j) {
        EXPECT_NEAR(std::abs(rows.entry[0][j] - cols.entry[j][0]), 0.0, 1e-13)
            << "rows with nsub, columns without";
        EXPECT_NEAR(std::abs(rows.entry[1][j] - cols.entry[j][1]), 0.0, 1e-13);
    }
}

TEST(MatrixSolve, CholeskyMembersAndMessages) {
    Recording recording;
    CMatrix a = Make({{4, 2}, {2, 5}});
    ASSERT_EQ(a.ChInvert(), 1);
    ExpectMatrix(a, {{0.3125, -0.125}, {-0.125, 0.25}}, 1e-16, "ChInvert");
    CMatrix bad = Make({{1, 2}, {2, 1}});
    EXPECT_EQ(bad.ChFactor(), 0);
    CMatrix never = Make({{4, 2}, {2, 5}});
    CVector b = MakeVector({1, 2});
    EXPECT_EQ(never.ChSubstitute(b), 0);
    CVector longer = MakeVector({1, 2, 3});
    ASSERT_EQ(never.ChFactor(), 1);
    EXPECT_EQ(never.ChSubstitute(longer), 0) << "equal sizes are required";
    EXPECT_EQ(recording.Messages(),
              (std::vector<std::string>{
                  "Cholesky Decomposition Failed in CMatrix::ChFactor()",
                  "Cholesky decomposition not performed. Null vector diag in CMatrix::ChSubstitute()",
                  "Inconsistent matrix-vector-index dimensions CMatrix::ChSubstitute()"}));
}

TEST(PseudoInverse, ClosedFormExamples) {
    RealArray column{{1}, {1}, {1}};
    RealArray p(1, 3);
    ASSERT_EQ(PseudoInverse(column.a, nullptr, p.a, 3, 1), 1);
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(p.a[0][j], 1.0 / 3, 1e-16);
    const double w[] = {1, 1, 2};
    ASSERT_EQ(PseudoInverse(column.a, w, p.a, 3, 1), 1);
    EXPECT_NEAR(p.a[0][0], 0.25, 1e-16);
    EXPECT_NEAR(p.a[0][2], 0.5, 1e-16);

    ComplexArray c(2, 1), cp(1, 2);
    c.a[0][0] = {0, 1};
    c.a[1][0] = {1, 0};
    ASSERT_EQ(PseudoInverse(c.a, nullptr, cp.a, 2, 1), 1);
    EXPECT_NEAR(std::abs(cp.a[0][0] - Complex(0, -0.5)), 0.0, 1e-16);
    EXPECT_NEAR(std::abs(cp.a[0][1] - Complex(0.5, 0)), 0.0, 1e-16);

    Recording recording;
    CMatrix wide = Make({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(wide.PsInvert(true), 0);
    EXPECT_EQ(wide.nrows, 2);
    CMatrix zeroColumn = Make({{1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(zeroColumn.PsInvert(MakeVector({1, 1, 1}), true), 0);
    EXPECT_EQ(zeroColumn.PsInvert(MakeVector({1, 1}), false), 0);
    EXPECT_EQ(recording.Messages(),
              (std::vector<std::string>{"Singular matrix in CMatrix::PsInvert()",
                                        "Singular matrix in CMatrix::PsInvert()",
                                        "weights.nsize != nrows in CMatrix::PsInvert()"}));

    CMatrix tall = Make({{1, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 3}});
    ASSERT_EQ(tall.Factor(1), 1);
    ASSERT_EQ(tall.PsInvert(false), 1);
    EXPECT_EQ(tall.nrows, 2);
    EXPECT_EQ(tall.maxcols, 5);
    EXPECT_EQ(tall.index, nullptr) << "the former factorisation is gone";

    CMatrix square = Make({{4, 7}, {2, 6}});
    ASSERT_EQ(square.PsInvert(false), 1);
    ExpectMatrix(square, {{0.6, -0.7}, {-0.2, 0.4}}, 1e-14, "square pseudo-inverse");
}

// Singular values against LAPACK dgesvd (sorted: the kernel leaves them unsorted).
TEST(Svd, ValuesAndFactorsAgainstLapack) {
    for (const auto& [m, n] : std::vector<std::pair<int, int>>{{7, 4}, {5, 5}, {3, 6}}) {
        const unsigned seed = 500u + m * 10 + n;
        RealArray a = RandomReal(m, n, seed);
        RealArray original(a);
        std::vector<double> lapack = a.ColumnMajor();
        const int k = std::min(m, n);
        std::vector<double> s(k), work(512);
        int info = 0, lwork = 512, one = 1;
        dgesvd_("N", "N", &m, &n, lapack.data(), &m, s.data(), nullptr, &one, nullptr, &one, work.data(),
                &lwork, &info, 1, 1);
        ASSERT_EQ(info, 0);
        std::vector<double> w(n);
        RealArray v(n, n);
        ASSERT_EQ(SvdDecompose(a.a, w.data(), v.a, m, n), 1) << "seed " << seed;
        std::vector<double> sorted = w;
        std::sort(sorted.rbegin(), sorted.rend());
        for (int i = 0; i < k; ++i)
            EXPECT_NEAR(sorted[i], s[i], 1e-12) << m << "x" << n << " seed " << seed;
        for (int i = k; i < n; ++i)
            EXPECT_NEAR(sorted[i], 0.0, 1e-12) << "missing values are zero";
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) {
                double sum = 0.0;
                for (int q = 0; q < n; ++q)
                    sum += a.a[i][q] * w[q] * v.a[j][q];
                EXPECT_NEAR(sum, original.a[i][j], 1e-12) << "U·diag(w)·Vᵀ = A";
            }
        RealArray again(original);
        std::vector<double> values(n);
        ASSERT_EQ(SvdValues(again.a, values.data(), m, n), 1);
        std::sort(values.rbegin(), values.rend());
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(values[i], sorted[i], 1e-12);
    }
}

TEST(Svd, ClosedFormExamples) {
    RealArray d12{{1, 0}, {0, 2}}, v(2, 2);
    double w[2];
    ASSERT_EQ(SvdDecompose(d12.a, w, v.a, 2, 2), 1);
    EXPECT_EQ(w[0], 1.0) << "not sorted";
    EXPECT_EQ(w[1], 2.0);
    RealArray tall{{3, 0}, {0, 0}, {0, 4}};
    ASSERT_EQ(SvdDecompose(tall.a, w, v.a, 3, 2), 1);
    EXPECT_NEAR(w[0], 3.0, 1e-15);
    EXPECT_NEAR(w[1], 4.0, 1e-15);
    RealArray rank1{{1, 0}, {0, 0}};
    EXPECT_EQ(SvdConditionNumber(rank1.a, 2, 2), 0.0);
    ComplexArray c(2, 2);
    c.a[0][0] = {1, 0};
    c.a[1][1] = {2, 0};
    EXPECT_NEAR(ComplexSvdConditionNumber(c.a, 2, 2), 2.0, 1e-14);
    c.a[1][1] = {0, 0};
    EXPECT_EQ(ComplexSvdConditionNumber(c.a, 2, 2), -1.0);

    CMatrix m;
    RealArray src{{1, 0}, {0, 1}, {1, 1}};
    m.Set(src.a, 3, 2);
    ASSERT_EQ(m.InvertSVD(), 1);
    EXPECT_EQ(m.nrows, 2);
    EXPECT_EQ(m.maxcols, 3);
    const double expected[2][3] = {{2.0 / 3, -1.0 / 3, 1.0 / 3}, {-1.0 / 3, 2.0 / 3, 1.0 / 3}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m.entry[i][j], expected[i][j], 1e-15);

    CMatrix r1 = [] {
        CMatrix r(2, 2);
        r.entry[0][0] = 1;
        r.entry[0][1] = 2;
        r.entry[1][0] = 2;
        r.entry[1][1] = 4;
        return r;
    }();
    EXPECT_EQ(r1.Rank(), 1);
    CMatrix id;
    id.Identity(2);
    EXPECT_EQ(id.Rank(), 2);
    CMatrix diag14(2, 2);
    diag14.entry[0][0] = 1;
    diag14.entry[1][1] = 4;
    EXPECT_NEAR(diag14.ConditionNumber(), 4.0, 1e-15);
    CMatrix r10(2, 2);
    r10.entry[0][0] = 1;
    EXPECT_EQ(r10.ConditionNumber(), -1.0);
    EXPECT_EQ(r10.Rank(), 1);
}

TEST(Svd, ComplexDecompositionRebuildsTheMatrix) {
    const int m = 5, n = 3;
    ComplexArray a = RandomComplex(m, n, 77);
    std::vector<Complex> lapack = a.ColumnMajor();
    std::vector<double> s(n), rwork(5 * n);
    std::vector<Complex> work(256);
    int info = 0, lwork = 256, one = 1;
    zgesvd_("N", "N", &m, &n, lapack.data(), &m, s.data(), nullptr, &one, nullptr, &one, work.data(), &lwork,
            rwork.data(), &info, 1, 1);
    ASSERT_EQ(info, 0);
    std::vector<double> w(n);
    ComplexArray vh(n, n), u(m, n);
    ASSERT_EQ(ComplexSvdDecompose(a.a, w.data(), vh.a, u.a, m, n), 1);
    std::vector<double> sorted = w;
    std::sort(sorted.rbegin(), sorted.rend());
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(sorted[i], s[i], 1e-12) << "against LAPACK zgesvd";
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            Complex sum = 0.0;
            for (int q = 0; q < n; ++q)
                sum += u.a[i][q] * w[q] * vh.a[q][j];
            EXPECT_NEAR(std::abs(sum - a.a[i][j]), 0.0, 1e-12) << "u·diag(w)·vh = a";
        }
    // A repeated singular value still gives orthonormal complex vectors.
    ComplexArray id(2, 2), idvh(2, 2), idu(2, 2);
    id.a[0][0] = id.a[1][1] = {1, 0};
    double iw[2];
    ASSERT_EQ(ComplexSvdDecompose(id.a, iw, idvh.a, idu.a, 2, 2), 1);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            Complex sum = 0.0;
            for (int q = 0; q < 2; ++q)
                sum += idu.a[i][q] * iw[q] * idvh.a[q][j];
            EXPECT_NEAR(std::abs(sum - id.a[i][j]), 0.0, 1e-14);
        }
}

}  // namespace
