#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "numeric/ccmatrix.h"
#include "numeric/ccvector.h"
#include "numeric/cmatrix.h"
#include "numeric/cvector.h"
#include "numeric/eigencomplexgeneral.h"
#include "numeric/eigenrealgeneralized.h"
#include "numeric/eigzf.h"
#include "numeric/generalizedindex.h"
#include "testsupport.h"

extern "C" {
void zgeev_(const char* jobvl, const char* jobvr, const int* n, std::complex<double>* a, const int* lda,
            std::complex<double>* w, std::complex<double>* vl, const int* ldvl, std::complex<double>* vr,
            const int* ldvr, std::complex<double>* work, const int* lwork, double* rwork, int* info,
            std::size_t, std::size_t);
void dggev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda, double* b,
            const int* ldb, double* alphar, double* alphai, double* beta, double* vl, const int* ldvl,
            double* vr, const int* ldvr, double* work, const int* lwork, int* info, std::size_t, std::size_t);
}

namespace {

using namespace numeric_test;

/// Largest distance between two eigenvalue sets, each expected value matched to the nearest
/// unused computed one, relative to max(1, |expected|).
double SetDistance(const std::vector<Complex>& expected, const std::vector<Complex>& computed) {
    std::vector<bool> used(computed.size(), false);
    double worst = 0.0;
    for (const Complex& e : expected) {
        double best = std::numeric_limits<double>::infinity();
        std::size_t at = 0;
        for (std::size_t k = 0; k < computed.size(); ++k)
            if (!used[k] && std::abs(computed[k] - e) < best) {
                best = std::abs(computed[k] - e);
                at = k;
            }
        used[at] = true;
        worst = std::max(worst, best / std::max(1.0, std::abs(e)));
    }
    return worst;
}

std::vector<Complex> LapackComplexEigenvalues(const ComplexArray& a) {
    const int n = a.rows;
    std::vector<Complex> m = a.ColumnMajor(), w(n), work(4 * n);
    std::vector<double> rwork(2 * n);
    int info = 0, one = 1, lwork = 4 * n;
    zgeev_("N", "N", &n, m.data(), &n, w.data(), nullptr, &one, nullptr, &one, work.data(), &lwork,
           rwork.data(), &info, 1, 1);
    EXPECT_EQ(info, 0);
    return w;
}

class ComplexEigenAgainstLapack : public ::testing::TestWithParam<int> {};

TEST_P(ComplexEigenAgainstLapack, EigenvalueSetsAndResiduals) {
    const int n = GetParam();
    const unsigned seed = 700u + static_cast<unsigned>(n);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ComplexArray a = RandomComplex(n, n, seed);
    const ComplexArray original(a);
    std::vector<Complex> values(n), vectorsValues(n);
    ASSERT_EQ(EigenComplexGeneral(a.a, values.data(), nullptr, n), 0);
    ComplexArray z(n, n);
    ASSERT_EQ(EigenComplexGeneral(a.a, vectorsValues.data(), z.a, n), 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            ASSERT_EQ(a.a[i][j], original.a[i][j]) << "the input stays unchanged";
    const std::vector<Complex> expected = LapackComplexEigenvalues(original);
    EXPECT_LT(SetDistance(expected, values), 1e-9) << "values only, against LAPACK zgeev";
    EXPECT_LT(SetDistance(expected, vectorsValues), 1e-9) << "with vectors, against LAPACK zgeev";
    // Residual A·z = w·z for every column, scaled: far below 1 for a sound decomposition.
    EXPECT_LT(ComplexEigenPerformanceIndex(a.a, vectorsValues.data(), z.a, n), 1.0);
    for (int j = 0; j < n; ++j) {
        double norm = 0.0;
        for (int i = 0; i < n; ++i)
            norm += std::abs(z.a[i][j]);
        EXPECT_GT(norm, 0.0) << "eigenvector " << j << " must not vanish";
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, ComplexEigenAgainstLapack, ::testing::Values(1, 2, 3, 6, 12));

TEST(ComplexEigen, DiagonalAndHermitianSpecialCases) {
    ComplexArray d(3, 3);
    d.a[0][0] = Complex(1, 2);
    d.a[1][1] = Complex(-3, 0);
    d.a[2][2] = Complex(0, 0.5);
    std::vector<Complex> w(3);
    ComplexArray z(3, 3);
    ASSERT_EQ(EigenComplexGeneral(d.a, w.data(), z.a, 3), 0);
    EXPECT_LT(SetDistance({d.a[0][0], d.a[1][1], d.a[2][2]}, w), 1e-15);
    EXPECT_EQ(ComplexEigenPerformanceIndex(d.a, w.data(), z.a, 3), 0.0) << "exact decomposition";

    ComplexArray h = RandomComplex(5, 5, 77);
    for (int i = 0; i < 5; ++i) {
        h.a[i][i] = h.a[i][i].real();
        for (int j = 0; j < i; ++j)
            h.a[i][j] = std::conj(h.a[j][i]);
    }
    std::vector<Complex> hw(5);
    ASSERT_EQ(EigenComplexGeneral(h.a, hw.data(), nullptr, 5), 0);
    for (const Complex& v : hw)
        EXPECT_NEAR(v.imag(), 0.0, 1e-12) << "Hermitian: real spectrum";
}

struct PencilResult {
    std::vector<Complex> lambdas;  // finite ones
    int infinite = 0;
};

PencilResult LapackPencil(const RealArray& a, const RealArray& b) {
    const int n = a.rows;
    std::vector<double> am = a.ColumnMajor(), bm = b.ColumnMajor(), ar(n), ai(n), be(n), work(16 * n + 16);
    int info = 0, one = 1, lwork = 16 * n + 16;
    dggev_("N", "N", &n, am.data(), &n, bm.data(), &n, ar.data(), ai.data(), be.data(), nullptr, &one,
           nullptr, &one, work.data(), &lwork, &info, 1, 1);
    EXPECT_EQ(info, 0);
    PencilResult r;
    for (int j = 0; j < n; ++j) {
        if (std::fabs(be[j]) < 1e-12)
            ++r.infinite;
        else
            r.lambdas.push_back(Complex(ar[j], ai[j]) / be[j]);
    }
    return r;
}

class GeneralizedAgainstLapack : public ::testing::TestWithParam<int> {};

TEST_P(GeneralizedAgainstLapack, EigenvaluesVectorsAndIndex) {
    Recording ui;
    const int n = GetParam();
    const unsigned seed = 800u + static_cast<unsigned>(n);
    SCOPED_TRACE("seed " + std::to_string(seed));
    RealArray a = RandomReal(n, n, seed), b = RandomReal(n, n, seed + 1, 2.0);
    const RealArray a0(a), b0(b);
    std::vector<Complex> alpha(n);
    std::vector<double> beta(n);
    ComplexArray z(n, n);
    double pi = 0.0;
    ASSERT_EQ(EigenRealGeneralized(a.a, b.a, n, 0, alpha.data(), beta.data(), z.a, &pi), 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            ASSERT_EQ(a.a[i][j], a0.a[i][j]) << "kept because the index was asked for";
    std::vector<Complex> lambdas;
    for (int j = 0; j < n; ++j) {
        ASSERT_GE(beta[j], 0.0);
        lambdas.push_back(alpha[j] / beta[j]);
    }
    EXPECT_LT(SetDistance(LapackPencil(a0, b0).lambdas, lambdas), 1e-5)
        << "against LAPACK dggev; the QZ iteration neglects elements below 9.5e-7 of the norms";
    EXPECT_LT(pi, 100.0) << "performance index of a well-conditioned pencil";
    for (int j = 0; j < n; ++j) {
        bool unit = false;
        for (int i = 0; i < n; ++i)
            unit = unit || z.a[i][j] == Complex(1.0, 0.0);
        EXPECT_TRUE(unit) << "eigenvector " << j << " has a component exactly 1";
    }

    // The fixed-form driver on the same pencil.
    std::vector<double> ac = a0.ColumnMajor(), bc = b0.ColumnMajor(), zc(2 * n * n), work(2 * n * n + 1);
    std::vector<Complex> alpha2(n);
    std::vector<double> beta2(n);
    int order = n, job = 2, ierr = -1;
    ASSERT_EQ(
        eigzf_(ac.data(), &order, bc.data(), &order, &order, &job, reinterpret_cast<double*>(alpha2.data()),
               beta2.data(), zc.data(), &order, work.data(), &ierr),
        1);
    EXPECT_EQ(ierr, 0);
    EXPECT_LT(work[0], 100.0);
    std::vector<Complex> lambdas2;
    for (int j = 0; j < n; ++j)
        lambdas2.push_back(alpha2[j] / beta2[j]);
    EXPECT_LT(SetDistance(lambdas, lambdas2), 1e-6) << "same algorithm, constants differing in the 8th digit";
}

INSTANTIATE_TEST_SUITE_P(Orders, GeneralizedAgainstLapack, ::testing::Values(1, 2, 3, 5, 9));

TEST(Generalized, IdentityAndSingularB) {
    Recording ui;
    const int n = 4;
    RealArray a = RandomReal(n, n, 55);
    RealArray identity(n, n);
    for (int i = 0; i < n; ++i)
        identity.a[i][i] = 1.0;
    const RealArray a0(a);
    std::vector<Complex> alpha(n);
    std::vector<double> beta(n);
    ASSERT_EQ(EigenRealGeneralized(a.a, identity.a, n, 1, alpha.data(), beta.data(), nullptr, nullptr), 0);
    for (double v : beta)
        EXPECT_NEAR(v, 1.0, 1e-12);

    // A = diag(1, 2), B = diag(1, 0): one finite eigenvalue 1, one infinite.
    double aValues[2][2] = {{1, 0}, {0, 2}};
    double bValues[2][2] = {{1, 0}, {0, 0}};
    std::vector<double> ac = {aValues[0][0], aValues[1][0], aValues[0][1], aValues[1][1]};
    std::vector<double> bc = {bValues[0][0], bValues[1][0], bValues[0][1], bValues[1][1]};
    std::vector<double> z(8, 7.0), work(8), alpha2(4), beta2(2);
    int order = 2, job = 0, ierr = -1;
    ASSERT_EQ(eigzf_(ac.data(), &order, bc.data(), &order, &order, &job, alpha2.data(), beta2.data(),
                     z.data(), &order, work.data(), &ierr),
              1);
    EXPECT_EQ(ierr, 0);
    EXPECT_DOUBLE_EQ(alpha2[0], 1.0);
    EXPECT_DOUBLE_EQ(alpha2[2], 2.0);
    EXPECT_DOUBLE_EQ(beta2[0], 1.0);
    EXPECT_DOUBLE_EQ(beta2[1], 0.0);
    EXPECT_EQ(z[0], 7.0) << "job 0 leaves z alone";
}

TEST(Generalized, FixedFormJobRulesAndSingleElement) {
    Recording ui;
    // N = 1 with A = (2), B = (-4): alpha = -2, beta = 4.
    double a = 2.0, b = -4.0, z[2] = {9.0, 9.0}, work[2] = {0, 0}, alpha[2] = {0, 0}, beta = 0;
    int one = 1, job = 0, ierr = -1;
    ASSERT_EQ(eigzf_(&a, &one, &b, &one, &one, &job, alpha, &beta, z, &one, work, &ierr), 1);
    EXPECT_DOUBLE_EQ(alpha[0], -2.0);
    EXPECT_DOUBLE_EQ(alpha[1], 0.0);
    EXPECT_DOUBLE_EQ(beta, 4.0);
    EXPECT_EQ(z[0], 9.0);

    const RealArray pa = RandomReal(3, 3, 91), pb = RandomReal(3, 3, 92, 2.0);
    struct JobCase {
        int job;
        int ldz;
        int ierr;
    };
    for (const JobCase c : {JobCase{7, 3, 66}, JobCase{2, 2, 67}}) {
        SCOPED_TRACE("job " + std::to_string(c.job));
        std::vector<double> ac = pa.ColumnMajor(), bc = pb.ColumnMajor(), zc(18), w(18), al(6), be(3);
        int n = 3, j = c.job, ldz = c.ldz, err = 0;
        ASSERT_EQ(eigzf_(ac.data(), &n, bc.data(), &n, &n, &j, al.data(), be.data(), zc.data(), &ldz,
                         w.data(), &err),
                  1);
        EXPECT_EQ(err, c.ierr);
    }

    // The quality figure reaches the user through the user-interaction service.
    RealArray ga(pa), gb(pb);
    std::vector<Complex> ga2(3);
    std::vector<double> gb2(3);
    EXPECT_EQ(GeneralizedEigenvalues(ga.a, gb.a, 3, ga2.data(), gb2.data()), 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].rfind("PI = ", 0), 0u);
}

TEST(EigenMethods, ShapeMessagesAndEmptyMatrices) {
    Recording ui;
    CMatrix rect(2, 3);
    rect.name = "Ymat";
    CCVector w;
    CCMatrix z;
    CVector beta;
    EXPECT_EQ(rect.Eigenvalues(w), 0);
    EXPECT_EQ(rect.Eigenvalues(w, z), 0);
    CMatrix b3(3, 2);
    CMatrix square(3, 3);
    EXPECT_EQ(square.Eigenvalues(b3, w, beta), 0);
    CCMatrix crect(2, 3);
    crect.name = "Zc";
    EXPECT_EQ(crect.Eigenvalues(w), 0);
    EXPECT_EQ(w.nsize, 0) << "outputs untouched after a refused shape";
    EXPECT_EQ(ui.Messages(),
              (std::vector<std::string>{"Cannot compute Eigenvalues of non-square (2x3) matrix Ymat",
                                        "Cannot compute Eigenvalues of non-square (2x3) matrix Ymat",
                                        "dBmat dimensions (3x2) are incompatible with this matrix",
                                        "Cannot compute Eigenvalues of non-square (2x3) matrix Zc"}));
    CMatrix empty;
    EXPECT_EQ(empty.Eigenvalues(w), 1);
    EXPECT_EQ(empty.Eigenvalues(w, z), 1);
}

TEST(EigenMethods, VectorsGiveASmallIndexAndNonConvergenceIsAFailure) {
    Recording ui;
    const int n = 6;
    RealArray r = RandomReal(n, n, 31);
    CMatrix m;
    m.Set(r.a, n, n);
    m.name = "M";
    CCVector w;
    CCMatrix z;
    ASSERT_EQ(m.Eigenvalues(w, z), 1);
    EXPECT_EQ(m.entry[2][3], r.a[2][3]) << "the overload with vectors works on a copy";
    EXPECT_LT(m.EigenPI(w, z), 1.0);

    ComplexArray c = RandomComplex(n, n, 32);
    CCMatrix cm;
    cm.Set(c.a, n, n);
    ASSERT_EQ(cm.Eigenvalues(w, z), 1);
    EXPECT_LT(cm.EigenPI(w, z), 1.0);

    // Not-a-number elements keep the iteration from converging. The values-only real overload used
    // to report success after its message; it now fails like the others.
    m.entry[1][2] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(m.Eigenvalues(w), 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].rfind("Eigenvalue analysis of matrix M did not converge on eigenvalue #", 0),
              0u);
}

TEST(InvertSVD, FailedDecompositionLeavesTheMatrix) {
    // The decomposition used to run on the matrix itself, so a failure left it overwritten.
    Recording ui;
    CMatrix m(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.entry[i][j] = 1.0 + i + 2 * j;
    m.entry[0][1] = std::numeric_limits<double>::quiet_NaN();
    const CMatrix before(m);
    EXPECT_EQ(m.InvertSVD(), 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == 0 && j == 1)
                continue;
            EXPECT_EQ(m.entry[i][j], before.entry[i][j]);
        }
}

}  // namespace
