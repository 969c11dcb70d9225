#pragma once

#include <complex>
#include <string>
#include <vector>

class CMatrix;
class CVector;
class CCVector;

/// Dense complex matrix; the twin of CMatrix (numeric/cmatrix.h) with complex elements. Several
/// messages name CMatrix members, as the library always showed them.
class CCMatrix {
public:
    std::string name;
    int nrows = 0;
    int ncols = 0;
    std::complex<double>** entry = nullptr;
    /// Cholesky diagonal (nrows entries), null when none; it follows every change of nrows.
    std::complex<double>* diag = nullptr;
    std::vector<int> zerorows;
    int fixzero = 0;
    int nindex = 0;
    int* index = nullptr;
    int maxrows = 0;
    int maxcols = 0;

    CCMatrix() = default;
    CCMatrix(int rows, int cols);
    CCMatrix(const CCMatrix& other);
    ~CCMatrix();

    CCMatrix& operator=(const CCMatrix& other);
    CCMatrix& operator=(const CMatrix& other);
    /// An nsize x 1 matrix.
    CCMatrix& operator=(const CCVector& other);
    CCMatrix& operator=(const CVector& other);

    void Release();
    void Allocate(int n);
    void Allocate(int rows, int cols);
    void SetSize(int n);
    void SetSize(int rows, int cols);
    void Resize(int n);
    void Resize(int rows, int cols);
    void Zero();
    void Identity(int n);
    void SetDiagonal(const std::complex<double>* values, int n);
    void Set(std::complex<double>** source, int rows, int cols);
    void SetReal(double** source, int rows, int cols);

    CCMatrix& operator*(const CCMatrix& b) const;
    CCVector& operator*(const CCVector& v) const;
    CCVector& operator*(const CVector& v) const;
    CCMatrix& operator*(std::complex<double> s) const;
    CCMatrix& operator+(const CCMatrix& b) const;
    CCMatrix& operator-(const CCMatrix& b) const;
    CCMatrix& operator|(const CCMatrix& b) const;
    CCMatrix& operator*=(const CCMatrix& b);
    CCMatrix& operator*=(const CMatrix& b);
    CCMatrix& operator+=(const CCMatrix& b);
    CCMatrix& operator+=(const CMatrix& b);
    CCMatrix& operator-=(const CCMatrix& b);
    CCMatrix& operator-=(const CMatrix& b);
    CCMatrix& operator*=(double s);
    CCMatrix& operator*=(std::complex<double> s);
    int WeightMult(const CCVector& w);
    void WeightMult(const std::complex<double>* w);

    int GetBlock(CCMatrix& destination, int row1, int col1, int row2, int col2) const;
    int SetBlock(const CCMatrix& source, int row, int col);
    int SetBlock(const CCMatrix& source, int row1, int col1, int row2, int col2);
    void GetRow(CCVector& v, int row) const;
    void GetColumn(CCVector& v, int col) const;
    int SetRow(const CCVector& v, int row);
    int SetColumn(const CCVector& v, int col);
    void AppendRow(const CCVector& v);
    void AppendColumn(const CCVector& v);
    int RemoveRow(int row);
    int RemoveColumn(int col);
    int RemoveReference();
    int RowColumnExchange(const std::vector<int>& index);
    void Transpose();
    void Negate();
    int MakeSymmetric();
    /// Pooled real matrices of the moduli, arguments (radians), imaginary and real parts.
    CMatrix& Magnitude() const;
    CMatrix& Phase() const;
    CMatrix& Imag() const;
    CMatrix& Real() const;
    void Conjugate();
    /// 2·nrows x 2·ncols real block form: z = x + iy becomes rows (x, -y) and (y, x).
    CMatrix& ConvertToReal() const;

    double Norm() const;
    std::complex<double> Trace() const;
    int IsSquare() const { return nrows == ncols ? 1 : 0; }
    int IsScalar() const { return nrows == 1 && ncols == 1 ? 1 : 0; }
    int IsIdentity() const;
    /// Largest |real part| at least 1000 times the largest |imaginary part|.
    int IsReal() const;

    int Factor();
    int Factor(int nsub);
    int FactorQuiet();
    int Substitute(CCVector& b);
    int Substitute(CCVector& b, int nsub);
    int Substitute(CCMatrix& b);
    /// Solves every ROW of b on its first nsub elements.
    int Substitute(CCMatrix& b, int nsub);
    int Substitute(const CCMatrix& x, CCMatrix& y);
    int Substitute(const CCMatrix& x, CCMatrix& y, int nsub);
    int Invert(bool report);
    std::complex<double> Determinant();

    int ChFactor();
    int ChInvert();
    int ChSubstitute(CCVector& b);

    int PsInvert(const CVector& weights, bool report);
    int PsInvert(bool report);

    // Nodal reductions (row and column i belong to node i); numeric/kronreduction.cpp.
    bool KronElim(std::vector<int>& ielim, bool report);
    int KronElim(int ielim, bool report);
    int KronLast(int nelim, bool report);
    /// result = Y_ee⁻¹·Y_ek for the last nelim nodes (e) against the others (k); the matrix is unchanged.
    bool DeKronLast(int nelim, CCMatrix& result, bool report);
    int Collapse(int n);
    int CombineNodes(int node1, int node2);
    int CombineNodeRange(int node1, int node2);
    /// Old node i becomes new node index[i] (elements of joined nodes summed).
    int Contract(const std::vector<int>& index);
    /// New node i takes old node index[i], shared equally among the new nodes of each old node.
    int Expand(const std::vector<int>& index);
    /// Adds B[j][k] into this[index[j]][index[k]].
    int Distribute(const CCMatrix& b, const std::vector<int>& index);

    // Eigenvalues; numeric/eigenmethods.cpp.
    int Eigenvalues(CCVector& w);
    int Eigenvalues(CCVector& w, CCMatrix& z);
    double EigenPI(const CCVector& w, const CCMatrix& z);
};

CCMatrix& operator*(std::complex<double> s, const CCMatrix& a);
