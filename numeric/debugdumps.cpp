#include "numeric/debugdumps.h"

#include <atomic>
#include <cstdio>

#include "numeric/cmatrix.h"
#include "numeric/crowlinkedmatrix.h"
#include "numeric/csparsemat.h"
#include "numeric/cspatrix.h"
#include "numeric/cvector.h"

namespace {

std::atomic<int> g_debugLevel{1};

void AppendLine(std::string& report, const char* format, int a, int b) {
    char line[96];
    std::snprintf(line, sizeof line, format, a, b);
    report += line;
}

void AppendCount(std::string& report, int count) {
    char line[64];
    std::snprintf(line, sizeof line, "\n%d Nonzero Entries\n", count);
    report += line;
}

}  // namespace

namespace numeric::detail {

bool BuildTripletDump(int nrows, int ncols, const std::vector<SpatrixTriplet>& triplets, CMatrix& image,
                      std::string& report) {
    if (nrows == 0 || ncols == 0)
        return false;
    image.Allocate(nrows, ncols);
    for (int i = 0; i < static_cast<int>(triplets.size()); ++i) {
        const SpatrixTriplet& t = triplets[i];
        const bool rowOk = t.iRow >= 0 && t.iRow < nrows;
        const bool colOk = t.iCol >= 0 && t.iCol < ncols;
        if (!rowOk)
            AppendLine(report, "Index Out-of-Bounds at Entry %d: iRow = %d\n", i, t.iRow);
        if (!colOk)
            AppendLine(report, "Index Out-of-Bounds at Entry %d: iCol = %d\n", i, t.iCol);
        if (rowOk && colOk)
            image.entry[t.iRow][t.iCol] += t.value;
    }
    return true;
}

void BuildSparseVectorDump(int n, const std::vector<SparseVectorEntry>& entries, CVector& image,
                           std::string& report) {
    image.Allocate(n);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const SparseVectorEntry& e = entries[i];
        if (e.iRow < 0 || e.iRow >= n)
            AppendLine(report, "Index Out-of-Bounds at Entry %d: iRow = %d\n", i, e.iRow);
        else
            image.entry[e.iRow] += e.value;
    }
}

}  // namespace numeric::detail

void DebugDumpRowLinkedMatrix(const char*, CRowLinkedMatrix& m) {
    CMatrix image;
    std::string report;
    if (m.ToDense(image))
        AppendCount(report, m.EntryCount());
}

void DebugDumpSparseMat(const char*, const CSparseMat& m) {
    CMatrix image;
    std::string report;
    if (m.SparseMatToDense(image))
        AppendCount(report, m.StoredEntries());
}

void DebugDumpSparseMatFactors(const char*, const CSparseMat& m) {
    CMatrix image;
    m.SparseMatFactorsToDense(image);
}

void DebugDumpSpatrix(const char*, const CSpatrix& m, int bInternal) {
    CMatrix image;
    m.SpatrixToDense(image, bInternal);
}

void DebugDumpTriplets(const char*, int nrows, int ncols, const std::vector<SpatrixTriplet>& triplets) {
    CMatrix image;
    std::string report;
    numeric::detail::BuildTripletDump(nrows, ncols, triplets, image, report);
}

void DebugDumpSparseVector(const char*, int n, const std::vector<SparseVectorEntry>& entries) {
    CVector image;
    std::string report;
    numeric::detail::BuildSparseVectorDump(n, entries, image, report);
}

void SetDebugLevel(int level) {
    g_debugLevel = level;
}
int DebugLevel() {
    return g_debugLevel;
}
