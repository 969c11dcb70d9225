// Factorisations, substitutions, inversions and pseudo-inverses of CMatrix.
#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/cholesky.h"
#include "numeric/cmatrix.h"
#include "numeric/cvector.h"
#include "numeric/densematrixops.h"
#include "numeric/matrixkernels.h"
#include "numeric/pseudoinverse.h"
#include "numeric/svd.h"

namespace nd = numeric::detail;
using nd::Message;

namespace {
const nd::SubstituteTexts kSubstituteTexts{
    "NULL entry pointer in CMatrix::Substitute()",
    "NULL index pointer in CMatrix::Substitute()",
    "Non square matrix in CMatrix::Substitute()",
    "Inconsistent matrix-vector-index dimensions CMatrix::Substitute()",
};
}  // namespace

int CMatrix::Factor() {
    return nd::Factor(*this, {"NULL entry pointer in CMatrix::Factor()", "Non square matrix in CMatrix::Factor()",
                              "Singular matrix in CMatrix::Factor()"});
}

int CMatrix::Factor(int nsub) {
    return nd::FactorSub(*this, nsub, "NULL entry pointer in CMatrix::Factor()",
                         "Inconsistent Dimensions in CMatrix::Factor()", "Singular matrix in CMatrix::Factor()");
}

int CMatrix::FactorQuiet() { return nd::FactorQuiet(*this); }

int CMatrix::FactorUnchecked() { return nd::FactorBlock(*this, nrows, true, nullptr); }

int CMatrix::Substitute(CVector& b) { return nd::SubstituteVector(*this, b, kSubstituteTexts); }

int CMatrix::Substitute(CVector& b, int nsub) {
    return nd::SubstituteVectorSub(*this, b, nsub, kSubstituteTexts.nullEntry, kSubstituteTexts.nullIndex,
                                   "Inconsistent Dimensions in CMatrix::Substitute()",
                                   "Inconsistent nsub in CMatrix::Substitute()");
}

int CMatrix::Substitute(CMatrix& b) {
    if (!entry) return Message(kSubstituteTexts.nullEntry), 0;
    if (!index) return Message(kSubstituteTexts.nullIndex), 0;
    if (nrows != ncols) return Message(kSubstituteTexts.nonSquare), 0;
    if (b.nrows < nrows || nrows != nindex) return Message(kSubstituteTexts.dims), 0;
    return nd::SolveColumns(*this, static_cast<CMatrix*>(nullptr), b, b.ncols, nrows,
                            "Numerical Error CMatrix::Substitute()");
}

int CMatrix::Substitute(const CMatrix& x, CMatrix& y) {
    if (!entry) return Message(kSubstituteTexts.nullEntry), 0;
    if (!index) return Message(kSubstituteTexts.nullIndex), 0;
    if (nrows != ncols) return Message(kSubstituteTexts.nonSquare), 0;
    if (nrows != nindex) return Message("Inconsistent index dimensions CMatrix::Substitute()"), 0;
    if (x.nrows < nrows) return Message("Inconsistent argument matrix x dimensions CMatrix::Substitute()"), 0;
    if (y.nrows < nrows || y.ncols < x.ncols)
        return Message("Inconsistent argument matrix y dimensions CMatrix::Substitute()"), 0;
    return nd::SolveColumns(*this, const_cast<CMatrix*>(&x), y, x.ncols, nrows,
                            "Numerical Error CMatrix::Substitute()");
}

int CMatrix::Substitute(const CMatrix& x, CMatrix& y, int nsub) {
    if (!entry) return Message(kSubstituteTexts.nullEntry), 0;
    if (!index) return Message(kSubstituteTexts.nullIndex), 0;
    if (nrows < nsub || ncols < nsub || nsub < 0)
        return Message("Inconsistent Dimensions in CMatrix::Substitute()"), 0;
    if (nsub != nindex) return Message("Inconsistent index dimensions CMatrix::Substitute()"), 0;
    if (x.nrows < nsub) return Message("Inconsistent argument matrix x dimensions CMatrix::Substitute()"), 0;
    if (y.nrows < nsub) return Message("Inconsistent argument matrix y dimensions CMatrix::Substitute()"), 0;
    return nd::SolveColumns(*this, const_cast<CMatrix*>(&x), y, std::min(x.ncols, y.ncols), nsub,
                            "Numerical Error CMatrix::Substitute()");
}

