#pragma once

#include <complex>
#include <cstdio>
#include <utility>
#include <vector>

struct PixelBitmap;
class CVector;
class CMatrix;
class CCVector;
class CCMatrix;

namespace numeric::detail {

/// The dense vector and matrix a sparse matrix of V works with.
template <class V>
struct DenseTypes;
template <>
struct DenseTypes<double> {
    using Vector = ::CVector;
    using Matrix = ::CMatrix;
};
template <>
struct DenseTypes<std::complex<double>> {
    using Vector = ::CCVector;
    using Matrix = ::CCMatrix;
};

/// Storage, ordering, factorisation and substitution shared by the two threaded sparse matrices
/// (CSpatrix with double values, CSpaCmplx with complex ones). Rows and columns are numbered 0 to
/// n - 1; one symmetric renumbering (pOrder: external to internal, pOrderInverse: back) may be
/// applied before the first full factorisation. Entries are threaded into per-row lists kept in
/// ascending column order, and on demand into per-column lists.
///
/// Factor storage, row k with pivot entry pFPivot[k] (column k): columns c < k hold -l(k, c), the
/// pivot holds 1 / p_k, columns f > k hold u(k, f) / p_k (Crout form, columns possibly interchanged:
/// pColumnPerm gives the external variable solved at each position after a full factorisation).
template <class V>
class LinkedSparse {
public:
    using Value = V;
    using DenseVector = typename DenseTypes<V>::Vector;
    using DenseMatrix = typename DenseTypes<V>::Matrix;

    int iOrderingMethod = 1;
    int iPivotMethod = 2;
    int bPartialRefactor = 0;
    double dPivotThreshold = 1e-10;
    double dDiagonalPreference = 1000.0;
    int bLUPointersProcessed = 0;
    int bColumnLinks = 0;
    int bOrdered = 0;
    int nDimension = 0;
    int nEntries = 0;
    int nEntriesAtCopy = 0;
    int nFactorEntries = 0;
    int nEntryCapacity = 0;
    int nFactorCapacity = 0;
    int krow = -1;
    std::vector<int> pRowHead;
    std::vector<int> pColHead;
    std::vector<int> pRowNext;
    std::vector<int> pColNext;
    std::vector<int> pRowIndex;
    std::vector<int> pColIndex;
    std::vector<V> pValue;
    std::vector<int> pFRowHead;
    std::vector<int> pFColHead;
    std::vector<int> pFRowNext;
    std::vector<int> pFColNext;
    std::vector<int> pFRowIndex;
    std::vector<int> pFColIndex;
    std::vector<int> pFPivot;
    std::vector<V> pFValue;
    int iPermSign = 0;
    int nColumnSwaps = 0;
    int nFills = 0;
    int nListed = 0;
    std::vector<int> pOrder;
    std::vector<int> pOrderInverse;
    std::vector<int> pColumnPerm;
    /// Marks of changed external nodes before ordering; from a full factorisation on, the failure
    /// list (external numbers of zero columns and of the row without a pivot), nListed of them.
    std::vector<int> pNodeFlags;
    std::vector<int> pWorkList;
    std::vector<int> pWorkMark;
    std::vector<V> pWorkValues;
    std::vector<double> pColumnScale;

    explicit LinkedSparse(const char* className) : m_className(className) {}

    int SpatrixSetDimension(int n);
    int SpatrixNewEntries(int k);
    int SpatrixNewFactorEntries(int k);
    int SpatrixZeroValues();
    /// Entry number of (row, col), or -1 outside the matrix.
    int SpatrixGetEntryIndex(int row, int col);
    int SpatrixSetValueAt(int entry, V value);
    V SpatrixGetEntry(int row, int col, int bInternal) const;
    int SpatrixRowRange(int row, double& dMin, double& dMax, int bInternal) const;
    int SpatrixIsRowEmpty(int row) const { return pRowHead[row] < 0 ? 1 : 0; }
    void SpatrixSwapRows(int i, int j);
    void SpatrixSwapColumns(int i, int j);
    int SpatrixBuildColumnLinks();

    int SpatrixFactor();
    int SpatrixFactorNpNf();
    int SpatrixPartialFactor(int row);
    int SpatrixCopyToFactors();
    int SpatrixPartialCopyToFactors(int row);
    int SpatrixSelectPivotColumn(int k, int& entry);
    int SpatrixOrderRows();
    int SpatrixColumnScale();
    int SpatrixSwapFactorColumnsSigned(int i, int j);
    int SpatrixBuildFactorColumnLinks();
    int SpatrixSortFactorLists();

