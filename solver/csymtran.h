#pragma once

#include <complex>
#include <string_view>

/// Symmetrical-component transforms of three-phase quantities: impedance and admittance matrices,
/// arbitrary 3 × 3 and block matrices, and 3-vectors between phase form (a, b, c) and sequence form
/// (positive, negative, zero, in this column order). Matrices are raw 3 × 3 complex arrays
/// (numeric/rawarrays.h) addressed by row pointers.
class CSymTran {
public:
    using Complex = std::complex<double>;

    CSymTran();
    virtual ~CSymTran();
    CSymTran(const CSymTran&) = delete;
    CSymTran& operator=(const CSymTran&) = delete;

    /// mYabc = mZabc⁻¹, mZ012 = mAinv·mZabc·mA, mY012 = mZ012⁻¹; 0 when an inverse fails (a singular
    /// mZabc leaves mZ012 and mY012 unchanged).
    int PhaseToSequence();
    /// mY012 = mZ012⁻¹, mZabc = mA·mZ012·mAinv, mYabc = mZabc⁻¹; 0 when an inverse fails.
    int SequenceToPhase();
    /// mYabc = mA·mY012·mAinv; 1.
    int SequenceToPhaseAdmittance();
    /// out = mAinv·m·mA; 1.
    int MatrixToSequence(Complex* const* m, Complex** out);
    /// out = mA·m·mAinv; 1.
    int MatrixToPhase(Complex* const* m, Complex** out);
    /// The same for every 3 × 3 block of a 3n × 3n matrix; nothing for n <= 0. 1.
    int BlockMatrixToSequence(Complex* const* m, Complex** out, int n);
    int BlockMatrixToPhase(Complex* const* m, Complex** out, int n);
    /// out = mAinv·v; 1.
    int VectorToSequence(const Complex* v, Complex* out);
    /// out = mA·v; 1.
    int VectorToPhase(const Complex* v, Complex* out);
    /// mZ012 = 0; 1.
    int ClearSequenceImpedance();

    Complex cScalar;
    Complex* vWork[5] = {};
    Complex** mZ012 = nullptr;
    Complex** mY012 = nullptr;
    Complex** mZabc = nullptr;
    Complex** mYabc = nullptr;
    Complex** mWork = nullptr;
    Complex** mAinv = nullptr;
    Complex** mA = nullptr;
    double* vRealWork[4] = {};
    /// The real modal transformation and its inverse.
    double** mT = nullptr;
    double** mTinv = nullptr;
};

/// Formats each row of an n × n complex matrix (" %.4f" of the real parts, then of the imaginary
/// parts) for the debug output, which this program discards.
void DumpComplexMatrix(std::string_view title, const std::complex<double>* const* rows, int n);
