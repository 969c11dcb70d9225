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
const nd::PairSubstituteTexts kPairTexts{
    "NULL entry pointer in CMatrix::Substitute()",
    "NULL index pointer in CMatrix::Substitute()",
    "Non square matrix in CMatrix::Substitute()",
    "Inconsistent Dimensions in CMatrix::Substitute()",
    "Inconsistent index dimensions CMatrix::Substitute()",
    "Inconsistent argument matrix x dimensions CMatrix::Substitute()",
    "Inconsistent argument matrix y dimensions CMatrix::Substitute()",
    "Numerical Error CMatrix::Substitute()",
};
const nd::CholeskyTexts kCholeskyTexts{
    "NULL entry pointer in CMatrix::ChFactor()",
    "Non square matrix in CMatrix::ChFactor()",
    "Cholesky Decomposition Failed in CMatrix::ChFactor()",
    "NULL entry pointer in CMatrix::ChInvert()",
    "Non square matrix in CMatrix::ChInvert()",
    "Non positive definite matrix in CMatrix::ChInvert()",
    "NULL entry pointer in CMatrix::ChSubstitute()",
    "Non square matrix in CMatrix::ChSubstitute()",
    "Inconsistent matrix-vector-index dimensions CMatrix::ChSubstitute()",
    "Cholesky decomposition not performed. Null vector diag in CMatrix::ChSubstitute()",
};
}  // namespace

int CMatrix::Factor() {
    return nd::Factor(*this,
                      {"NULL entry pointer in CMatrix::Factor()", "Non square matrix in CMatrix::Factor()",
                       "Singular matrix in CMatrix::Factor()"});
}

int CMatrix::Factor(int nsub) {
    return nd::FactorSub(*this, nsub, "NULL entry pointer in CMatrix::Factor()",
                         "Inconsistent Dimensions in CMatrix::Factor()",
                         "Singular matrix in CMatrix::Factor()");
}

int CMatrix::FactorQuiet() {
    return nd::FactorQuiet(*this);
}

int CMatrix::FactorUnchecked() {
    return nd::FactorBlock(*this, nrows, true, nullptr);
}

int CMatrix::Substitute(CVector& b) {
    return nd::SubstituteVector(*this, b, kSubstituteTexts);
}

int CMatrix::Substitute(CVector& b, int nsub) {
    return nd::SubstituteVectorSub(*this, b, nsub, kSubstituteTexts.nullEntry, kSubstituteTexts.nullIndex,
                                   "Inconsistent Dimensions in CMatrix::Substitute()",
                                   "Inconsistent nsub in CMatrix::Substitute()");
}

int CMatrix::Substitute(CMatrix& b) {
    return nd::SubstituteColumns(*this, b, kSubstituteTexts, kPairTexts.numericalError);
}

int CMatrix::Substitute(const CMatrix& x, CMatrix& y) {
    return nd::SubstitutePair(*this, x, y, kPairTexts);
}

int CMatrix::Substitute(const CMatrix& x, CMatrix& y, int nsub) {
    return nd::SubstitutePair(*this, x, y, nsub, kPairTexts);
}

int CMatrix::Invert(bool report) {
    return nd::Invert(*this, report,
                      {"NULL entry pointer in CMatrix::Invert()", "Non square matrix in CMatrix::Invert()",
                       "Singular matrix in CMatrix::Invert()", nullptr});
}

double CMatrix::Determinant() {
    if (!entry)
        return Message("NULL entry pointer in CMatrix::Determinant()"), 0.0;
    if (nrows != ncols)
        return Message("Non square matrix in CMatrix::Determinant()"), 0.0;
    return nd::Determinant(*this);
}

int CMatrix::DualSubstitute(CVector& b) {
    if (!entry)
        return Message("NULL entry pointer in CMatrix::DualSubstitute()"), 0;
    if (!index)
        return Message("NULL index pointer in CMatrix::DualSubstitute()"), 0;
    if (nrows != ncols)
        return Message("Non square matrix in CMatrix::DualSubstitute()"), 0;
    if (b.nsize < nrows || nrows != nindex)
        return Message(kSubstituteTexts.dims), 0;
    if (!LuDualSubstitute(entry, nrows, b.entry))
        return 0;
    for (int i = nrows - 1; i >= 0; --i)
        std::swap(b.entry[i], b.entry[index[i]]);
    return 1;
}