int CMatrix::Invert(bool report) {
    return nd::Invert(*this, report,
                      {"NULL entry pointer in CMatrix::Invert()", "Non square matrix in CMatrix::Invert()",
                       "Singular matrix in CMatrix::Invert()", nullptr});
}

double CMatrix::Determinant() {
    if (!entry) return Message("NULL entry pointer in CMatrix::Determinant()"), 0.0;
    if (nrows != ncols) return Message("Non square matrix in CMatrix::Determinant()"), 0.0;
    return nd::Determinant(*this);
}

int CMatrix::DualSubstitute(CVector& b) {
    if (!entry) return Message("NULL entry pointer in CMatrix::DualSubstitute()"), 0;
    if (!index) return Message("NULL index pointer in CMatrix::DualSubstitute()"), 0;
    if (nrows != ncols) return Message("Non square matrix in CMatrix::DualSubstitute()"), 0;
    if (b.nsize < nrows || nrows != nindex) return Message(kSubstituteTexts.dims), 0;
    if (!LuDualSubstitute(entry, nrows, b.entry)) return 0;
    for (int i = nrows - 1; i >= 0; --i) std::swap(b.entry[i], b.entry[index[i]]);
    return 1;
}

int CMatrix::SwapInvert() {
    if (!entry) return Message("NULL entry pointer in CMatrix::SwapInvert()"), 0;
    if (nrows != ncols) return Message("Non square matrix in CMatrix::SwapInvert()"), 0;
    for (int k = 0; k < nrows; ++k)
        if (!SwapOneVariable(entry, k, nrows)) return 0;
    return 1;
}

int CMatrix::TransposeFactored() {
    if (nrows != ncols) return Message("TransposeFactored is only applicable to square matrices"), 0;
    nd::Transpose(*this);
    for (int i = 0; i < nrows; ++i) {
        for (int j = 0; j < i; ++j) entry[i][j] /= entry[j][j];
        for (int j = i + 1; j < ncols; ++j) entry[i][j] *= entry[i][i];
    }
    return 1;
}

// Cholesky.

int CMatrix::ChFactor() {
    if (!entry) return Message("NULL entry pointer in CMatrix::ChFactor()"), 0;
    if (nrows != ncols) return Message("Non square matrix in CMatrix::ChFactor()"), 0;
    if (!diag) diag = nd::NewVector<double>(nrows);
    if (CholeskyFactor(entry, diag, nrows, nullptr)) return 1;
    if (!nd::Stopped()) Message("Cholesky Decomposition Failed in CMatrix::ChFactor()");
    return 0;
}

int CMatrix::ChInvert() {
    if (!entry) return Message("NULL entry pointer in CMatrix::ChInvert()"), 0;
    if (nrows != ncols) return Message("Non square matrix in CMatrix::ChInvert()"), 0;
    if (!ChFactor()) return Message("Non positive definite matrix in CMatrix::ChInvert()"), 0;
    if (!CholeskyInvert(entry, diag, nrows, nullptr)) return 0;
    for (int i = 1; i < nrows; ++i)
        for (int j = 0; j < i; ++j) entry[j][i] = entry[i][j];
    return 1;
}

int CMatrix::ChSubstitute(CVector& b) {
    if (!entry) return Message("NULL entry pointer in CMatrix::ChSubstitute()"), 0;
    if (nrows != ncols) return Message("Non square matrix in CMatrix::ChSubstitute()"), 0;
    if (nrows != b.nsize) return Message("Inconsistent matrix-vector-index dimensions CMatrix::ChSubstitute()"), 0;
    if (!diag) return Message("Cholesky decomposition not performed. Null vector diag in CMatrix::ChSubstitute()"), 0;
    return CholeskySubstituteInPlace(entry, diag, nrows, b.entry);
}

// Pseudo-inverse, rank, condition number, SVD solves.

