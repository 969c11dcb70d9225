// Factorisations, substitutions, inversions and pseudo-inverses of CCMatrix.
#include <algorithm>
#include <memory>

#include "numeric/ccmatrix.h"
#include "numeric/ccvector.h"
#include "numeric/cholesky.h"
#include "numeric/cvector.h"
#include "numeric/densematrixops.h"
#include "numeric/pseudoinverse.h"

namespace nd = numeric::detail;
using nd::Message;
using Complex = std::complex<double>;

namespace {
const nd::SubstituteTexts kSubstituteTexts{
    "NULL entry pointer in CMatrix::Substitute()",
    "NULL index pointer in CMatrix::Substitute()",
    "Non square matrix in CMatrix::Substitute()",
    "Inconsistent matrix-vector-index dimensions CCMatrix::Substitute()",
};
}  // namespace

int CCMatrix::Factor() {
    return nd::Factor(*this, {"NULL entry pointer in CMatrix::Factor()", "Non square matrix in CMatrix::Factor()",
                              "Singular matrix in CCMatrix::Factor()"});
}

int CCMatrix::Factor(int nsub) {
    return nd::FactorSub(*this, nsub, "NULL entry pointer in CMatrix::Factor()",
                         "Inconsistent Dimensions in CMatrix::Factor(nsub)", "Singular matrix in CCMatrix::Factor(int nsub)");
}

int CCMatrix::FactorQuiet() { return nd::FactorQuiet(*this); }

int CCMatrix::Substitute(CCVector& b) { return nd::SubstituteVector(*this, b, kSubstituteTexts); }

int CCMatrix::Substitute(CCVector& b, int nsub) {
    return nd::SubstituteVectorSub(*this, b, nsub, kSubstituteTexts.nullEntry, kSubstituteTexts.nullIndex,
                                   "Inconsistent Dimensions in CMatrix::Substitute()",
                                   "Inconsistent nsub in CCMatrix::Substitute()");
}

int CCMatrix::Substitute(CCMatrix& b) {
    if (!entry) return Message(kSubstituteTexts.nullEntry), 0;
    if (!index) return Message(kSubstituteTexts.nullIndex), 0;
    if (nrows != ncols) return Message(kSubstituteTexts.nonSquare), 0;
    if (b.nrows < nrows || nrows != nindex) return Message(kSubstituteTexts.dims), 0;
    return nd::SolveColumns(*this, static_cast<CCMatrix*>(nullptr), b, b.ncols, nrows,
                            "Numerical Error CCMatrix::Substitute()");
}

int CCMatrix::Substitute(CCMatrix& b, int nsub) {
    if (!entry) return Message(kSubstituteTexts.nullEntry), 0;
    if (!index) return Message(kSubstituteTexts.nullIndex), 0;
    if (nrows < nsub || ncols < nsub || nsub < 0)
        return Message("Inconsistent matrix dimensions in CMatrix::Substitute()"), 0;
    if (b.ncols < nsub || nsub != nindex) return Message(kSubstituteTexts.dims), 0;
    for (int r = 0; r < b.nrows; ++r) {
        if (!Lubksb(entry, nsub, index, b.entry[r])) {
            if (!nd::Stopped()) Message("Numerical Error CCMatrix::Substitute()");
            return 0;
        }
    }
    return 1;
}

int CCMatrix::Substitute(const CCMatrix& x, CCMatrix& y) {
    if (!entry) return Message("NULL entry pointer in CCMatrix::Substitute()"), 0;
    if (!index) return Message("NULL index pointer in CCMatrix::Substitute()"), 0;
    if (nrows != ncols) return Message("Non square matrix in CCMatrix::Substitute()"), 0;
    if (nrows != nindex) return Message("Inconsistent index dimensions CCMatrix::Substitute()"), 0;
    if (x.nrows < nrows) return Message("Inconsistent argument matrix x dimensions CCMatrix::Substitute()"), 0;
    if (y.nrows < nrows || y.ncols < x.ncols)
        return Message("Inconsistent argument matrix y dimensions CCMatrix::Substitute()"), 0;
    return nd::SolveColumns(*this, const_cast<CCMatrix*>(&x), y, x.ncols, nrows,
                            "Numerical Error CCMatrix::Substitute()");
}

