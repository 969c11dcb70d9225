/*
 * Holds a square sparse matrix as index-linked row and column lists over parallel arrays, factors
 * it into L and U row by row, and solves, multiplies, draws, saves and loads it. Insert builds the
 * row lists; SpatrixFactor then orders the rows, copies the entries to a second set of lists and
 * finds fill and pivots, or, while the pattern is unchanged, only recomputes values. The solves
 * need a finished factorisation. Factoring, solving and link building share the pWork arrays, so
 * one object cannot run two of them at once. Order permutes rows and columns alike, and pivoting
 * interchanges columns only.
 */
#include "numeric/linkedsparse.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>

#include "common/appglobals.h"
#include "common/boundedread.h"
#include "numeric/arrayfiles.h"
#include "numeric/ccmatrix.h"
#include "numeric/ccvector.h"
#include "numeric/cmatrix.h"
#include "numeric/cvector.h"
#include "numeric/magnitude.h"
#include "numeric/pixelbitmap.h"
#include "numeric/progress.h"

namespace numeric::detail {

namespace {

using Complex = std::complex<double>;

// The status line is updated every 50 rows, and only for orders above 1000, so small systems
// factor without touching the display.
constexpr int kStatusRowStep = 50;
constexpr int kStatusMinimumOrder = 1000;

// A zero gives an infinity here and not an error; both callers refuse it through their IsZero and
// IsFinite tests.
double Reciprocal(double p) {
    return 1.0 / p;
}

/// Smith's method; not-a-number for a zero or not-a-number pivot.
Complex Reciprocal(const Complex& p) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double a = p.real();
    const double b = p.imag();
    if (std::isnan(a) || std::isnan(b) || (a == 0.0 && b == 0.0))
        return {nan, nan};
    // Dividing by the larger part first avoids forming a² + b², which would overflow for parts
    // near 1e200. For 3 + 4i the second branch runs: r = 0.75, d = 0.75·3 + 4 = 6.25, and the
    // result is 0.12 - 0.16i.
    if (std::fabs(a) > std::fabs(b)) {
        const double r = b / a;
        const double d = a + b * r;
        // Infinite parts can turn the ratio into not-a-number; returning it in both parts lets the
        // callers refuse the pivot with one finiteness test.
        if (std::isnan(d) || d == 0.0)
            return {nan, nan};
        return {1.0 / d, -(r / d)};
    }
    const double r = a / b;
    const double d = a * r + b;
    if (std::isnan(d) || d == 0.0)
        return {nan, nan};
    return {r / d, -(1.0 / d)};
}

// Relaxed order is enough because the flag carries no other data with it. The long loops poll it
// about once per row and return 0 when it is set.
bool StopRequested() {
    return g_bStopRequested.load(std::memory_order_relaxed) != 0;
}

/// Reads one counted array whose count must equal `expected` (0 allowed); the count is checked
/// against the bytes the file still holds before anything is allocated.
template <class T>
bool ReadExactArray(std::FILE* file, std::vector<T>& out, int expected) {
    std::int32_t count = 0;
    if (std::fread(&count, 1, sizeof count, file) != sizeof count)
        return false;
    return count == expected && ReadElements(file, static_cast<std::size_t>(expected), out);
}

// The two overloads pick the writer by value type, so that SaveCore can be one template for real
// and complex matrices.
bool WriteValues(std::FILE* file, const double* v, int m) {
    return WriteDoubleArray(file, v, m);
}
bool WriteValues(std::FILE* file, const Complex* v, int m) {
    return WriteComplexArray(file, v, m);
}

}  // namespace

template <class V>
void LinkedSparse<V>::Message(const char* text) const {
    NumericMessage(text);
}

// ---------------------------------------------------------------------------------------------
// Storage

template <class V>
int LinkedSparse<V>::SpatrixSetDimension(int n) {
    // A negative order is treated as an empty matrix. Every per-row array is reset to the new
    // size, the permutations become the identity and the entry count drops to 0; the entry arrays
    // keep their capacity for reuse.
    if (n < 0)
        n = 0;
    nDimension = n;
    const auto size = static_cast<std::size_t>(n);
    pRowHead.assign(size, -1);
    pColHead.assign(size, -1);
    pFRowHead.assign(size, -1);
    pFColHead.assign(size, -1);
    pFPivot.assign(size, -1);
    pOrder.resize(size);
    pOrderInverse.resize(size);
    pColumnPerm.resize(size);
    for (int i = 0; i < n; ++i)
        pOrder[i] = pOrderInverse[i] = pColumnPerm[i] = i;
    pNodeFlags.assign(size, 0);
    pWorkList.assign(size, 0);
    pWorkMark.assign(size, 0);
    pWorkValues.assign(size, V{});
    pColumnScale.assign(size, 0.0);
    bLUPointersProcessed = 0;
    bColumnLinks = 0;
    bOrdered = 0;
    nEntries = 0;
    nColumnSwaps = 0;
    nFills = 0;
    nListed = 0;
    krow = -1;
    m_factorStorageBuilt = false;
    return 1;
}

// Reserves k consecutive entries and returns the index of the first. When the capacity is
// exceeded, a quarter of the order is added as slack: with order 100 and 40 entries at capacity
// 40, one more gives capacity 41 + 25 = 66. Growth may move the arrays, so entries are held as
// indices and not as pointers.
template <class V>
int LinkedSparse<V>::SpatrixNewEntries(int k) {
    const int first = nEntries;
    nEntries += k;
    if (nEntries > nEntryCapacity) {
        nEntryCapacity = nEntries + nDimension / 4;
        const auto cap = static_cast<std::size_t>(nEntryCapacity);
        pRowNext.resize(cap);
        pColNext.resize(cap);
        pRowIndex.resize(cap);
        pColIndex.resize(cap);
        pValue.resize(cap);
    }
    return first;
}

// The same growth rule for the factor entries. Fill found during a factorisation is appended here,
// after the entries copied from the matrix, which keeps the low indices equal in both storages.
template <class V>
int LinkedSparse<V>::SpatrixNewFactorEntries(int k) {
    const int first = nFactorEntries;
    nFactorEntries += k;
    if (nFactorEntries > nFactorCapacity) {
        nFactorCapacity = nFactorEntries + nDimension / 4;
        const auto cap = static_cast<std::size_t>(nFactorCapacity);
        pFRowNext.resize(cap);
        pFColNext.resize(cap);
        pFRowIndex.resize(cap);
        pFColIndex.resize(cap);
        pFValue.resize(cap);
    }
    return first;
}

// Clears the values but keeps the pattern and the factor state, so that a matrix refilled at the
// same places can be refactored with its old pivot sequence.
template <class V>
int LinkedSparse<V>::SpatrixZeroValues() {
    std::fill(pValue.begin(), pValue.begin() + nEntries, V{});
    return 1;
}

// Finds the entry in its row list, or links a new one at the place that keeps columns ascending,
// and returns its index, or -1 outside the matrix. Add accumulates and Set replaces; Find leaves
// an existing value alone and creates a missing entry as zero. Later growth and ordering relink
// entries without moving them, so the index stays usable for SpatrixSetValueAt.
template <class V>
int LinkedSparse<V>::Insert(int row, int col, V value, InsertMode mode, int bMark) {
    if (row < 0 || row >= nDimension || col < 0 || col >= nDimension)
        return -1;
    // Marks count only until the rows are ordered, since SpatrixOrderRows is what reads them.
    // After that the same array also receives the list of rows or columns that failed.
    if (!bOrdered && bMark && mode == InsertMode::Add) {
        pNodeFlags[row] = 1;
        pNodeFlags[col] = 1;
    }
    const int r = pOrder[row];
    const int c = pOrder[col];
    int previous = -1;
    int e = pRowHead[r];
    while (e >= 0 && pColIndex[e] < c) {
        previous = e;
        e = pRowNext[e];
    }
    if (e >= 0 && pColIndex[e] == c) {
        if (mode == InsertMode::Add)
            pValue[e] += value;
        else if (mode == InsertMode::Set)
            pValue[e] = value;
        return e;
    }
    const int fresh = SpatrixNewEntries(1);
    pRowNext[fresh] = e;
    if (previous < 0)
        pRowHead[r] = fresh;
    else
        pRowNext[previous] = fresh;
    pColIndex[fresh] = c;
    pRowIndex[fresh] = r;
    pColNext[fresh] = -1;
    pValue[fresh] = mode == InsertMode::Find ? V{} : value;
    // A new entry is in no column list, and the fill pattern of an earlier factorisation does not
    // account for it, so both are declared stale and the next SpatrixFactor starts afresh.
    bColumnLinks = 0;
    bLUPointersProcessed = 0;
    return fresh;
}

