#include "numeric/kronreduction.h"

#include <algorithm>
#include <complex>
#include <string>
#include <type_traits>
#include <vector>

#include "numeric/ccmatrix.h"
#include "numeric/ccvector.h"
#include "numeric/cmatrix.h"
#include "numeric/densedetail.h"
#include "numeric/progress.h"
#include "numeric/rawarrays.h"

// Nodal reductions of CMatrix and CCMatrix: Kron elimination of nodes, joining of nodes and
// re-mapping of node numbers. Elimination of node e from the remaining set R:
// a[d][j] -= (a[d][e] / a[e][e])·a[e][j] for d, j in R without e. A zero pivot is refused in every
// form: the list form with its singularity text, the others with the same kind of text, before
// anything changes.

namespace {

using Complex = std::complex<double>;

template <class M>
const char* ClassName() {
    return std::is_same_v<M, CMatrix> ? "CMatrix" : "CCMatrix";
}

template <class M>
void Say(bool report, const std::string& text) {
    if (report)
        NumericMessage(text.c_str());
}

template <class T>
bool IsZeroPivot(const T& v) {
    return std::abs(v) == 0.0;
}

/// Eliminates node e from rows and columns `rest` (which excludes e) of a.
template <class T>
void EliminateNode(T** a, int e, const std::vector<int>& rest) {
    const T pivot = a[e][e];
    for (int d : rest) {
        const T factor = a[d][e] / pivot;
        if (factor == T{})
            continue;
        for (int j : rest)
            a[d][j] -= factor * a[e][j];
    }
}

/// Eliminates the last nelim of the n nodes in place; false (nothing changed) on a zero pivot.
template <class T>
bool EliminateLast(T** a, int n, int nelim) {
    // Pivots change as nodes go, so the work runs on a copy that is taken only when every pivot
    // was usable.
    std::vector<T> work(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        std::copy(a[i], a[i] + n, work.begin() + static_cast<std::ptrdiff_t>(i) * n);
    const auto at = [&](int i, int j) -> T& { return work[static_cast<std::size_t>(i) * n + j]; };
    for (int s = 0; s < nelim; ++s) {
        const int e = n - 1 - s;
        const T pivot = at(e, e);
        if (IsZeroPivot(pivot))
            return false;
        for (int d = 0; d < e; ++d) {
            const T factor = at(d, e) / pivot;
            if (factor == T{})
                continue;
            for (int j = 0; j < e; ++j)
                at(d, j) -= factor * at(e, j);
        }
    }
    const int k = n - nelim;
    for (int i = 0; i < k; ++i)
        std::copy_n(work.begin() + static_cast<std::ptrdiff_t>(i) * n, k, a[i]);
    return true;
}

template <class M>
bool KronElimList(M& m, std::vector<int>& ielim, bool report) {
    const std::string cls = ClassName<M>();
    if (ielim.empty())
        return true;
    if (m.nrows != m.ncols) {
        Say<M>(report, "Non-square matrix in " + cls + "::KronElim()");
        return false;
    }
    std::sort(ielim.begin(), ielim.end());
    const int n = m.nrows;
    std::vector<char> gone(static_cast<std::size_t>(n), 0);
    const int count = static_cast<int>(ielim.size());
    std::vector<int> rest;
    for (int c = 0; c < count; ++c) {
        const int e = ielim[count - 1 - c];
        if constexpr (std::is_same_v<M, CMatrix>) {
            if (!ReportProgress(c, count, "Kron Elimination", 0))
                return false;
        }
        if (e < 0 || e >= n) {
            Say<M>(report, "Invalid entries in vector ielim in " + cls + "::KronElim()");
            return false;
        }
        gone[e] = 1;
        if (IsZeroPivot(m.entry[e][e])) {
            Say<M>(report, "Singularity in " + cls + "::KronElim()");
            return false;
        }
        rest.clear();
        for (int i = 0; i < n; ++i)
            if (!gone[i])
                rest.push_back(i);
        EliminateNode(m.entry, e, rest);
    }
    return true;
}

template <class M>
int KronElimOne(M& m, int e, bool report) {
    const std::string cls = ClassName<M>();
    if (m.nrows != m.ncols) {
        Say<M>(report, "Non-square matrix in " + cls + "::KronElim()");
        return 0;
    }
    if (e < 0 || e >= m.nrows) {
        Say<M>(report, "Argument ielim out of range in " + cls + "::KronElim()");
        return 0;
    }
    if (IsZeroPivot(m.entry[e][e])) {
        Say<M>(report, "Singularity in " + cls + "::KronElim()");
        return 0;
    }
    std::vector<int> rest;
    for (int i = 0; i < m.nrows; ++i)
        if (i != e)
            rest.push_back(i);
    EliminateNode(m.entry, e, rest);
    return 1;
}

template <class M>
void ShrinkTo(M& m, int n) {
    numeric::detail::FollowDiagonal(m, n);
    m.nrows = n;
    m.ncols = n;
}

template <class M>
int KronLastOf(M& m, int nelim, bool report) {
    const std::string cls = ClassName<M>();
    if (m.nrows != m.ncols) {
        Say<M>(report, "Non-square matrix in " + cls + "::KronLast()");
        return 0;
    }
    if (nelim >= m.nrows) {
        Say<M>(report, "ERROR: nelim >= nrows in " + cls + "::KronLast()");
        return 0;
    }
    if (nelim < 0)
        return 0;  // would enlarge the matrix beyond its storage
    if (!EliminateLast(m.entry, m.nrows, nelim)) {
        Say<M>(report, "Singularity in " + cls + "::KronLast()");
        return 0;
    }
    ShrinkTo(m, m.nrows - nelim);
    return 1;
}

template <class M>
int CollapseOf(M& m, int n) {
    const std::string cls = ClassName<M>();
    if (m.nrows != m.ncols) {
        NumericMessage(("Non-square matrix in " + cls + "::Collapse()").c_str());
        return 0;
    }
    if (n >= m.nrows) {
        NumericMessage(("ERROR: n >= nrows in " + cls + "::Collapse()").c_str());
        return 0;
    }
    if (n < 1)
        return 0;  // would enlarge the matrix beyond its storage
    const int c = m.nrows - n;
    for (int i = 0; i < m.nrows; ++i)
        for (int j = c + 1; j < m.ncols; ++j)
            m.entry[i][c] += m.entry[i][j];
    for (int i = c + 1; i < m.nrows; ++i)
        for (int j = 0; j <= c; ++j)
            m.entry[c][j] += m.entry[i][j];
    ShrinkTo(m, c + 1);
    return 1;
}

template <class M>
void RemoveRowAndColumn(M& m, int hi) {
    for (int i = hi; i + 1 < m.nrows; ++i)
        std::copy_n(m.entry[i + 1], m.ncols, m.entry[i]);
    for (int i = 0; i + 1 < m.nrows; ++i)
        for (int j = hi; j + 1 < m.ncols; ++j)
            m.entry[i][j] = m.entry[i][j + 1];
    ShrinkTo(m, m.nrows - 1);
}

template <class M>
int CombineNodesOf(M& m, int node1, int node2) {
    const std::string cls = ClassName<M>();
    if (m.nrows != m.ncols) {
        NumericMessage(("Non-square matrix in " + cls + "::CombineNodes").c_str());
        return 0;
    }
    if (node1 < 0 || node1 >= m.nrows || node2 < 0 || node2 >= m.nrows) {
        NumericMessage(("Arguments out of range in " + cls + "::CombineNodes").c_str());
        return 0;
    }
    const int lo = std::min(node1, node2);
    const int hi = std::max(node1, node2);
    if (lo == hi)
        return 1;
    for (int j = 0; j < m.ncols; ++j)
        m.entry[lo][j] += m.entry[hi][j];
    for (int i = 0; i < m.nrows; ++i)
        m.entry[i][lo] += m.entry[i][hi];
    RemoveRowAndColumn(m, hi);
    return 1;
}

template <class M>
int CombineNodeRangeOf(M& m, int node1, int node2) {
    const std::string cls = ClassName<M>();
    if (m.nrows != m.ncols) {
        NumericMessage(("Non-square matrix in " + cls + "::CombineNodeRange").c_str());
        return 0;
    }
    if (node1 < 0 || node2 < 0 || node1 >= m.nrows || node2 > m.nrows) {
        NumericMessage(("Arguments out of range in " + cls + "::CombineNodeRange").c_str());
        return 0;
    }
    if (node1 >= node2) {
        NumericMessage(("Invalid Argument Range (node1 >= node2) in " + cls + "::CombineNodeRange").c_str());
        return 0;
    }
    const int joined = node2 - node1 - 1;
    if (joined == 0)
        return 1;
    const int n = m.nrows;
    for (int i = node1 + 1; i < node2; ++i)
        for (int j = 0; j < n; ++j)
            m.entry[node1][j] += m.entry[i][j];
    for (int i = node2; i < n; ++i)
        std::copy_n(m.entry[i], n, m.entry[i - joined]);
    const int rows = n - joined;
    for (int i = 0; i < rows; ++i) {
        for (int j = node1 + 1; j < node2; ++j)
            m.entry[i][node1] += m.entry[i][j];
        for (int j = node2; j < n; ++j)
            m.entry[i][j - joined] = m.entry[i][j];
    }
    ShrinkTo(m, rows);
    return 1;
}

}  // namespace

bool CMatrix::KronElim(std::vector<int>& ielim, bool report) {
    return KronElimList(*this, ielim, report);
}
bool CCMatrix::KronElim(std::vector<int>& ielim, bool report) {
    return KronElimList(*this, ielim, report);
}
int CMatrix::KronElim(int ielim, bool report) {
    return KronElimOne(*this, ielim, report);
}
int CCMatrix::KronElim(int ielim, bool report) {
    return KronElimOne(*this, ielim, report);
}
int CMatrix::KronLast(int nelim, bool report) {
    return KronLastOf(*this, nelim, report);
}
int CCMatrix::KronLast(int nelim, bool report) {
    return KronLastOf(*this, nelim, report);
}
int CMatrix::Collapse(int n) {
    return CollapseOf(*this, n);
}
int CCMatrix::Collapse(int n) {
    return CollapseOf(*this, n);
}
int CMatrix::CombineNodes(int node1, int node2) {
    return CombineNodesOf(*this, node1, node2);
}
int CCMatrix::CombineNodes(int node1, int node2) {
    return CombineNodesOf(*this, node1, node2);
}
int CMatrix::CombineNodeRange(int node1, int node2) {
    return CombineNodeRangeOf(*this, node1, node2);
}
int CCMatrix::CombineNodeRange(int node1, int node2) {
    return CombineNodeRangeOf(*this, node1, node2);
}

int CCVector::CombineNodes(int node1, int node2) {
    if (node1 < 0 || node1 >= nsize || node2 < 0 || node2 >= nsize) {
        NumericMessage("Arguments out of range in CCVector::CombineNodes");
        return 0;
    }
    const int lo = std::min(node1, node2);
    const int hi = std::max(node1, node2);
    if (lo == hi)
        return 1;
    entry[lo] += entry[hi];
    for (int i = hi; i + 1 < nsize; ++i)
        entry[i] = entry[i + 1];
    --nsize;
    return 1;
}

int KronElimination(Complex** a, int nsize, int nelim) {
    if (nelim >= nsize) {
        NumericMessage("Error in KronElimination: nelim >= nsize");
        return 0;
    }
    if (nelim < 0)
        return 0;
    if (!EliminateLast(a, nsize, nelim)) {
        NumericMessage("Singularity in KronElimination");
        return 0;
    }
    return 1;
}

bool CCMatrix::DeKronLast(int nelim, CCMatrix& result, bool report) {
    if (nrows != ncols) {
        Say<CCMatrix>(report, "Non-square matrix in CCMatrix::DeKronLast()");
        return false;
    }
    if (nelim >= nrows) {
        Say<CCMatrix>(report, "ERROR: nelim >= nrows in CCMatrix::DeKronLast()");
        return false;
    }
    if (nelim <= 0) {
        Say<CCMatrix>(report, "ERROR: nelim <= 0 in CCMatrix::DeKronLast()");
        return false;
    }
    const int k = nrows - nelim;
    result.Allocate(nelim, k);
    CCMatrix work(nelim, nelim);
    for (int i = 0; i < nelim; ++i) {
        for (int j = 0; j < k; ++j)
            result.entry[i][j] = entry[k + i][j];
        for (int j = 0; j < nelim; ++j)
            work.entry[i][j] = entry[k + i][k + j];
    }
    if (!(report ? work.Factor() : work.FactorQuiet()))
        return false;
    return work.Substitute(result) != 0;
}

int CCMatrix::Contract(const std::vector<int>& index) {
    if (nrows != ncols) {
        NumericMessage("Non-square matrix in CCMatrix::Contract");
        return 0;
    }
    if (static_cast<int>(index.size()) < nrows) {
        NumericMessage("Invalid index vector size in CCMatrix::Contract");
        return 0;
    }
    int m = 0;
    bool negative = false;
    for (int i = 0; i < nrows; ++i) {
        m = std::max(m, index[i] + 1);
        negative = negative || index[i] < 0;
    }
    if (negative || m > nrows) {
        NumericMessage("Invalid index vector in CCMatrix::Contract");
        return 0;
    }
    Complex** fresh = NewComplexArray2D(nrows, nrows);
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < nrows; ++j)
            fresh[index[i]][index[j]] += entry[i][j];
    Release();
    entry = fresh;
    nrows = ncols = maxrows = maxcols = m;
    return 1;
}

