#pragma once

#include <string>
#include <vector>

class CMatrix;
class CVector;
class CRowLinkedMatrix;
struct PixelBitmap;

/// Square sparse matrix of doubles with its diagonal held apart: off-diagonal entries are gathered
/// in row lists, packed into compressed rows, and factored on a compressed copy whose pattern a
/// symbolic pass finds first. Factor row k: columns c < k hold -l(k, c), columns f > k hold
/// u(k, f) / p_k, vFDiagonal[k] = 1 / p_k. Row and column numbers passed in lie in 0..n-1.
class CSparseMat {
public:
    int nDimension = 0;
    std::vector<double> vDiagonal;
    std::vector<double> vFDiagonal;
    std::vector<int> vRowiseFirst;
    std::vector<int> vRowiseNext;
    std::vector<int> vRowiseCol;
    std::vector<double> vRowiseValue;
    std::vector<int> vCsrStart;
    std::vector<int> vCsrColumn;
    std::vector<double> vCsrValue;
    std::vector<int> vFStart;
    std::vector<int> vFColumn;
    std::vector<double> vFValue;
    std::vector<int> vWorkList;
    std::vector<int> vWorkList2;
    std::vector<double> vWorkValues;
    /// Column permutation of SparseMatPivotFactor: the column of A stored at each position.
    std::vector<int> vPerm;
    /// Rows whose pivot the last factorisation replaced by dTolerance.
    std::vector<int> vFixedPivots;
    int nPerms = 0;
    int nFills = 0;
    std::string sMessage;
    /// Pivots of smaller magnitude count as singular.
    double dTolerance = 1e-10;

    int SparseMatSetDimension(int n);
    int SparseMatSetUnitDiagonal(int n);
    int SparseMatZero();
    int SparseMatAddEntry(int row, int col, double value);
    int SparseMatIsEmptyRow(int row) const;
    /// Packs the row lists into compressed rows; 0 after a message when a list is out of order.
    int UpdateFromRowiseFirstNext();
    int SparseMatCopy(const CSparseMat& source);
    int SparseMatCopyInput(const CSparseMat& source);
    int SparseMatGrowMatrix(int size);
    int SparseMatGrowFactors(int size);
    /// Factor pattern of the compressed rows; with a text, progress and stop through ReportProgress.
    int SparseMatSymbolicFactor(const char* text);
    /// Factors on the symbolic pattern without pivoting; pivots below dTolerance are replaced and listed.
    int SparseMatNumericFactor(const char* text);
    /// Factors with column interchanges and fill-in found as it goes; 0 when stopped.
    int SparseMatPivotFactor();
    /// Interchanges columns a and b of one compressed structure (its diagonal included).
    static int SparseMatSwapColumns(std::vector<int>& starts, std::vector<int>& columns,
                                    std::vector<double>& diagonal, std::vector<double>& values, int n, int a,
                                    int b);
    int SparseMatSwapMatrixColumns(int a, int b);
    int SparseMatSwapFactorColumns(int a, int b);
    /// Substitution belonging to SparseMatPivotFactor: x replaced by A⁻¹ x.
    int SparseMatSolvePermuted(CVector& x);
    int SparseMatSolve(CVector& x);
    int SparseMatSolve(std::vector<double>& x);
    int SparseMatSolve(std::vector<double>& x, const std::vector<double>& b);
    int SparseMatSolve(CMatrix& x, const CRowLinkedMatrix& b);
    int SparseMatMultiply(const std::vector<double>& x, std::vector<double>& y) const;
    int SparseMatMultiply(const CVector& x, CVector& y) const;
    int SparseMatMultiplyInput(const CVector& x, CVector& y) const;
    double SparseMatGetEntry(int row, int col) const;
    double SparseMatGetFactorEntry(int row, int col) const;
    int SparseMatGetColVec(int icol, std::vector<double>& v);
    /// A new raw n x n array (NewRealSquareArray) holding A; the caller frees it.
    double** SparseMatToArray() const;
    int SparseMatToDense(CMatrix& m) const;
    int SparseMatFactorsToDense(CMatrix& m) const;
    int SparseMatDrawPattern(const PixelBitmap& bm, double dZoom, double dLeft, double dTop, int bWhite,
                             int bFactors) const;
    /// Off-diagonal entries of the compressed rows.
    int StoredEntries() const { return vCsrStart.empty() ? 0 : vCsrStart[nDimension]; }

private:
    void SubstituteInPlace(double* x);
};