namespace {

int PsInvertReal(CMatrix& m, const double* weights, bool report) {
    double** p = NewRealArray2D(m.ncols, m.nrows);
    if (!PseudoInverse(m.entry, weights, p, m.nrows, m.ncols)) {
        if (report && !nd::Stopped()) Message("Singular matrix in CMatrix::PsInvert()");
        FreeRealArray2D(p);
        return 0;
    }
    const int rows = m.ncols, cols = m.nrows;
    m.Release();
    m.entry = p;
    m.nrows = m.maxrows = rows;
    m.ncols = m.maxcols = cols;
    return 1;
}

std::vector<double> SingularValues(const CMatrix& m, int& ok) {
    std::vector<double> w(m.ncols > 0 ? m.ncols : 1, 0.0);
    double** copy = CopyRealArray2D(m.nrows, m.ncols, m.entry);
    ok = copy ? SvdValues(copy, w.data(), m.nrows, m.ncols) : 1;
    FreeRealArray2D(copy);
    w.resize(m.ncols > 0 ? m.ncols : 0);
    return w;
}

}  // namespace

int CMatrix::PsInvert(const CVector& weights, bool report) {
    if (!entry) return Message("NULL entry pointer in CMatrix::PsInvert()"), 0;
    if (weights.nsize != nrows) return Message("weights.nsize != nrows in CMatrix::PsInvert()"), 0;
    return PsInvertReal(*this, weights.entry, report);
}

int CMatrix::PsInvert(bool report) {
    if (!entry) return Message("NULL entry pointer in CMatrix::Invert()"), 0;
    return PsInvertReal(*this, nullptr, report);
}

int CMatrix::Rank() const {
    int ok = 0;
    const std::vector<double> w = SingularValues(*this, ok);
    if (!ok) return -1;
    const double largest = w.empty() ? 0.0 : *std::max_element(w.begin(), w.end());
    return static_cast<int>(std::count_if(w.begin(), w.end(), [&](double s) { return s > 1e-6 * largest; }));
}

double CMatrix::ConditionNumber() const {
    int ok = 0;
    const std::vector<double> w = SingularValues(*this, ok);
    if (!ok) return 0.0;
    if (w.empty()) return -1.0;
    const double largest = *std::max_element(w.begin(), w.end());
    const double smallest = *std::min_element(w.begin(), w.end());
    return smallest == 0.0 ? -1.0 : largest / smallest;
}

int CMatrix::SVDSubstitute(const CVector& w, const CMatrix& v, const CVector& b, CVector& x) const {
    if (b.nsize != nrows) return Message("Incompatible vector b dimension in CMatrix::SVDSubstitute()"), 0;
    if (x.nsize < ncols) x.Allocate(ncols);
    return SvdBackSubstitute(entry, w.entry, v.entry, nrows, ncols, b.entry, x.entry);
}

int CMatrix::SVDSubstitute(const CVector& w, const CMatrix& v, const CMatrix& b, CMatrix& x) const {
    if (b.nrows != nrows) return Message("Incompatible vector b dimension in CMatrix::SVDSubstitute()"), 0;
    if (x.nrows < ncols || x.ncols < b.ncols) x.Allocate(ncols, b.ncols);
    return SvdBackSubstituteMatrix(entry, w.entry, v.entry, nrows, ncols, b.entry, x.entry, b.ncols);
}

int CMatrix::InvertSVD() {
    const int m = nrows, n = ncols;
    std::vector<double> w(n > 0 ? n : 1, 0.0);
    double** v = NewRealSquareArray(n);
    // The decomposition works on a copy, so that a failure leaves the matrix as it was.
    double** u = CopyRealArray2D(m, n, entry);
    const int result = SvdDecompose(u, w.data(), v, m, n);
    if (!result) {
        FreeRealArray2D(u);
        FreeRealArray2D(v);
        return 0;
    }
    double wmax = 0.0;
    for (int i = 0; i < n; ++i) wmax = std::max(wmax, std::fabs(w[i]));
    for (int i = 0; i < n; ++i) w[i] = std::fabs(w[i]) > 1e-6 * wmax ? 1.0 / w[i] : 0.0;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) v[i][k] *= w[k];
    double** p = NewRealArray2D(n, m);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) sum += v[i][k] * u[j][k];
            p[i][j] = sum;
        }
    FreeRealArray2D(v);
    FreeRealArray2D(u);
    FreeRealArray2D(entry);
    entry = p;
    // A Cholesky diagonal follows the new row count.
    nd::FollowDiagonal(*this, n);
    nrows = maxrows = n;
    ncols = maxcols = m;
    return result;
}