int CCMatrix::Expand(const std::vector<int>& index) {
    if (nrows != ncols) {
        NumericMessage("Non-square matrix in CCMatrix::Expand");
        return 0;
    }
    if (static_cast<int>(index.size()) < nrows) {
        NumericMessage("Invalid index vector size in CCMatrix::Expand");
        return 0;
    }
    bool valid = nrows > 0;
    for (int v : index)
        valid = valid && v >= 0 && v < nrows;
    if (!valid) {
        NumericMessage("Invalid index vector in CCMatrix::Expand");
        return 0;
    }
    const int m = static_cast<int>(index.size());
    std::vector<int> count(static_cast<std::size_t>(nrows), 0);
    for (int v : index)
        ++count[v];
    Complex** fresh = NewComplexArray2D(m, m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            fresh[i][j] = entry[index[i]][index[j]] / static_cast<double>(count[index[j]] * count[index[i]]);
    Release();
    entry = fresh;
    nrows = ncols = maxrows = maxcols = m;
    return 1;
}

int CCMatrix::Distribute(const CCMatrix& b, const std::vector<int>& index) {
    const int m = b.nrows;
    const char* text = nullptr;
    if (m <= 0)
        text = "Zero size argument matrix in CCMatrix::Distribute";
    else if (nrows != ncols)
        text = "Non-square matrix in CCMatrix::Distribute";
    else if (b.nrows != b.ncols)
        text = "Non-square argument matrix in CCMatrix::Distribute";
    else if (static_cast<int>(index.size()) < m)
        text = "Invalid index vector size in CCMatrix::Distribute";
    else {
        const auto [lo, hi] = std::minmax_element(index.begin(), index.begin() + m);
        if (*hi >= nrows || *lo < 0)
            text = "Invalid index vector in CCMatrix::Distribute";
    }
    if (text) {
        NumericMessage(text);
        return 0;
    }
    for (int j = 0; j < m; ++j)
        for (int k = 0; k < m; ++k)
            entry[index[j]][index[k]] += b.entry[j][k];
    return 1;
}