    /// x = A⁻¹ b (external numbering); with poll, 0 when a stop is requested.
    int SolveCore(const V* b, V* x, bool poll);
    int SolveSparseCore(const std::vector<std::pair<int, V>>& b, V* x);
    int SolveTransposeCore(const V* b, V* x, const std::vector<std::pair<int, V>>* sparse);
    void MultiplyCore(const V* x, V* y) const;
    void MultiplyTransposeCore(const V* x, V* y);
    /// Column icol into v[0..n-1] (zeros elsewhere); icol must be valid.
    void ColumnCore(int icol, V* v, int bInternal);
    void ToDenseCore(V** m, int bInternal) const;
    void FactorsToDenseCore(V** m) const;
    int DrawPatternCore(const PixelBitmap& bm, double dZoom, double dLeft, double dTop, int bWhite,
                        int bFactors, int bStorageOrder, int iHighlightRow, bool factorsVisible) const;
    int SaveCore(std::FILE* file) const;
    /// Reads a whole file image and takes it only when every count, head, link and column fits.
    int LoadCore(std::FILE* file);

    /// Takes the source's values, or its whole pattern when it has more entries; 0 after a message
    /// when the dimensions differ.
    int SpatrixCopy(const LinkedSparse& source);
    int SpatrixSolve(const DenseVector& b, DenseVector& x);
    /// Solves for every column of b in place; 0 when a solve fails or is stopped.
    int SpatrixSolveMatrix(DenseMatrix& b);
    int SpatrixMultiply(const DenseVector& x, DenseVector& y) const;
    /// Column icol (grows v to n when shorter); 0 after a message for a column outside the matrix.
    int SpatrixGetColVec(int icol, std::vector<V>& v, int bInternal);
    /// Column icol, v allocated to n first; 0 after a message for a column outside the matrix.
    int SpatrixGetColVec(int icol, DenseVector& v, int bInternal);
    int SpatrixToDense(DenseMatrix& m, int bInternal) const;
    int SpatrixFactorsToDense(DenseMatrix& m) const;
    int SpatrixSave(std::FILE* file) const { return SaveCore(file); }
    /// Reads a file image; 0 for a short, damaged or inconsistent one, and the matrix is then unchanged.
    int SpatrixLoad(std::FILE* file) { return LoadCore(file); }

    /// True once a factorisation has built the factor storage since the last SpatrixSetDimension.
    bool FactorStorageBuilt() const { return m_factorStorageBuilt; }

protected:
    enum class InsertMode { Add, Set, Find };
    int Insert(int row, int col, V value, InsertMode mode, int bMark);
    int FindFactorEntry(int row, int col, int bInternal) const;
    void Message(const char* format) const;

private:
    int FullFactor();
    void RefactorRow(int k);
    bool InvertPivot(int entry);

    /// Appends the U part (columns right of the pivot) of finished factor row k to the compact
    /// copy, in ascending columns: the entries given in that order, or sorted from the row list.
    void AppendUpperRow(int k, const std::vector<int>* ascending = nullptr);
    /// Links factor row k as: the L entries given (ascending), the pivot, then its compact U entries.
    void RelinkRow(int k, const std::vector<int>& lower, int pivot);
    void RebuildFactorColumnsFromRows();

    const char* m_className;
    bool m_factorStorageBuilt = false;
    // Compact copy of the U parts of the finished factor rows (entry, column, value by row), so
    // that eliminations stream through arrays instead of chasing the row lists. A row's U entries
    // never change once it is finished; later column interchanges relabel them through m_uPos.
    std::vector<int> m_uStart;
    std::vector<int> m_uEntry;
    std::vector<int> m_uCol;
    std::vector<V> m_uVal;
    std::vector<int> m_uPos;
    bool m_tracking = false;
    // Symmetric pruning of the fill search: once row k2 has c in its L part while k2 lies in U(c),
    // U(c) beyond k2 is contained in U(k2), so the search scans U(c) (sorted) only up to k2.
    // A column interchange that relabels a row's U entries ends pruning for that row.
    std::vector<int> m_prunedEnd;
    std::vector<char> m_unsorted;
};

extern template class LinkedSparse<double>;
extern template class LinkedSparse<std::complex<double>>;

}  // namespace numeric::detail
