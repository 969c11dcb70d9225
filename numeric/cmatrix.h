#pragma once

#include <string>
#include <vector>

class CCMatrix;
class CVector;
class CCVector;

/// Dense real matrix on a raw two-dimensional array (numeric/rawarrays.h). All members are public:
/// callers read nrows, ncols and index entry directly. Storage of maxrows x maxcols may exceed the
/// nrows x ncols in use; fresh storage is zero-filled. Operators and element maps return pooled
/// temporaries (numeric/temppool.h). Failing members show their message (OK box) and return 0.
class CMatrix {
public:
    std::string name;
    int nrows = 0;
    int ncols = 0;
    double** entry = nullptr;
    /// Rows that the last LU factorisation found all-zero or repaired.
    std::vector<int> zerorows;
    /// 1 lets the LU factorisation give an all-zero row a unit diagonal instead of failing.
    int fixzero = 0;
    int nindex = 0;
    /// LU pivot index (nindex entries), null when not factored.
    int* index = nullptr;
    /// Cholesky diagonal (nrows entries), null when none; it follows every change of nrows.
    double* diag = nullptr;
    int maxrows = 0;
    int maxcols = 0;

    CMatrix() = default;
    CMatrix(int rows, int cols);
    /// Copies sizes, capacities, the whole storage and fixzero; no name, no factor data.
    CMatrix(const CMatrix& other);
    ~CMatrix();

    /// Copies into fresh storage, then releases the operator temporaries. Self-assignment is a no-op.
    CMatrix& operator=(const CMatrix& other);
    /// The real parts.
    CMatrix& operator=(const CCMatrix& other);

    // Storage.
    void Release();
    void Allocate(int n);
    void Allocate(int rows, int cols);
    /// Keeps the storage when the capacities suffice (contents kept), else fresh zeros.
    void SetSize(int n);
    void SetSize(int rows, int cols);
    /// As SetSize, but fresh storage receives the overlapping block of the old one.
    void Resize(int n);
    void Resize(int rows, int cols);
    void Zero();
    void SetAll(double value);
    void Ones();
    void Identity(int n);
    void Set(double** source, int rows, int cols);
    int* GetIndex() const { return index; }

    // Arithmetic.
    CMatrix& operator*(const CMatrix& b) const;
    CVector& operator*(const CVector& v) const;
    CVector& operator*(const std::vector<double>& v) const;
    CCVector& operator*(const CCVector& v) const;
    CMatrix& operator*(double s) const;
    CMatrix& operator+(const CMatrix& b) const;
    CMatrix& operator-(const CMatrix& b) const;
    CMatrix& operator-() const;
    /// Side-by-side concatenation.
    CMatrix& operator|(const CMatrix& b) const;
    CMatrix& operator*=(const CMatrix& b);
    CMatrix& operator+=(const CMatrix& b);
    CMatrix& operator-=(const CMatrix& b);
    /// Multiplies column j by w[j]; 1, or 0 after a size message.
    int WeightMult(const CVector& w);
    void WeightMult(const double* w);

    // Structure.
    int GetBlock(CMatrix& destination, int row1, int col1, int row2, int col2) const;
    int SetBlock(const CMatrix& source, int row, int col);
    int SetBlock(const CMatrix& source, int row1, int col1, int row2, int col2);
    void GetRow(CVector& v, int row) const;
    void GetColumn(CVector& v, int col) const;
    int SetRow(const CVector& v, int row);
    int SetColumn(const CVector& v, int col);
    void AppendRow(const CVector& v);
    void AppendColumn(const CVector& v);
    int RemoveRow(int row);
    int RemoveColumn(int col);
    /// Nodal matrix of n nodes to the first n - 1 nodes against the last as reference.
    int RemoveReference();
    /// Moves element [i][j] to [index[i]][index[j]].
    int RowColumnExchange(const std::vector<int>& index);
    void Transpose();
    void Negate();
    int MakeSymmetric();
    /// The matrix becomes U, w the singular values, v the matrix V.
    int SVD(CVector& w, CMatrix& v);

    // Norms and tests.
    double Norm() const;
    double Trace() const;
    int IsSquare() const { return nrows == ncols ? 1 : 0; }
    int IsScalar() const { return nrows == 1 && ncols == 1 ? 1 : 0; }
    int IsIdentity() const;

    // LU factorisation, substitution, inversion.
    int Factor();
    int Factor(int nsub);
    int FactorQuiet();
    int FactorUnchecked();
    int Substitute(CVector& b);
    int Substitute(CVector& b, int nsub);
    int Substitute(CMatrix& b);
    int Substitute(const CMatrix& x, CMatrix& y);
    int Substitute(const CMatrix& x, CMatrix& y, int nsub);
    int Invert(bool report);
    double Determinant();
    /// Solves Aᵀ·x = b with the factors of Factor().
    int DualSubstitute(CVector& b);
    /// In-place inversion by exchange steps, without pivoting.
    int SwapInvert();
    int TransposeFactored();

    // Cholesky.
    int ChFactor();
    int ChInvert();
    int ChSubstitute(CVector& b);

    // Pseudo-inverse, rank, condition, SVD solves.
    int PsInvert(const CVector& weights, bool report);
    int PsInvert(bool report);
    int Rank() const;
    double ConditionNumber() const;
    int SVDSubstitute(const CVector& w, const CMatrix& v, const CVector& b, CVector& x) const;
    int SVDSubstitute(const CVector& w, const CMatrix& v, const CMatrix& b, CMatrix& x) const;
    int InvertSVD();

    // Nodal reductions (row and column i belong to node i); numeric/kronreduction.cpp.
    /// Eliminates the nodes of ielim (sorted in place), highest first; the size stays.
    bool KronElim(std::vector<int>& ielim, bool report);
    int KronElim(int ielim, bool report);
    /// Eliminates the last nelim nodes and shrinks the matrix by nelim.
    int KronLast(int nelim, bool report);
    /// The last n nodes become one.
    int Collapse(int n);
    int CombineNodes(int node1, int node2);
    int CombineNodeRange(int node1, int node2);

    // Eigenvalues; numeric/eigenmethods.cpp.
    /// Values only; the matrix is left holding the reduced form. Returns 1 also after a
    /// non-convergence message.
    int Eigenvalues(CCVector& w);
    int Eigenvalues(CCVector& w, CCMatrix& z);
    /// Generalized problem A·x = λ·B·x; λ = alpha / beta.
    int Eigenvalues(const CMatrix& b, CCVector& alpha, CVector& beta);
    int Eigenvalues(const CMatrix& b, CCVector& alpha, CVector& beta, CCMatrix& z, double* pi);
    double EigenPI(const CCVector& w, const CCMatrix& z);
};

CMatrix& operator*(double s, const CMatrix& a);
