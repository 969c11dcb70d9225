/*
 * Converts three-phase impedances, admittances and vectors between phase values and symmetrical
 * components. The constructor fills the transform mA and its inverse, and a matrix goes to
 * sequence values as mAinv·M·mA and back as mA·M·mAinv. Some methods work on the member matrices,
 * which must hold their input beforehand; the others use only the transforms and the caller's
 * arrays. Sequence rows and columns run positive, negative, zero, despite the 012 in the names.
 */
#include "solver/csymtran.h"

#include "common/cformat.h"
#include "common/debughooks.h"
#include "numeric/crout.h"
#include "numeric/rawarrays.h"

namespace {

using Complex = std::complex<double>;

/// The rotation a = e^(j·120°) held to nine decimals, as the transforms have always used it.
const Complex kA(-0.5, 0.866025404);
// With nine decimals kA·kA2 differs from 1 by less than 1e-9, so a round trip restores values to
// about that precision, not to the last bit.
const Complex kA2(-0.5, -0.866025404);

/// out = x·y for 3 × 3 matrices; out may not alias an input.
void Product(Complex* const* x, Complex* const* y, Complex** out) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Complex sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += x[i][k] * y[k][j];
            out[i][j] = sum;
        }
}

/// out = left·m·right through a private intermediate.
void Sandwich(Complex* const* left, Complex* const* m, Complex* const* right, Complex** out) {
    // The first product is complete before out is written, so out may be the same matrix as m, but
    // not as left, which is still being read.
    Complex row0[3], row1[3], row2[3];
    Complex* middle[3] = {row0, row1, row2};
    Product(m, right, middle);
    Product(left, middle, out);
}

// Collects the result first, so that out may be v itself.
void Apply(Complex* const* m, const Complex* v, Complex* out) {
    Complex result[3];
    for (int i = 0; i < 3; ++i)
        result[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    for (int i = 0; i < 3; ++i)
        out[i] = result[i];
}

/// Applies `transform` to every 3 × 3 block of a 3n × 3n matrix.
template <typename Transform>
void ForEachBlock(Complex* const* m, Complex** out, int n, Transform transform) {
    for (int bi = 0; bi < n; ++bi)
        for (int bj = 0; bj < n; ++bj) {
            // Each block is copied in before its result is written back, so out may be m; n counts
            // blocks, not rows.
            Complex inRows[3][3], outRows[3][3];
            Complex* in[3] = {inRows[0], inRows[1], inRows[2]};
            Complex* result[3] = {outRows[0], outRows[1], outRows[2]};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    in[i][j] = m[3 * bi + i][3 * bj + j];
            transform(in, result);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    out[3 * bi + i][3 * bj + j] = result[i][j];
        }
}

}  // namespace