template <class V>
int LinkedSparse<V>::SpatrixGetEntryIndex(int row, int col) {
    return Insert(row, col, V{}, InsertMode::Find, 0);
}

template <class V>
int LinkedSparse<V>::SpatrixSetValueAt(int entry, V value) {
    if (entry < 0 || entry >= nEntries)
        return 0;
    pValue[entry] = value;
    return 1;
}

// Internal numbers are positions after ordering; otherwise the caller's numbers are translated
// first. The indices are not range-checked. An entry that is not stored reads as zero.
template <class V>
V LinkedSparse<V>::SpatrixGetEntry(int row, int col, int bInternal) const {
    if (!bInternal) {
        row = pOrder[row];
        col = pOrder[col];
    }
    for (int e = pRowHead[row]; e >= 0; e = pRowNext[e]) {
        if (pColIndex[e] == col)
            return pValue[e];
        // Columns ascend within a row, so passing the wanted one proves it absent.
        if (pColIndex[e] > col)
            break;
    }
    return V{};
}

// The whole list is scanned, without an early stop, because factor rows are out of column order
// while fill is being added. The column is compared with the labels that pivoting has assigned.
// Returns -1 if nothing is stored there.
template <class V>
int LinkedSparse<V>::FindFactorEntry(int row, int col, int bInternal) const {
    if (!bInternal) {
        row = pOrder[row];
        col = pOrder[col];
    }
    for (int e = pFRowHead[row]; e >= 0; e = pFRowNext[e])
        if (pFColIndex[e] == col)
            return e;
    return -1;
}

// Returns the number of stored entries in the row with their smallest and largest magnitudes.
// Stored zeros count too; an empty row gives 0 with dMin infinite and dMax 0.
template <class V>
int LinkedSparse<V>::SpatrixRowRange(int row, double& dMin, double& dMax, int bInternal) const {
    if (!bInternal)
        row = pOrder[row];
    dMin = std::numeric_limits<double>::infinity();
    dMax = 0.0;
    int count = 0;
    for (int e = pRowHead[row]; e >= 0; e = pRowNext[e]) {
        const double m = Magnitude(pValue[e]);
        dMin = std::min(dMin, m);
        dMax = std::max(dMax, m);
        ++count;
    }
    return count;
}

// Relabels the entries of both rows before exchanging the heads, so each list is still found under
// its old number. The column links are left as they are.
template <class V>
void LinkedSparse<V>::SpatrixSwapRows(int i, int j) {
    for (int e = pRowHead[i]; e >= 0; e = pRowNext[e])
        pRowIndex[e] = j;
    for (int e = pRowHead[j]; e >= 0; e = pRowNext[e])
        pRowIndex[e] = i;
    std::swap(pRowHead[i], pRowHead[j]);
}

// The counterpart for columns. It reaches the entries through the column lists, which must
// therefore be built beforehand.
template <class V>
void LinkedSparse<V>::SpatrixSwapColumns(int i, int j) {
    for (int e = pColHead[i]; e >= 0; e = pColNext[e])
        pColIndex[e] = j;
    for (int e = pColHead[j]; e >= 0; e = pColNext[e])
        pColIndex[e] = i;
    std::swap(pColHead[i], pColHead[j]);
}

// Rebuilds the column lists from the row lists. Rows are walked in ascending order and each entry
// is appended at its column's tail, so every column list comes out in ascending rows. The tails
// borrow pWorkList, whose contents are lost.
template <class V>
int LinkedSparse<V>::SpatrixBuildColumnLinks() {
    std::fill(pColHead.begin(), pColHead.end(), -1);
    std::vector<int>& tail = pWorkList;
    std::fill(tail.begin(), tail.end(), -1);
    for (int i = 0; i < nDimension; ++i) {
        for (int e = pRowHead[i]; e >= 0; e = pRowNext[e]) {
            pRowIndex[e] = i;
            pColNext[e] = -1;
            const int c = pColIndex[e];
            if (tail[c] < 0)
                pColHead[c] = e;
            else
                pColNext[tail[c]] = e;
            tail[c] = e;
        }
    }
    bColumnLinks = 1;
    return 1;
}

template <class V>
int LinkedSparse<V>::SpatrixBuildFactorColumnLinks() {
    std::fill(pFColHead.begin(), pFColHead.end(), -1);
    std::vector<int>& tail = pWorkList;
    std::fill(tail.begin(), tail.end(), -1);
    for (int i = 0; i < nDimension; ++i) {
        for (int e = pFRowHead[i]; e >= 0; e = pFRowNext[e]) {
            pFRowIndex[e] = i;
            pFColNext[e] = -1;
            const int c = pFColIndex[e];
            if (tail[c] < 0)
                pFColHead[c] = e;
            else
                pFColNext[tail[c]] = e;
            tail[c] = e;
        }
    }
    return 1;
}

