// Eigenvalue methods of CMatrix and CCMatrix: shape checks, output sizing, the routine, and the
// class convention (1 success, 0 failure) with its messages. A member never reports success after
// a non-convergence message, and no message is shown for a stop request.

#include <cstdio>
#include <string>

#include "common/appglobals.h"
#include "numeric/ccmatrix.h"
#include "numeric/ccvector.h"
#include "numeric/cmatrix.h"
#include "numeric/cvector.h"
#include "numeric/eigencomplexgeneral.h"
#include "numeric/eigenrealgeneral.h"
#include "numeric/eigenrealgeneralized.h"
#include "numeric/progress.h"

namespace {

bool StopRequested() {
    return g_bStopRequested.load(std::memory_order_relaxed) != 0;
}

template <class M>
bool CheckSquare(const M& m) {
    if (m.nrows == m.ncols)
        return true;
    char text[256];
    std::snprintf(text, sizeof text, "Cannot compute Eigenvalues of non-square (%dx%d) matrix %s", m.nrows,
                  m.ncols, m.name.c_str());
    NumericMessage(text);
    return false;
}

/// Turns a routine result into the class convention: 1 for 0, else 0 after M2 (none when stopped).
int ConvergedOrSay(int result, const std::string& name) {
    if (result == 0)
        return 1;
    if (!StopRequested()) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "Eigenvalue analysis of matrix %s did not converge on eigenvalue #%d", name.c_str(),
                      result);
        NumericMessage(text);
    }
    return 0;
}

int GeneralizedResult(int result) {
    if (result == 0)
        return 1;
    if (result > 0) {
        char text[128];
        std::snprintf(text, sizeof text, "Eigenvalue analysis did not converge on eigenvalue #%d", result);
        NumericMessage(text);
    }
    return 0;
}

bool CheckPencil(const CMatrix& a, const CMatrix& b) {
    if (!CheckSquare(a))
        return false;
    if (b.nrows == a.nrows && b.ncols == a.ncols)
        return true;
    char text[128];
    std::snprintf(text, sizeof text, "dBmat dimensions (%dx%d) are incompatible with this matrix", b.nrows,
                  b.ncols);
    NumericMessage(text);
    return false;
}

}  // namespace

int CCMatrix::Eigenvalues(CCVector& w) {
    if (!CheckSquare(*this))
        return 0;
    w.Allocate(nrows);
    return ConvergedOrSay(EigenComplexGeneral(entry, w.entry, nullptr, nrows), name);
}

int CCMatrix::Eigenvalues(CCVector& w, CCMatrix& z) {
    if (!CheckSquare(*this))
        return 0;
    w.Allocate(nrows);
    z.Allocate(nrows);
    CCMatrix copy(*this);
    return ConvergedOrSay(EigenComplexGeneral(copy.entry, w.entry, z.entry, nrows), name);
}

int CMatrix::Eigenvalues(CCVector& w) {
    if (!CheckSquare(*this))
        return 0;
    w.Allocate(nrows);
    return ConvergedOrSay(EigenRealGeneral(entry, w.entry, nullptr, nrows), name);
}

int CMatrix::Eigenvalues(CCVector& w, CCMatrix& z) {
    if (!CheckSquare(*this))
        return 0;
    w.Allocate(nrows);
    z.Allocate(nrows);
    CMatrix copy(*this);
    return ConvergedOrSay(EigenRealGeneral(copy.entry, w.entry, z.entry, nrows), name);
}

int CMatrix::Eigenvalues(const CMatrix& b, CCVector& alpha, CVector& beta) {
    if (!CheckPencil(*this, b))
        return 0;
    alpha.Allocate(nrows);
    beta.Allocate(nrows);
    CMatrix pencil(b);
    return GeneralizedResult(
        EigenRealGeneralized(entry, pencil.entry, nrows, 1, alpha.entry, beta.entry, nullptr, nullptr));
}

int CMatrix::Eigenvalues(const CMatrix& b, CCVector& alpha, CVector& beta, CCMatrix& z, double* pi) {
    if (!CheckPencil(*this, b))
        return 0;
    alpha.Allocate(nrows);
    beta.Allocate(nrows);
    z.Allocate(nrows);
    CMatrix pencil(b);
    return GeneralizedResult(
        EigenRealGeneralized(entry, pencil.entry, nrows, 1, alpha.entry, beta.entry, z.entry, pi));
}

double CCMatrix::EigenPI(const CCVector& w, const CCMatrix& z) {
    return ComplexEigenPerformanceIndex(entry, w.entry, z.entry, nrows);
}

double CMatrix::EigenPI(const CCVector& w, const CCMatrix& z) {
    return EigenPerformanceIndex(entry, w.entry, z.entry, nrows);
}