CSymTran::CSymTran() {
    for (Complex*& v : vWork)
        v = NewComplexArray1D(3);
    // The destructor repeats these lists, so an array added here must be added there to be freed.
    for (Complex*** m : {&mZ012, &mY012, &mZabc, &mYabc, &mWork, &mAinv, &mA})
        *m = NewComplexSquareArray(3);
    for (double*& v : vRealWork)
        v = NewRealArray1D(3);
    mT = NewRealSquareArray(3);
    mTinv = NewRealSquareArray(3);

    const Complex one(1.0, 0.0);
    const Complex rowsA[3][3] = {{one, one, one}, {kA2, kA, one}, {kA, kA2, one}};
    const Complex rowsAinv[3][3] = {{one, kA, kA2}, {one, kA2, kA}, {one, one, one}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            mA[i][j] = rowsA[i][j];
            mAinv[i][j] = rowsAinv[i][j] / 3.0;
        }
    // A real transform pair whose first mode is the mean of the phases: mTinv turns (3, 0, 0) into
    // (1, 1, 1), and mT turns that back.
    const double rowsT[3][3] = {{1, 1, 1}, {1, -2, 1}, {1, 1, -2}};
    const double rowsTinv[3][3] = {{1, 1, 1}, {1, -1, 0}, {1, 0, -1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            mT[i][j] = rowsT[i][j];
            mTinv[i][j] = rowsTinv[i][j] / 3.0;
        }
}

CSymTran::~CSymTran() {
    for (Complex* v : vWork)
        FreeComplexArray1D(v);
    for (Complex** m : {mZ012, mY012, mZabc, mYabc, mWork, mAinv, mA})
        FreeComplexArray2D(m);
    for (double* v : vRealWork)
        FreeRealArray1D(v);
    FreeRealArray2D(mT);
    FreeRealArray2D(mTinv);
}

// With 3 on the diagonal of mZabc and 1 elsewhere, mZ012 becomes diagonal with 2, 2 and 5. The
// sequence members are written only after both inversions succeed; on a failure they keep their
// old values, though mYabc may already be new.
int CSymTran::PhaseToSequence() {
    if (!ComplexCroutInvert(mZabc, mYabc, 3))
        return 0;
    Complex rows[3][3];
    Complex* z012[3] = {rows[0], rows[1], rows[2]};
    Sandwich(mAinv, mZabc, mA, z012);
    Complex inverseRows[3][3];
    Complex* y012[3] = {inverseRows[0], inverseRows[1], inverseRows[2]};
    if (!ComplexCroutInvert(z012, y012, 3))
        return 0;
    // z012 is read again here, which relies on the inversion leaving its input intact.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            mZ012[i][j] = z012[i][j];
            mY012[i][j] = y012[i][j];
        }
    return 1;
}

// A failed first inversion leaves mZabc untouched; after a failed second one, mZabc already holds
// the new phase impedances.
int CSymTran::SequenceToPhase() {
    if (!ComplexCroutInvert(mZ012, mY012, 3))
        return 0;
    Product(mZ012, mAinv, mWork);
    Product(mA, mWork, mZabc);
    return ComplexCroutInvert(mZabc, mYabc, 3) ? 1 : 0;
}

// Needs no inversion, so it also serves a singular mY012; the impedance matrices are neither read
// nor updated.
int CSymTran::SequenceToPhaseAdmittance() {
    Product(mY012, mAinv, mWork);
    Product(mA, mWork, mYabc);
    return 1;
}

int CSymTran::MatrixToSequence(Complex* const* m, Complex** out) {
    Sandwich(mAinv, m, mA, out);
    return 1;
}

int CSymTran::MatrixToPhase(Complex* const* m, Complex** out) {
    Sandwich(mA, m, mAinv, out);
    return 1;
}

// Blocks off the diagonal are transformed in the same way: n = 2 means a 6 × 6 matrix of four
// blocks.
int CSymTran::BlockMatrixToSequence(Complex* const* m, Complex** out, int n) {
    ForEachBlock(m, out, n, [this](Complex* const* in, Complex** result) { MatrixToSequence(in, result); });
    return 1;
}

int CSymTran::BlockMatrixToPhase(Complex* const* m, Complex** out, int n) {
    ForEachBlock(m, out, n, [this](Complex* const* in, Complex** result) { MatrixToPhase(in, result); });
    return 1;
}

// Balanced phases (1, a², a) give (1, 0, 0), a purely positive sequence.
int CSymTran::VectorToSequence(const Complex* v, Complex* out) {
    Apply(mAinv, v, out);
    return 1;
}

int CSymTran::VectorToPhase(const Complex* v, Complex* out) {
    Apply(mA, v, out);
    return 1;
}

// Clears mZ012 alone; mY012 and the phase matrices keep their values.
int CSymTran::ClearSequenceImpedance() {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            mZ012[i][j] = 0.0;
    return 1;
}

// Each text line holds the n real parts of a row followed by its n imaginary parts, with no mark
// between the halves.
void DumpComplexMatrix(std::string_view title, const std::complex<double>* const* rows, int n) {
    std::string text(title);
    text += "\n";
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            text += common::CFormat(" %.4f", rows[i][j].real());
        for (int j = 0; j < n; ++j)
            text += common::CFormat(" %.4f", rows[i][j].imag());
        text += "\n";
    }
    DebugWrite(text);
}