int CMatrix::SwapInvert() {
    if (!entry)
        return Message("NULL entry pointer in CMatrix::SwapInvert()"), 0;
    if (nrows != ncols)
        return Message("Non square matrix in CMatrix::SwapInvert()"), 0;
    for (int k = 0; k < nrows; ++k)
        if (!SwapOneVariable(entry, k, nrows))
            return 0;
    return 1;
}

int CMatrix::TransposeFactored() {
    if (nrows != ncols)
        return Message("TransposeFactored is only applicable to square matrices"), 0;
    nd::Transpose(*this);
    for (int i = 0; i < nrows; ++i) {
        for (int j = 0; j < i; ++j)
            entry[i][j] /= entry[j][j];
        for (int j = i + 1; j < ncols; ++j)
            entry[i][j] *= entry[i][i];
    }
    return 1;
}

// Cholesky.

int CMatrix::ChFactor() {
    return nd::ChFactor(*this, kCholeskyTexts);
}
int CMatrix::ChInvert() {
    return nd::ChInvert(*this, kCholeskyTexts);
}
int CMatrix::ChSubstitute(CVector& b) {
    return nd::ChSubstitute(*this, b, kCholeskyTexts);
}

// Pseudo-inverse, rank, condition number, SVD solves.

namespace {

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
    if (!entry)
        return Message("NULL entry pointer in CMatrix::PsInvert()"), 0;
    if (weights.nsize != nrows)
        return Message("weights.nsize != nrows in CMatrix::PsInvert()"), 0;
    return nd::PsInvert(*this, weights.entry, report, "Singular matrix in CMatrix::PsInvert()");
}

int CMatrix::PsInvert(bool report) {
    if (!entry)
        return Message("NULL entry pointer in CMatrix::Invert()"), 0;
    return nd::PsInvert(*this, nullptr, report, "Singular matrix in CMatrix::PsInvert()");
}

int CMatrix::Rank() const {
    int ok = 0;
    const std::vector<double> w = SingularValues(*this, ok);
    if (!ok)
        return -1;
    const double largest = w.empty() ? 0.0 : *std::max_element(w.begin(), w.end());
    return static_cast<int>(std::count_if(w.begin(), w.end(), [&](double s) { return s > 1e-6 * largest; }));
}

double CMatrix::ConditionNumber() const {
    int ok = 0;
    const std::vector<double> w = SingularValues(*this, ok);
    if (!ok)
        return 0.0;
    if (w.empty())
        return -1.0;
    const double largest = *std::max_element(w.begin(), w.end());
    const double smallest = *std::min_element(w.begin(), w.end());
    return smallest == 0.0 ? -1.0 : largest / smallest;
}

int CMatrix::SVDSubstitute(const CVector& w, const CMatrix& v, const CVector& b, CVector& x) const {
    if (b.nsize != nrows)
        return Message("Incompatible vector b dimension in CMatrix::SVDSubstitute()"), 0;
    if (x.nsize < ncols)
        x.Allocate(ncols);
    return SvdBackSubstitute(entry, w.entry, v.entry, nrows, ncols, b.entry, x.entry);
}

int CMatrix::SVDSubstitute(const CVector& w, const CMatrix& v, const CMatrix& b, CMatrix& x) const {
    if (b.nrows != nrows)
        return Message("Incompatible vector b dimension in CMatrix::SVDSubstitute()"), 0;
    if (x.nrows < ncols || x.ncols < b.ncols)
        x.Allocate(ncols, b.ncols);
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
    for (int i = 0; i < n; ++i)
        wmax = std::max(wmax, std::fabs(w[i]));
    for (int i = 0; i < n; ++i)
        w[i] = std::fabs(w[i]) > 1e-6 * wmax ? 1.0 / w[i] : 0.0;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
            v[i][k] *= w[k];
    double** p = NewRealArray2D(n, m);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k)
                sum += v[i][k] * u[j][k];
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
