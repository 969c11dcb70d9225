#pragma once

#include <vector>

class CMatrix;
class CVector;

/// Real sparse matrix gathered one entry at a time in any order (entries on the same position
/// are summed), served by rows, by columns, densely or as the left factor of a product. Entries
/// are numbered in creation order and never removed; each row list runs in ascending column
/// order, each column list (built on demand) in ascending row order. Rows and columns passed in
/// must lie inside the matrix.
class CRowLinkedMatrix {
public:
    /// 1 while the column lists describe the current entries.
    int bColumnLinks = 0;
    int nrows = 0;
    int ncols = 0;
    std::vector<int> vRowHead;
    std::vector<int> vRowNext;
    std::vector<int> vColHead;
    std::vector<int> vColNext;
    std::vector<int> vColIndex;
    std::vector<int> vRowIndex;
    std::vector<double> vValue;

    int Init(int rows, int cols);
    /// Adds value at (row, col); a value of 0 adds nothing. Returns 1.
    int AddEntry(int row, int col, double value);
    int BuildColumnLinks();
    int GetRow(CVector& out, int row) const;
    int GetColumn(CVector& out, int col);
    /// C = this · B (B has at least ncols rows).
    int Multiply(const CMatrix& b, CMatrix& c) const;
    /// y = this · x (x has at least ncols elements).
    int Multiply(const CVector& x, CVector& y) const;
    /// Dense copy, cross-checked against the column lists; 0 after "Oops?" when they disagree.
    int ToDense(CMatrix& d);
    int Copy(const CRowLinkedMatrix& other);
    int EntryCount() const { return static_cast<int>(vValue.size()); }
};