template <class V>
int LinkedSparse<V>::SpatrixSortFactorLists() {
    // With every entry in exactly one row list and one column list, both sorts are distributions:
    // walking the columns in ascending order and appending each entry to its row gives rows sorted
    // by column, and walking those rows in order and appending to columns gives columns sorted by
    // row. Keys are distinct within a list, so this is the order of a sort, in linear time.
    const int n = nDimension;
    std::vector<int> tail(static_cast<std::size_t>(n), -1);
    std::vector<int> heads(static_cast<std::size_t>(n), -1);
    for (int c = 0; c < n; ++c)
        for (int e = pFColHead[c]; e >= 0; e = pFColNext[e]) {
            const int r = pFRowIndex[e];
            if (tail[r] < 0)
                heads[r] = e;
            else
                pFRowNext[tail[r]] = e;
            tail[r] = e;
        }
    // The last entry of each row still carries the link it had before; without this terminator the
    // walk over the rows below would run on into another list.
    for (int r = 0; r < n; ++r)
        if (tail[r] >= 0)
            pFRowNext[tail[r]] = -1;
    pFRowHead.swap(heads);
    // The second pass reads only row links while it overwrites column links, just as the first did
    // the reverse, so neither pass destroys the list it is walking.
    std::fill(tail.begin(), tail.end(), -1);
    std::fill(pFColHead.begin(), pFColHead.end(), -1);
    for (int r = 0; r < n; ++r)
        for (int e = pFRowHead[r]; e >= 0; e = pFRowNext[e]) {
            const int c = pFColIndex[e];
            if (tail[c] < 0)
                pFColHead[c] = e;
            else
                pFColNext[tail[c]] = e;
            tail[c] = e;
        }
    for (int c = 0; c < n; ++c)
        if (tail[c] >= 0)
            pFColNext[tail[c]] = -1;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Ordering and factorisation

template <class V>
int LinkedSparse<V>::SpatrixOrderRows() {
    const int n = nDimension;
    std::vector<int> counts(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        int count = 0;
        for (int e = pRowHead[i]; e >= 0; e = pRowNext[e])
            ++count;
        // A row holds at most n entries, so adding n + 1 puts each marked row behind all unmarked
        // ones. With n = 4, a marked row of 2 entries counts 7 and a full unmarked row counts 4.
        if (bPartialRefactor && pNodeFlags[i])
            count += n + 1;
        counts[i] = count;
        pOrderInverse[i] = i;
    }
    SortIntPairs(counts.data(), pOrderInverse.data(), n);
    for (int j = 0; j < n; ++j)
        pOrder[pOrderInverse[j]] = j;
    if (!bPartialRefactor) {
        krow = -1;
    } else {
        // The first count above n is the first marked row. From krow on, the rows can be
        // refactored without touching those before it.
        for (int j = 0; j < n; ++j)
            if (counts[j] > n) {
                krow = j;
                break;
            }
    }
    // The heads are moved through a second array because permuting them in place would overwrite
    // heads still to be read.
    std::vector<int> heads(static_cast<std::size_t>(n), -1);
    for (int i = 0; i < n; ++i)
        heads[pOrder[i]] = pRowHead[i];
    pRowHead.swap(heads);
    int* key = pWorkList.data();
    int* entry = pWorkMark.data();
    for (int r = 0; r < n; ++r) {
        int count = 0;
        for (int e = pRowHead[r]; e >= 0; e = pRowNext[e]) {
            pColIndex[e] = pOrder[pColIndex[e]];
            pRowIndex[e] = r;
            key[count] = pColIndex[e];
            entry[count] = e;
            ++count;
        }
        if (count < 2)
            continue;
        // Renumbering the columns has broken the ascending order, which Insert and SpatrixGetEntry
        // rely on, so each row is sorted by its new columns and relinked.
        SortIntPairs(key, entry, count);
        pRowHead[r] = entry[0];
        for (int t = 0; t + 1 < count; ++t)
            pRowNext[entry[t]] = entry[t + 1];
        pRowNext[entry[count - 1]] = -1;
    }
    // The mark array served as sort space; it is handed back zeroed.
    std::fill(pWorkMark.begin(), pWorkMark.end(), 0);
    bColumnLinks = 0;
    bLUPointersProcessed = 0;
    bOrdered = 1;
    return 1;
}

// Loads the matrix values into the factor storage. With a pattern from an earlier factorisation
// only values are replaced; otherwise the row lists are copied too, and the interchanges restart
// from the identity. Matrix entry e and factor entry e are the same element in both cases.
template <class V>
int LinkedSparse<V>::SpatrixCopyToFactors() {
    if (bLUPointersProcessed) {
        // Entries can grow without clearing the flag, as in SpatrixCopy from a larger pattern. The
        // old fill pattern is then unusable, and returning 0 sends SpatrixFactor to a fresh
        // factorisation.
        if (nEntries != nEntriesAtCopy) {
            const std::string text = std::string("Error in ") + m_className + "::SpatrixCopyToFactors()";
            Message(text.c_str());
            return 0;
        }
        std::copy(pValue.begin(), pValue.begin() + nEntries, pFValue.begin());
        // Entries past the matrix's own are fill; they start from zero, as those positions are
        // zero in the matrix.
        std::fill(pFValue.begin() + nEntries, pFValue.begin() + nFactorEntries, V{});
        return 1;
    }
    const auto m = static_cast<std::size_t>(nEntries);
    pFRowHead = pRowHead;
    pFRowNext.assign(pRowNext.begin(), pRowNext.begin() + nEntries);
    pFColIndex.assign(pColIndex.begin(), pColIndex.begin() + nEntries);
    pFValue.assign(pValue.begin(), pValue.begin() + nEntries);
    nFactorEntries = nEntriesAtCopy = nFactorCapacity = nEntries;
    pFColNext.assign(m, -1);
    pFRowIndex.assign(m, -1);
    SpatrixBuildFactorColumnLinks();
    for (int i = 0; i < nDimension; ++i)
        pColumnPerm[i] = i;
    m_factorStorageBuilt = true;
    return 1;
}

// Reloads only the rows from the given one on. The rows before it keep their finished factors, so
// their matrix values must not have changed since they were factored.
template <class V>
int LinkedSparse<V>::SpatrixPartialCopyToFactors(int row) {
    if (!bLUPointersProcessed) {
        Message("Error SpatrixPartialCopyToFactors called with false bLUPointersProcessed");
        return 0;
    }
    for (int r = std::max(row, 0); r < nDimension; ++r) {
        // The whole factor row is cleared first so that its fill entries restart at zero; the
        // matrix entries then land at their shared indices.
        for (int e = pFRowHead[r]; e >= 0; e = pFRowNext[e])
            pFValue[e] = V{};
        for (int e = pRowHead[r]; e >= 0; e = pRowNext[e])
            pFValue[e] = pValue[e];
    }
    return 1;
}

// Computes the reciprocal of the largest magnitude in each column, by which pivot candidates from
// different columns are compared. A column without a nonzero value makes the matrix singular: its
// number in the caller's order goes into pNodeFlags, which here serves as a list with nListed
// entries, and the result is 0.
template <class V>
int LinkedSparse<V>::SpatrixColumnScale() {
    for (int j = 0; j < nDimension; ++j) {
        double m = 0.0;
        for (int e = pFColHead[j]; e >= 0; e = pFColNext[e])
            m = std::max(m, Magnitude(pFValue[e]));
        if (m > 0.0)
            pColumnScale[j] = 1.0 / m;
        else
            pNodeFlags[nListed++] = pOrderInverse[j];
    }
    return nListed == 0 ? 1 : 0;
}

// Exchanges two factor columns by relabelling their entries, together with their scales and
// permutation entries. Each interchange flips iPermSign, so the sign follows the parity of the
// column permutation.
template <class V>
int LinkedSparse<V>::SpatrixSwapFactorColumnsSigned(int i, int j) {
    const auto relabel = [this](int e, int column) {
        pFColIndex[e] = column;
        // Entries already packed into the U arrays need their copied column updated too. The row's
        // packed columns may then no longer ascend, and its shortened search range may no longer
        // hold, so the row is marked unsorted and goes back to its full range.
        if (m_tracking && m_uPos[e] >= 0) {
            m_uCol[m_uPos[e]] = column;
            const int row = pFRowIndex[e];
            m_unsorted[row] = 1;
            m_prunedEnd[row] = -1;
        }
    };
    for (int e = pFColHead[i]; e >= 0; e = pFColNext[e])
        relabel(e, j);
    for (int e = pFColHead[j]; e >= 0; e = pFColNext[e])
        relabel(e, i);
    std::swap(pFColHead[i], pFColHead[j]);
    std::swap(pColumnPerm[i], pColumnPerm[j]);
    std::swap(pColumnScale[i], pColumnScale[j]);
    ++nColumnSwaps;
    iPermSign = -iPermSign;
    return iPermSign;
}

// Chooses the column whose entry in row k becomes the pivot, and returns it with the entry's
// index, or -1 if none qualifies. Nothing is moved here; FullFactor does the interchange. Row k
// must already be reduced by the rows before it.
template <class V>
int LinkedSparse<V>::SpatrixSelectPivotColumn(int k, int& entry) {
    entry = -1;
    const auto search = [&](bool scaled) {
        double best = dPivotThreshold;
        int column = -1;
        for (int e = pFRowHead[k]; e >= 0; e = pFRowNext[e]) {
            const int c = pFColIndex[e];
            if (c < k)
                continue;
            // Rows before krow may pivot only on columns before krow. An interchange across that
            // border would make the leading rows depend on the part that is refactored separately.
            if (k < krow && c >= krow)
                continue;
            const double m = scaled ? Magnitude(pFValue[e]) * pColumnScale[c] : Magnitude(pFValue[e]);
            // The search starts at the threshold, so smaller candidates are never taken. Equal
            // candidates go to the one later in the list.
            if (m >= best) {
                best = m;
                entry = e;
                column = c;
            }
        }
        return column;
    };
    switch (iPivotMethod) {
        case 0: {
            int diagonal = -1;
            for (int e = pFRowHead[k]; e >= 0; e = pFRowNext[e])
                if (pFColIndex[e] == k) {
                    diagonal = e;
                    break;
                }
            if (diagonal >= 0 && Magnitude(pFValue[diagonal]) >= dPivotThreshold) {
                entry = diagonal;
                return k;
            }
            const int column = search(true);
            if (column >= 0)
                return column;
            // With no acceptable candidate elsewhere, even a diagonal below the threshold is
            // offered; InvertPivot has the last word on it.
            if (diagonal >= 0) {
                entry = diagonal;
                return k;
            }
            return -1;
        }
        case 1: {
            // Method 1 favours the diagonal by raising its scale during the search: with a
            // preference of 10, a scaled diagonal of 0.2 counts as 2 and beats a candidate of 1.
            // The saved value is put back because later searches use the same scales.
            const double saved = pColumnScale[k];
            pColumnScale[k] *= dDiagonalPreference;
            const int column = search(true);
            pColumnScale[k] = saved;
            return column;
        }
        case 2:
            return search(false);
        case 3:
            return search(true);
        case 4: {
            // Method 4 prefers the column with the fewest entries in the rows still to be reduced,
            // to hold down fill, provided its scaled entry in row k exceeds 0.0001. The column
            // lists are not sorted at this stage, so each is scanned to its end.
            int best = nDimension;
            int column = -1;
            for (int c = k; c < nDimension; ++c) {
                int count = 0;
                int inRow = -1;
                for (int e = pFColHead[c]; e >= 0; e = pFColNext[e]) {
                    if (pFRowIndex[e] >= k)
                        ++count;
                    if (pFRowIndex[e] == k)
                        inRow = e;
                }
                if (inRow < 0)
                    continue;
                const double s = Magnitude(pFValue[inRow]) * pColumnScale[c];
                if (count < best && s > 0.0001) {
                    best = count;
                    column = c;
                    entry = inRow;
                }
            }
            return column;
        }
        default: {
            const std::string text =
                std::string("Invalid iPivotMethod in ") + m_className + "::SpatrixSelectPivotColumn()";
            Message(text.c_str());
            return -1;
        }
    }
}

// Replaces the pivot by its reciprocal, so that scaling and substitution multiply instead of
// divide. The threshold is tested for real matrices only; a refused pivot leaves the value
// unchanged.
template <class V>
bool LinkedSparse<V>::InvertPivot(int entry) {
    const V p = pFValue[entry];
    if constexpr (std::is_same_v<V, double>) {
        if (dPivotThreshold > Magnitude(p))
            return false;
    }
    // A zero pivot (or one whose reciprocal is not a number) never passes as a factorisation.
    const V r = Reciprocal(p);
    if (IsZero(p) || !IsFinite(r))
        return false;
    pFValue[entry] = r;
    return true;
}

// Copies the U part of finished row k into contiguous arrays, which the elimination of later rows
// reads instead of following links. Rows must be appended in order, since the end of row k is the
// start of row k + 1, and only after scaling, since values are copied. A given list must already
// be in ascending columns.
template <class V>
void LinkedSparse<V>::AppendUpperRow(int k, const std::vector<int>* ascending) {
    const auto first = m_uEntry.size();
    if (ascending) {
        m_uEntry.insert(m_uEntry.end(), ascending->begin(), ascending->end());
    } else {
        for (int f = pFRowHead[k]; f >= 0; f = pFRowNext[f])
            if (pFColIndex[f] > k)
                m_uEntry.push_back(f);
        // Ascending columns, so that the pruned fill search can stop at a column.
        std::sort(m_uEntry.begin() + static_cast<std::ptrdiff_t>(first), m_uEntry.end(),
                  [this](int a, int b) { return pFColIndex[a] < pFColIndex[b]; });
    }
    for (auto q = first; q < m_uEntry.size(); ++q) {
        const int f = m_uEntry[q];
        // The way back from a factor entry to its packed place, used when a later interchange
        // relabels the entry.
        if (m_tracking)
            m_uPos[f] = static_cast<int>(q);
        m_uCol.push_back(pFColIndex[f]);
        m_uVal.push_back(pFValue[f]);
    }
    m_uStart[k + 1] = static_cast<int>(m_uEntry.size());
}

// Links the row as L entries, pivot, U entries. The substitutions depend on this order: what comes
// before the pivot is L, and what follows it is U.
template <class V>
void LinkedSparse<V>::RelinkRow(int k, const std::vector<int>& lower, int pivot) {
    int previous = -1;
    const auto link = [&](int f) {
        if (previous < 0)
            pFRowHead[k] = f;
        else
            pFRowNext[previous] = f;
        previous = f;
    };
    for (int f : lower)
        link(f);
    link(pivot);
    for (int q = m_uStart[k]; q < m_uStart[k + 1]; ++q)
        link(m_uEntry[q]);
    pFRowNext[previous] = -1;
}

// Appending in ascending rows puts the U entries of each column before its pivot and the L entries
// after it, which is the order SolveTransposeCore walks.
template <class V>
void LinkedSparse<V>::RebuildFactorColumnsFromRows() {
    std::vector<int> tail(static_cast<std::size_t>(nDimension), -1);
    std::fill(pFColHead.begin(), pFColHead.end(), -1);
    for (int r = 0; r < nDimension; ++r)
        for (int e = pFRowHead[r]; e >= 0; e = pFRowNext[e]) {
            const int c = pFColIndex[e];
            if (tail[c] < 0)
                pFColHead[c] = e;
            else
                pFColNext[tail[c]] = e;
            tail[c] = e;
        }
    for (int c = 0; c < nDimension; ++c)
        if (tail[c] >= 0)
            pFColNext[tail[c]] = -1;
}

// Factors with pivot search, finding each row's fill just before reducing it. The result holds L
// with its off-diagonal signs reversed, the reciprocal pivots, and U with an implied unit
// diagonal. For rows (2, 4) and (1, 5) without interchange: row 0 stores 0.5 and 4·0.5 = 2; row 1
// stores -1 and the reciprocal of 5 - 1·2 = 3.
template <class V>
int LinkedSparse<V>::FullFactor() {
    const int n = nDimension;
    if (!bOrdered && iOrderingMethod == 1)
        SpatrixOrderRows();
    // The solves leave their last vector in this array, while the row reduction assumes zeros
    // wherever it has not written.
    std::fill(pWorkValues.begin(), pWorkValues.end(), V{});
    std::fill(pWorkMark.begin(), pWorkMark.end(), 0);
    iPermSign = 1;
    nFills = 0;
    nColumnSwaps = 0;
    nListed = 0;
    if (!SpatrixCopyToFactors())
        return 0;
    if (!SpatrixColumnScale())
        return 0;
    if (n == 0) {
        bLUPointersProcessed = 1;
        return 1;
    }
    m_uStart.assign(static_cast<std::size_t>(n) + 1, 0);
    m_uEntry.clear();
    m_uCol.clear();
    m_uVal.clear();
    m_uPos.assign(static_cast<std::size_t>(nFactorEntries), -1);
    m_prunedEnd.assign(static_cast<std::size_t>(n), -1);
    m_unsorted.assign(static_cast<std::size_t>(n), 0);
    m_tracking = true;
    // Ends the tracking on every return path, the failures included, so that later column swaps do
    // not touch the packed arrays.
    struct TrackingEnd {
        bool& flag;
        ~TrackingEnd() { flag = false; }
    } trackingEnd{m_tracking};

    int e = -1;
    int c = SpatrixSelectPivotColumn(0, e);
    pFPivot[0] = e;
    if (c < 0) {
        pNodeFlags[nListed++] = pOrderInverse[0];
        return 0;
    }
    if (c != 0)
        SpatrixSwapFactorColumnsSigned(0, c);
    if (!InvertPivot(e))
        return 0;
    {
        const V r = pFValue[e];
        // Row 0 has nothing to eliminate, and all its other entries belong to U, so they only need
        // scaling by the reciprocal pivot.
        for (int f = pFRowHead[0]; f >= 0; f = pFRowNext[f])
            if (f != e)
                pFValue[f] *= r;
    }
    AppendUpperRow(0);
    std::vector<int> lower;
    lower.reserve(static_cast<std::size_t>(n));
    RelinkRow(0, lower, e);

    V* w = pWorkValues.data();
    int* list = pWorkList.data();
    int* mark = pWorkMark.data();
    std::vector<int> columnEntry(static_cast<std::size_t>(n), -1);
    std::vector<int> upper;
    upper.reserve(static_cast<std::size_t>(n));
    for (int k = 1; k < n; ++k) {
        if (k % kStatusRowStep == 0 && n > kStatusMinimumOrder) {
            char text[64];
            std::snprintf(text, sizeof text, "Factoring - (Row %d of %d)", k, n);
            NumericStatusText(text);
        }
        int length = 0;
        // Spreads row k over the dense work array and records its columns, so that the updates
        // below can address a column directly.
        for (int f = pFRowHead[k]; f >= 0; f = pFRowNext[f]) {
            const int col = pFColIndex[f];
            w[col] = pFValue[f];
            list[length++] = col;
            mark[col] = 1;
        }
        const int scattered = length;
        // Fetched anew for every row because appending the previous row may have moved the packed
        // arrays.
        const int* uCol = m_uCol.data();
        // Finds the fill symbolically. The list grows while it is walked, so a fill column before
        // k has its own U row searched in turn, until no new column turns up.
        for (int t = 0; t < length; ++t) {
            const int lc = list[t];
            if (lc >= k)
                continue;
            const int end = m_prunedEnd[lc] >= 0 ? m_prunedEnd[lc] : m_uStart[lc + 1];
            for (int q = m_uStart[lc]; q < end; ++q) {
                const int col = uCol[q];
                if (mark[col] == 0) {
                    mark[col] = 2;
                    list[length++] = col;
                }
            }
        }
        // Shortens later searches. If U row lc contains column k and row k contains lc, then row k
        // has taken over all columns of lc beyond k, and later rows reach them through k. With
        // columns 3, 5, 9 in U row 1 and row 3 using row 1, only column 3 need be read from then
        // on. This must follow the search above, which still needs the full rows for row k itself.
        for (int t = 0; t < length; ++t) {
            const int lc = list[t];
            if (lc >= k || m_prunedEnd[lc] >= 0 || m_unsorted[lc])
                continue;
            const int* begin = uCol + m_uStart[lc];
            const int* stop = uCol + m_uStart[lc + 1];
            const int* at = std::lower_bound(begin, stop, k);
            if (at != stop && *at == k)
                m_prunedEnd[lc] = static_cast<int>(at - uCol) + 1;
        }
        const int fills = length - scattered;
        // Fill entries are pushed at the front of the row and column lists. The order does not
        // matter yet: the row is relinked once its pivot is known, and the column lists are
        // rebuilt at the end.
        if (fills > 0) {
            nFills += fills;
            const int first = SpatrixNewFactorEntries(fills);
            m_uPos.resize(static_cast<std::size_t>(nFactorEntries), -1);
            for (int t = 0; t < fills; ++t) {
                const int fe = first + t;
                const int col = list[scattered + t];
                pFRowIndex[fe] = k;
                pFColIndex[fe] = col;
                pFValue[fe] = V{};
                pFRowNext[fe] = pFRowHead[k];
                pFRowHead[k] = fe;
                pFColNext[fe] = pFColHead[col];
                pFColHead[col] = fe;
            }
        }
        std::sort(list, list + length);  // distinct columns: the same order as SortInts, faster
        // Columns must be taken in ascending order, because w[lc] is final only after all smaller
        // columns have been eliminated.
        for (int t = 0; t < length; ++t) {
            const int lc = list[t];
            if (lc >= k)
                break;
            const V d = w[lc];
            // Stored with its sign reversed, so that forward substitution can add.
            w[lc] = -d;
            // A zero multiplier changes nothing numerically, but its place stays in the pattern,
            // where another set of values may need it.
            if (IsZero(d))
                continue;
            const V* uVal = m_uVal.data();
            // The full U row is used here, not the shortened range, which is valid only for
            // finding the pattern.
            const int end = m_uStart[lc + 1];
            for (int q = m_uStart[lc]; q < end; ++q)
                w[uCol[q]] -= d * uVal[q];
        }
        for (int f = pFRowHead[k]; f >= 0; f = pFRowNext[f]) {
            pFValue[f] = w[pFColIndex[f]];
            // Only columns of the current row are refreshed; others keep indices from earlier
            // rows, so columnEntry may be read only for columns in the list.
            columnEntry[pFColIndex[f]] = f;
        }
        lower.clear();
        int previousDiagonal = -1;  // the entry in column k before the pivot choice, if any
        for (int t = 0; t < length && list[t] <= k; ++t) {
            if (list[t] < k)
                lower.push_back(columnEntry[list[t]]);
            else
                previousDiagonal = columnEntry[k];
        }
        // Clears just the touched places, which keeps the cost proportional to the row's entries
        // instead of the order.
        for (int t = 0; t < length; ++t) {
            w[list[t]] = V{};
            mark[list[t]] = 0;
        }

        c = SpatrixSelectPivotColumn(k, e);
        pFPivot[k] = e;
        if (c < 0) {
            pNodeFlags[nListed++] = pOrderInverse[k];
            return 0;
        }
        if (c != k)
            SpatrixSwapFactorColumnsSigned(k, c);
        if (!InvertPivot(e))
            return 0;
        if (k < n - 1) {
            const V r = pFValue[e];
            for (int f = pFRowHead[k]; f >= 0; f = pFRowNext[f])
                if (pFColIndex[f] > k)
                    pFValue[f] *= r;
        }
        // U entries in ascending column order straight from the sorted pattern: an interchange
        // with column c moved the former diagonal entry to c and the entry of c to the pivot.
        upper.clear();
        // With sorted columns 1, 4, 6, 8, k = 4 and chosen column 6, the former diagonal entry now
        // stands in column 6 and the entry of 6 is the pivot, so U gets the entries of 4 and 8.
        // Had row k no entry in column 4, it would get only that of 8.
        for (int t = 0; t < length; ++t) {
            const int col = list[t];
            if (col <= k)
                continue;
            if (col == c) {
                if (previousDiagonal >= 0)
                    upper.push_back(previousDiagonal);
            } else {
                upper.push_back(columnEntry[col]);
            }
        }
        AppendUpperRow(k, &upper);
        RelinkRow(k, lower, e);
        if (StopRequested())
            return 0;
    }
    // Each row was linked in column order when it was finished; only rows whose U entries a later
    // column interchange relabelled need sorting again. The column lists follow from the rows.
    for (int r = 0; r < n; ++r) {
        if (!m_unsorted[r])
            continue;
        lower.clear();
        for (int f = pFRowHead[r]; f >= 0; f = pFRowNext[f])
            lower.push_back(f);
        std::sort(lower.begin(), lower.end(), [this](int a, int b) { return pFColIndex[a] < pFColIndex[b]; });
        pFRowHead[r] = lower.empty() ? -1 : lower[0];
        for (std::size_t t = 0; t + 1 < lower.size(); ++t)
            pFRowNext[lower[t]] = lower[t + 1];
        if (!lower.empty())
            pFRowNext[lower.back()] = -1;
    }
    RebuildFactorColumnsFromRows();
    m_tracking = false;
    // During the factorisation the permutation held internal column numbers; from here on it gives
    // the caller's number directly, which is what the solves write to.
    for (int i = 0; i < n; ++i)
        pColumnPerm[i] = pOrderInverse[pColumnPerm[i]];
    if (n > kStatusMinimumOrder)
        NumericStatusText("Factoring Completed");
    bLUPointersProcessed = 1;
    return 1;
}

// Refactors on the known pattern if there is one, and otherwise, or after a failure, runs
// FullFactor. With krow of 2 or more only the rows from krow are redone, which assumes that the
// values of the rows before it are unchanged. Returns 1 on success and 0 on a singular matrix, a
// refused pivot or a stop.
template <class V>
int LinkedSparse<V>::SpatrixFactor() {
    if constexpr (!std::is_same_v<V, double>)
        NumericStatusText("Preparing to Factor...");
    if (bLUPointersProcessed) {
        const bool partial = krow >= 2;
        if (partial ? SpatrixPartialFactor(krow) : SpatrixFactorNpNf())
            return 1;
        // A stopped refactoring ends here; a failed one (a pivot that became zero) is reported and
        // followed by a fresh factorisation with pivot search on the matrix's own pattern.
        if (StopRequested())
            return 0;
        Message(partial ? "SpatrixPartialFactor Failed" : "SpatrixFactorNpNf Failed");
        bLUPointersProcessed = 0;
    }
    return FullFactor();
}

// Reduces row k on its existing pattern, which already includes the fill. No column outside the
// row's list is written, so clearing the listed places restores the zeros.
template <class V>
void LinkedSparse<V>::RefactorRow(int k) {
    V* w = pWorkValues.data();
    int* list = pWorkList.data();
    int length = 0;
    for (int f = pFRowHead[k]; f >= 0; f = pFRowNext[f]) {
        w[pFColIndex[f]] = pFValue[f];
        list[length++] = pFColIndex[f];
    }
    const int* uCol = m_uCol.data();
    const V* uVal = m_uVal.data();
    for (int t = 0; t < length; ++t) {
        // The finished row lists are in ascending columns, so the first column at or past k ends
        // the elimination, and no sorting is needed.
        const int c = list[t];
        if (c >= k)
            break;
        const V d = w[c];
        w[c] = -d;
        const int end = m_uStart[c + 1];
        for (int q = m_uStart[c]; q < end; ++q)
            w[uCol[q]] -= d * uVal[q];
    }
    for (int f = pFRowHead[k]; f >= 0; f = pFRowNext[f])
        pFValue[f] = w[pFColIndex[f]];
    for (int t = 0; t < length; ++t)
        w[list[t]] = V{};
}

template <class V>
int LinkedSparse<V>::SpatrixFactorNpNf() {
    return SpatrixPartialFactor(0);
}

// Recomputes the factors from the given row on, keeping the fill pattern, the column interchanges
// and the pivot entries of the last full factorisation. A value below 1 means all rows. There is
// no pivot search and no threshold test here: only a zero pivot or one without a finite reciprocal
// is refused.
template <class V>
int LinkedSparse<V>::SpatrixPartialFactor(int row) {
    const int n = nDimension;
    if (row >= 1 && row >= n) {
        Message("SpatrixPartialFactor called with krow >= nDimension");
        return 0;
    }
    if (row < 1 && !bLUPointersProcessed)
        return 0;  // no pivot sequence to reuse
    std::fill(pWorkValues.begin(), pWorkValues.end(), V{});
    nListed = 0;
    if (row < 1) {
        if (!SpatrixCopyToFactors())
            return 0;
        row = 0;
    } else if (!SpatrixPartialCopyToFactors(row)) {
        return 0;
    }
    for (int k = row; k < n; ++k) {
        if (k > 0)
            RefactorRow(k);
        const int pivot = pFPivot[k];
        const V p = pFValue[pivot];
        const V r = Reciprocal(p);
        if (IsZero(p) || !IsFinite(r))
            return 0;  // refuses a pivot that became zero
        pFValue[pivot] = r;
        // Entries linked after the pivot are exactly the U part, so this scales U and leaves L
        // alone.
        if (k < n - 1)
            for (int f = pFRowNext[pivot]; f >= 0; f = pFRowNext[f])
                pFValue[f] *= r;
        // The packed copy must be refreshed before the next row, because RefactorRow reads U from
        // it.
        for (int q = m_uStart[k]; q < m_uStart[k + 1]; ++q)
            m_uVal[q] = pFValue[m_uEntry[q]];
        if (StopRequested())
            return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Substitutions and products

template <class V>
int LinkedSparse<V>::SolveCore(const V* b, V* x, bool poll) {
    if (!bLUPointersProcessed)
        return 0;
    const int n = nDimension;
    if (n == 0)
        return 1;
    V* w = pWorkValues.data();
    for (int i = 0; i < n; ++i)
        w[pOrder[i]] = b[i];
    w[0] *= pFValue[pFPivot[0]];
    for (int i = 1; i < n; ++i) {
        V a = w[i];
        // Stops at the pivot instead of comparing columns, which relies on each finished row list
        // containing its pivot between L and U.
        for (int e = pFRowHead[i]; e != pFPivot[i]; e = pFRowNext[e])
            a += w[pFColIndex[e]] * pFValue[e];
        w[i] = a * pFValue[pFPivot[i]];
        if (poll && StopRequested())
            return 0;
    }
    for (int j = n - 2; j >= 0; --j) {
        V s{};
        for (int e = pFRowNext[pFPivot[j]]; e >= 0; e = pFRowNext[e])
            s += w[pFColIndex[e]] * pFValue[e];
        w[j] -= s;
        if (poll && StopRequested())
            return 0;
    }
    // Column interchanges permute the unknowns, so position k belongs to the caller's unknown
    // pColumnPerm[k].
    for (int k = 0; k < n; ++k)
        x[pColumnPerm[k]] = w[k];
    return 1;
}

// The same solve for a right side given as index and value pairs. Indices outside the matrix are
// skipped, and a repeated index keeps its last value instead of a sum.
template <class V>
int LinkedSparse<V>::SolveSparseCore(const std::vector<std::pair<int, V>>& b, V* x) {
    if (!bLUPointersProcessed)
        return 0;
    const int n = nDimension;
    V* w = pWorkValues.data();
    std::fill(w, w + n, V{});
    int s = n;
    for (const auto& [index, value] : b) {
        if (index < 0 || index >= n)
            continue;
        const int p = pOrder[index];
        w[p] = value;
        s = std::min(s, p);
    }
    // All work values before the first given position s are zero and stay zero in the forward
    // pass, so it starts at s: with positions 5 and 9 given, rows 0 to 4 are skipped. The backward
    // pass still covers every row. With no valid index, x is all zero.
    if (s < n) {
        w[s] *= pFValue[pFPivot[s]];
        for (int i = s + 1; i < n; ++i) {
            V a = w[i];
            for (int e = pFRowHead[i]; e != pFPivot[i]; e = pFRowNext[e])
                a += w[pFColIndex[e]] * pFValue[e];
            w[i] = a * pFValue[pFPivot[i]];
            if (StopRequested())
                return 0;
        }
        for (int j = n - 2; j >= 0; --j) {
            V sum{};
            for (int e = pFRowNext[pFPivot[j]]; e >= 0; e = pFRowNext[e])
                sum += w[pFColIndex[e]] * pFValue[e];
            w[j] -= sum;
            if (StopRequested())
                return 0;
        }
    }
    for (int k = 0; k < n; ++k)
        x[pColumnPerm[k]] = w[k];
    return 1;
}

// Solves with the transposed matrix by walking the factor columns: U transposed forward, then L
// transposed backward with the reciprocal pivots. The permutations change roles, so b enters by
// the column permutation and x leaves by the row order. If a sparse right side is given, b is not
// read.
template <class V>
int LinkedSparse<V>::SolveTransposeCore(const V* b, V* x, const std::vector<std::pair<int, V>>* sparse) {
    if (!bLUPointersProcessed)
        return 0;
    const int n = nDimension;
    if (n == 0)
        return 1;
    std::vector<int> q(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        q[pColumnPerm[j]] = j;
    V* w = pWorkValues.data();
    int start = 1;
    if (sparse) {
        std::fill(w, w + n, V{});
        int s = n;
        for (const auto& [index, value] : *sparse) {
            if (index < 0 || index >= n)
                continue;
            w[q[index]] = value;
            s = std::min(s, q[index]);
        }
        if (s == n) {
            for (int k = 0; k < n; ++k)
                x[pOrderInverse[k]] = V{};
            return 1;
        }
        // U has a unit diagonal, so the first nonzero position needs no work of its own and the
        // pass begins one after it.
        start = s + 1;
    } else {
        for (int i = 0; i < n; ++i)
            w[q[i]] = b[i];
    }
    for (int i = start; i < n; ++i) {
        V s{};
        for (int e = pFColHead[i]; e != pFPivot[i]; e = pFColNext[e])
            s += w[pFRowIndex[e]] * pFValue[e];
        w[i] -= s;
        if (StopRequested())
            return 0;
    }
    w[n - 1] *= pFValue[pFPivot[n - 1]];
    for (int j = n - 2; j >= 0; --j) {
        V a = w[j];
        for (int e = pFColNext[pFPivot[j]]; e >= 0; e = pFColNext[e])
            a += w[pFRowIndex[e]] * pFValue[e];
        w[j] = a * pFValue[pFPivot[j]];
        if (StopRequested())
            return 0;
    }
    for (int k = 0; k < n; ++k)
        x[pOrderInverse[k]] = w[k];
    return 1;
}

// Computes y = A·x in the caller's numbering. Results are written while x is still being read, so
// x and y must not overlap.
template <class V>
void LinkedSparse<V>::MultiplyCore(const V* x, V* y) const {
    for (int i = 0; i < nDimension; ++i) {
        V s{};
        for (int e = pRowHead[i]; e >= 0; e = pRowNext[e])
            s += x[pOrderInverse[pColIndex[e]]] * pValue[e];
        y[pOrderInverse[i]] = s;
    }
}

// The transposed product, taken along the columns. The column links are built on first use after a
// change of pattern, which overwrites pWorkList; here too x and y must be separate.
template <class V>
void LinkedSparse<V>::MultiplyTransposeCore(const V* x, V* y) {
    if (!bColumnLinks)
        SpatrixBuildColumnLinks();
    for (int j = 0; j < nDimension; ++j) {
        V s{};
        for (int e = pColHead[j]; e >= 0; e = pColNext[e])
            s += x[pOrderInverse[pRowIndex[e]]] * pValue[e];
        y[pOrderInverse[j]] = s;
    }
}

// Clears the full length first, so that positions without a stored entry read as zero. The column
// number must already have been checked.
template <class V>
void LinkedSparse<V>::ColumnCore(int icol, V* v, int bInternal) {
    std::fill(v, v + nDimension, V{});
    if (!bColumnLinks)
        SpatrixBuildColumnLinks();
    if (bInternal) {
        for (int e = pColHead[icol]; e >= 0; e = pColNext[e])
            v[pRowIndex[e]] = pValue[e];
    } else {
        for (int e = pColHead[pOrder[icol]]; e >= 0; e = pColNext[e])
            v[pOrderInverse[pRowIndex[e]]] = pValue[e];
    }
}

// Only stored entries are written; the other elements keep whatever the matrix held.
template <class V>
void LinkedSparse<V>::ToDenseCore(V** m, int bInternal) const {
    for (int i = 0; i < nDimension; ++i)
        for (int e = pRowHead[i]; e >= 0; e = pRowNext[e]) {
            if (bInternal)
                m[i][pColIndex[e]] = pValue[e];
            else
                m[pOrderInverse[i]][pOrderInverse[pColIndex[e]]] = pValue[e];
        }
}

// Writes the factors as they are stored: reversed signs in L, reciprocal pivots on the diagonal,
// and columns in their interchanged positions. Does nothing until factor storage has been built.
template <class V>
void LinkedSparse<V>::FactorsToDenseCore(V** m) const {
    if (!m_factorStorageBuilt)
        return;
    for (int i = 0; i < nDimension; ++i)
        for (int e = pFRowHead[i]; e >= 0; e = pFRowNext[e])
            m[i][pFColIndex[e]] = pFValue[e];
}

// ---------------------------------------------------------------------------------------------
// Pattern picture

template <class V>
int LinkedSparse<V>::DrawPatternCore(const PixelBitmap& bm, double dZoom, double dLeft, double dTop,
                                     int bWhite, int bFactors, int bStorageOrder, int iHighlightRow,
                                     bool factorsVisible) const {
    if (!bm.bmBits || (bm.bmBitsPixel != 24 && bm.bmBitsPixel != 32) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return 0;
    const int bytes = bm.bmBitsPixel / 8;
    const int width = bm.bmWidth;
    const int height = bm.bmHeight;
    std::fill(bm.bmBits, bm.bmBits + static_cast<std::size_t>(height) * bm.bmWidthBytes, std::uint8_t{192});
    const int n = nDimension;
    if (n <= 0)
        return 1;
    const double h = height * dZoom / n;
    const double w = width * dZoom / n;
    const auto pixel = [&](int x, int y) {
        return bm.bmBits + static_cast<std::size_t>(y) * bm.bmWidthBytes + x * bytes;
    };
    {
        const int y0 = std::max(0, static_cast<int>(dTop));
        const int y1 = static_cast<int>(std::min<double>(height, n * h + dTop));
        const int x0 = std::max(0, static_cast<int>(dLeft));
        const int x1 = static_cast<int>(std::min<double>(width, n * w + dLeft));
        const std::uint8_t back = bWhite ? 255 : 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                std::uint8_t* p = pixel(x, y);
                p[0] = p[1] = p[2] = back;
            }
    }
    // Turns a coordinate range into clipped pixel bounds and tells whether anything remains. A
    // range narrower than a pixel is widened to one, so that single entries stay visible in large
    // matrices.
    const auto span = [](double a, double b, int limit, int& lo, int& hi) {
        lo = static_cast<int>(a);
        hi = static_cast<int>(b);
        if (lo == hi)
            ++hi;
        lo = std::max(lo, 0);
        hi = std::min(hi, limit);
        return lo < hi;
    };
    // Rows are compared by internal number below, so a row given in the caller's numbering is
    // translated first; -1 matches no row.
    int highlight = iHighlightRow;
    if (!bStorageOrder)
        highlight = (iHighlightRow >= 0 && iHighlightRow < n) ? pOrder[iHighlightRow] : -1;
    for (int i = 0; i < n; ++i) {
        const int band0 = static_cast<int>(i * h + dTop);
        int band1 = static_cast<int>((i + 1) * h + dTop);
        // With 100 pixels for 400 rows, row 5 spans 1.25 to 1.5, which truncates to an empty band;
        // it is widened to pixel row 1.
        if (band0 == band1)
            ++band1;
        if (band1 <= 0)
            continue;
        if (band0 >= height)
            break;
        const int y0 = std::max(band0, 0);
        const int y1 = std::min(band1, height);
        const int r = bStorageOrder ? i : pOrder[i];
        int intensity = 127;
        if (r == highlight) {
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < width; ++x)
                    pixel(x, y)[0] = pixel(x, y)[1] = 64;
            intensity = 255;
        }
        // Marks where the separately refactored part begins. It comes after the highlight, so on a
        // row that is both, the lower intensity applies.
        if (r == krow) {
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < width; ++x)
                    pixel(x, y)[0] = 127;
            intensity = 127;
        }
        const auto paint = [&](int column, bool zero, int b0, int b1) {
            int x0 = 0;
            int x1 = 0;
            if (!span(column * w + dLeft, (column + 1) * w + dLeft, width, x0, x1))
                return;
            // A stored entry whose value is zero is drawn at half intensity, 63 instead of 127, to
            // tell it from a nonzero one.
            const auto value = static_cast<std::uint8_t>(zero ? intensity / 2 : intensity);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    pixel(x, y)[b0] = value;
                    pixel(x, y)[b1] = value;
                }
        };
        // Factor entries set bytes 0 and 1 and matrix entries, drawn afterwards, set bytes 1 and
        // 2. Fill therefore differs in colour from entries that are in the matrix too.
        if (bFactors && factorsVisible)
            for (int e = pFRowHead[r]; e >= 0; e = pFRowNext[e]) {
                const int column = bStorageOrder ? pFColIndex[e] : pColumnPerm[pFColIndex[e]];
                paint(column, IsZero(pFValue[e]), 0, 1);
            }
        for (int e = pRowHead[r]; e >= 0; e = pRowNext[e]) {
            const int column = bStorageOrder ? pColIndex[e] : pOrderInverse[pColIndex[e]];
            paint(column, IsZero(pValue[e]), 1, 2);
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// File image

template <class V>
int LinkedSparse<V>::SaveCore(std::FILE* file) const {
    const std::int32_t header[2] = {nDimension, nEntries};
    if (std::fwrite(header, 1, sizeof header, file) != sizeof header)
        return 0;
    if (!WriteIntArray(file, pRowHead.data(), nDimension))
        return 0;
    if (!WriteIntArray(file, pRowNext.data(), nEntries))
        return 0;
    if (!WriteIntArray(file, pColIndex.data(), nEntries))
        return 0;
    if (!WriteValues(file, pValue.data(), nEntries))
        return 0;
    return 1;
}

// Reads and checks everything in local arrays before the object is touched, so a refused file
// leaves the current matrix as it was. The order must be at least 1, while an entry count of 0 is
// accepted.
template <class V>
int LinkedSparse<V>::LoadCore(std::FILE* file) {
    std::int32_t n = 0;
    std::int32_t m = 0;
    if (std::fread(&n, 1, sizeof n, file) != sizeof n)
        return 0;
    if (n < 1 || n > kMaxArrayFileCount)
        return 0;
    if (std::fread(&m, 1, sizeof m, file) != sizeof m)
        return 0;
    if (m < 0 || m > kMaxArrayFileCount)
        return 0;
    std::vector<int> heads;
    std::vector<int> next;
    std::vector<int> columns;
    std::vector<V> values;
    if (!ReadExactArray(file, heads, n) || !ReadExactArray(file, next, m) ||
        !ReadExactArray(file, columns, m) || !ReadExactArray(file, values, m))
        return 0;
    // The image is the whole file: bytes after it mean another kind of image (a complex one read
    // as real leaves half its values behind) or a damaged one.
    if (std::fgetc(file) != EOF)
        return 0;
    // Every row list must stay inside the entries, visit each entry at most once and run in
    // strictly ascending columns inside the matrix; anything else is a damaged or forged image.
    std::vector<int> rows(static_cast<std::size_t>(m), -1);
    for (int r = 0; r < n; ++r) {
        int previousColumn = -1;
        for (int e = heads[r]; e != -1; e = next[e]) {
            if (e < 0 || e >= m || rows[e] != -1)
                return 0;
            if (columns[e] < 0 || columns[e] >= n || columns[e] <= previousColumn)
                return 0;
            previousColumn = columns[e];
            rows[e] = r;
        }
    }
    // An entry that no row reaches would vanish from the matrix without a word.
    if (std::find(rows.begin(), rows.end(), -1) != rows.end())
        return 0;
    // Must precede the moves: it resets the heads, the counts and the state flags, and would wipe
    // the loaded heads if it came later. It also marks the column links as not built, so they are
    // made on first need.
    SpatrixSetDimension(n);
    pRowHead = std::move(heads);
    pRowNext = std::move(next);
    pColIndex = std::move(columns);
    pValue = std::move(values);
    pRowIndex = std::move(rows);
    pColNext.assign(static_cast<std::size_t>(m), -1);
    nEntries = m;
    nEntryCapacity = m;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// With the dense vectors and matrices

template <class V>
int LinkedSparse<V>::SpatrixCopy(const LinkedSparse& source) {
    if (source.nDimension != nDimension) {
        Message((std::string("Spatrix Dimension Mismatch in ") + m_className + "::SpatrixCopy()").c_str());
        return 0;
    }
    if (&source == this)
        return 1;
    if (source.nEntries <= nEntries) {
        std::copy(source.pValue.begin(), source.pValue.begin() + source.nEntries, pValue.begin());
        // Entries beyond those of the source have no counterpart there and become zero, while the
        // pattern here is kept.
        std::fill(pValue.begin() + source.nEntries, pValue.begin() + nEntries, V{});
        return 1;
    }
    pRowHead = source.pRowHead;
    pColHead = source.pColHead;
    pOrder = source.pOrder;
    pOrderInverse = source.pOrderInverse;
    SpatrixNewEntries(source.nEntries - nEntries);
    const auto m = static_cast<std::size_t>(source.nEntries);
    std::copy_n(source.pRowNext.begin(), m, pRowNext.begin());
    std::copy_n(source.pColNext.begin(), m, pColNext.begin());
    std::copy_n(source.pRowIndex.begin(), m, pRowIndex.begin());
    std::copy_n(source.pColIndex.begin(), m, pColIndex.begin());
    std::copy_n(source.pValue.begin(), m, pValue.begin());
    bColumnLinks = source.bColumnLinks;
    return 1;
}

template <class V>
int LinkedSparse<V>::SpatrixSolve(const DenseVector& b, DenseVector& x) {
    return SolveCore(b.entry, x.entry, true);
}

// Solves for each column of b and overwrites it with its solution. On a failure or stop, the
// columns already done hold solutions and the rest still hold right sides.
template <class V>
int LinkedSparse<V>::SpatrixSolveMatrix(DenseMatrix& b) {
    DenseVector column;
    column.Allocate(b.nrows);
    for (int i = 0; i < b.ncols; ++i) {
        b.GetColumn(column, i);
        // Passing the same vector twice works because SolveCore copies the right side before
        // writing the result.
        if (!SpatrixSolve(column, column))
            return 0;
        b.SetColumn(column, i);
    }
    return 1;
}

template <class V>
int LinkedSparse<V>::SpatrixMultiply(const DenseVector& x, DenseVector& y) const {
    MultiplyCore(x.entry, y.entry);
    return 1;
}

template <class V>
int LinkedSparse<V>::SpatrixGetColVec(int icol, std::vector<V>& v, int bInternal) {
    if (icol < 0 || icol >= nDimension) {
        Message((std::string("invalid argument icol in ") + m_className + "::SpatrixGetColVec()").c_str());
        return 0;
    }
    // The vector is only ever enlarged; in a longer one the elements past the order are left
    // alone.
    if (static_cast<int>(v.size()) < nDimension)
        v.resize(static_cast<std::size_t>(nDimension));
    ColumnCore(icol, v.data(), bInternal);
    return 1;
}

template <class V>
int LinkedSparse<V>::SpatrixGetColVec(int icol, DenseVector& v, int bInternal) {
    v.Allocate(nDimension);
    if (icol < 0 || icol >= nDimension) {
        Message((std::string("invalid argument icol in ") + m_className + "::SpatrixGetColVec()").c_str());
        return 0;
    }
    ColumnCore(icol, v.entry, bInternal);
    return 1;
}

template <class V>
int LinkedSparse<V>::SpatrixToDense(DenseMatrix& m, int bInternal) const {
    m.Allocate(nDimension);
    ToDenseCore(m.entry, bInternal);
    return 1;
}

template <class V>
int LinkedSparse<V>::SpatrixFactorsToDense(DenseMatrix& m) const {
    m.Allocate(nDimension);
    FactorsToDenseCore(m.entry);
    return 1;
}

// The member templates are defined in this source file, so the value types used elsewhere must be
// instantiated here; another type would fail to link.
template class LinkedSparse<double>;
template class LinkedSparse<std::complex<double>>;

}  // namespace numeric::detail