int CCMatrix::Substitute(const CCMatrix& x, CCMatrix& y, int nsub) {
    if (!entry) return Message("NULL entry pointer in CCMatrix::Substitute()"), 0;
    if (!index) return Message("NULL index pointer in CCMatrix::Substitute()"), 0;
    if (nrows < nsub || ncols < nsub || nsub < 0)
        return Message("Inconsistent Dimensions in CCMatrix::Substitute()"), 0;
    if (nsub != nindex) return Message("Inconsistent index dimensions CCMatrix::Substitute()"), 0;
    if (x.nrows < nsub) return Message("Inconsistent argument matrix x dimensions CCMatrix::Substitute()"), 0;
    if (y.nrows < nsub) return Message("Inconsistent argument matrix y dimensions CCMatrix::Substitute()"), 0;
    return nd::SolveColumns(*this, const_cast<CCMatrix*>(&x), y, std::min(x.ncols, y.ncols), nsub,
                            "Numerical Error CCMatrix::Substitute()");
}

int CCMatrix::Invert(bool report) {
    return nd::Invert(*this, report,
                      {"NULL entry pointer in CCMatrix::Invert()", "Non square matrix in CCMatrix::Invert()",
                       "Singular matrix in CCMatrix::Invert()", "Matrix Inversion"});
}

Complex CCMatrix::Determinant() {
    if (!entry) return Message("NULL entry pointer in CMatrix::Invert()"), Complex(0.0, 0.0);
    if (nrows != ncols) return Message("Non square matrix in CMatrix::Invert()"), Complex(0.0, 0.0);
    return nd::Determinant(*this);
}

int CCMatrix::ChFactor() {
    if (!entry) return Message("NULL entry pointer in CCMatrix::ChFactor()"), 0;
    if (nrows != ncols) return Message("Non square matrix in CCMatrix::ChFactor()"), 0;
    if (!diag) diag = nd::NewVector<Complex>(nrows);
    if (CholeskyFactor(entry, diag, nrows, nullptr)) return 1;
    if (!nd::Stopped()) Message("Cholesky Decomposition Failed in CCMatrix::ChFactor()");
    return 0;
}

int CCMatrix::ChInvert() {
    if (!entry) return Message("NULL entry pointer in CCMatrix::ChInvert()"), 0;
    if (nrows != ncols) return Message("Non square matrix in CCMatrix::ChInvert()"), 0;
    if (!ChFactor()) return Message("Non positive definite matrix in CCMatrix::ChInvert()"), 0;
    if (!CholeskyInvert(entry, diag, nrows, nullptr)) return 0;
    for (int i = 1; i < nrows; ++i)
        for (int j = 0; j < i; ++j) entry[j][i] = entry[i][j];
    return 1;
}

int CCMatrix::ChSubstitute(CCVector& b) {
    if (!entry) return Message("NULL entry pointer in CMatrix::ChSubstitute()"), 0;
    if (nrows != ncols) return Message("Non square matrix in CMatrix::ChSubstitute()"), 0;
    if (nrows != b.nsize) return Message("Inconsistent matrix-vector-index dimensions CCMatrix::ChSubstitute()"), 0;
    if (!diag) return Message("Cholesky decomposition not performed. Null vector diag in CCMatrix::ChSubstitute()"), 0;
    return CholeskySubstituteInPlace(entry, diag, nrows, b.entry);
}

namespace {
int PsInvertComplex(CCMatrix& m, const double* weights, bool report) {
    Complex** p = NewComplexArray2D(m.ncols, m.nrows);
    if (!PseudoInverse(m.entry, weights, p, m.nrows, m.ncols)) {
        if (report && !nd::Stopped()) Message("Singular matrix in CCMatrix::PsInvert()");
        FreeComplexArray2D(p);
        return 0;
    }
    const int rows = m.ncols, cols = m.nrows;
    m.Release();
    m.entry = p;
    m.nrows = m.maxrows = rows;
    m.ncols = m.maxcols = cols;
    return 1;
}
}  // namespace

int CCMatrix::PsInvert(const CVector& weights, bool report) {
    if (!entry) return Message("NULL entry pointer in CMatrix::Invert()"), 0;
    if (weights.nsize != nrows) return Message("weights.nsize != nrows in CMatrix::PsInvert()"), 0;
    return PsInvertComplex(*this, weights.entry, report);
}

int CCMatrix::PsInvert(bool report) {
    if (!entry) return Message("NULL entry pointer in CMatrix::Invert()"), 0;
    return PsInvertComplex(*this, nullptr, report);
}
