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
const nd::PairSubstituteTexts kPairTexts{
    "NULL entry pointer in CCMatrix::Substitute()",
    "NULL index pointer in CCMatrix::Substitute()",
    "Non square matrix in CCMatrix::Substitute()",
    "Inconsistent Dimensions in CCMatrix::Substitute()",
    "Inconsistent index dimensions CCMatrix::Substitute()",
    "Inconsistent argument matrix x dimensions CCMatrix::Substitute()",
    "Inconsistent argument matrix y dimensions CCMatrix::Substitute()",
    "Numerical Error CCMatrix::Substitute()",
};
const nd::CholeskyTexts kCholeskyTexts{
    "NULL entry pointer in CCMatrix::ChFactor()",
    "Non square matrix in CCMatrix::ChFactor()",
    "Cholesky Decomposition Failed in CCMatrix::ChFactor()",
    "NULL entry pointer in CCMatrix::ChInvert()",
    "Non square matrix in CCMatrix::ChInvert()",
    "Non positive definite matrix in CCMatrix::ChInvert()",
    "NULL entry pointer in CMatrix::ChSubstitute()",
    "Non square matrix in CMatrix::ChSubstitute()",
    "Inconsistent matrix-vector-index dimensions CCMatrix::ChSubstitute()",
    "Cholesky decomposition not performed. Null vector diag in CCMatrix::ChSubstitute()",
};
}  // namespace

int CCMatrix::Factor() {
    return nd::Factor(*this,
                      {"NULL entry pointer in CMatrix::Factor()", "Non square matrix in CMatrix::Factor()",
                       "Singular matrix in CCMatrix::Factor()"});
}

int CCMatrix::Factor(int nsub) {
    return nd::FactorSub(*this, nsub, "NULL entry pointer in CMatrix::Factor()",
                         "Inconsistent Dimensions in CMatrix::Factor(nsub)",
                         "Singular matrix in CCMatrix::Factor(int nsub)");
}

int CCMatrix::FactorQuiet() {
    return nd::FactorQuiet(*this);
}

int CCMatrix::Substitute(CCVector& b) {
    return nd::SubstituteVector(*this, b, kSubstituteTexts);
}

int CCMatrix::Substitute(CCVector& b, int nsub) {
    return nd::SubstituteVectorSub(*this, b, nsub, kSubstituteTexts.nullEntry, kSubstituteTexts.nullIndex,
                                   "Inconsistent Dimensions in CMatrix::Substitute()",
                                   "Inconsistent nsub in CCMatrix::Substitute()");
}

int CCMatrix::Substitute(CCMatrix& b) {
    return nd::SubstituteColumns(*this, b, kSubstituteTexts, kPairTexts.numericalError);
}

int CCMatrix::Substitute(CCMatrix& b, int nsub) {
    if (!entry)
        return Message(kSubstituteTexts.nullEntry), 0;
    if (!index)
        return Message(kSubstituteTexts.nullIndex), 0;
    if (nrows < nsub || ncols < nsub || nsub < 0)
        return Message("Inconsistent matrix dimensions in CMatrix::Substitute()"), 0;
    if (b.ncols < nsub || nsub != nindex)
        return Message(kSubstituteTexts.dims), 0;
    for (int r = 0; r < b.nrows; ++r) {
        if (!Lubksb(entry, nsub, index, b.entry[r])) {
            if (!nd::Stopped())
                Message(kPairTexts.numericalError);
            return 0;
        }
    }
    return 1;
}

int CCMatrix::Substitute(const CCMatrix& x, CCMatrix& y) {
    return nd::SubstitutePair(*this, x, y, kPairTexts);
}

int CCMatrix::Substitute(const CCMatrix& x, CCMatrix& y, int nsub) {
    return nd::SubstitutePair(*this, x, y, nsub, kPairTexts);
}

int CCMatrix::Invert(bool report) {
    return nd::Invert(*this, report,
                      {"NULL entry pointer in CCMatrix::Invert()", "Non square matrix in CCMatrix::Invert()",
                       "Singular matrix in CCMatrix::Invert()", "Matrix Inversion"});
}

Complex CCMatrix::Determinant() {
    if (!entry)
        return Message("NULL entry pointer in CMatrix::Invert()"), Complex(0.0, 0.0);
    if (nrows != ncols)
        return Message("Non square matrix in CMatrix::Invert()"), Complex(0.0, 0.0);
    return nd::Determinant(*this);
}

int CCMatrix::ChFactor() {
    return nd::ChFactor(*this, kCholeskyTexts);
}
int CCMatrix::ChInvert() {
    return nd::ChInvert(*this, kCholeskyTexts);
}
int CCMatrix::ChSubstitute(CCVector& b) {
    return nd::ChSubstitute(*this, b, kCholeskyTexts);
}

int CCMatrix::PsInvert(const CVector& weights, bool report) {
    if (!entry)
        return Message("NULL entry pointer in CMatrix::Invert()"), 0;
    if (weights.nsize != nrows)
        return Message("weights.nsize != nrows in CMatrix::PsInvert()"), 0;
    return nd::PsInvert(*this, weights.entry, report, "Singular matrix in CCMatrix::PsInvert()");
}

int CCMatrix::PsInvert(bool report) {
    if (!entry)
        return Message("NULL entry pointer in CMatrix::Invert()"), 0;
    return nd::PsInvert(*this, nullptr, report, "Singular matrix in CCMatrix::PsInvert()");
}
