#pragma once

#include <string>
#include <vector>

class CMatrix;
class CVector;
class CRowLinkedMatrix;
class CSparseMat;
class CSpatrix;
struct SpatrixTriplet;

// Debug output of the numeric kernels. There is no sink for it: every dump builds its dense image
// and report text and drops both. The first argument of each dump names the caller and is not read.

/// One (row, value) element of a sparse vector, index from 0.
struct SparseVectorEntry {
    int iRow = 0;
    double value = 0.0;
};

void DebugDumpRowLinkedMatrix(const char* caller, CRowLinkedMatrix& m);
void DebugDumpSparseMat(const char* caller, const CSparseMat& m);
void DebugDumpSparseMatFactors(const char* caller, const CSparseMat& m);
void DebugDumpSpatrix(const char* caller, const CSpatrix& m, int bInternal);
void DebugDumpTriplets(const char* caller, int nrows, int ncols, const std::vector<SpatrixTriplet>& triplets);
void DebugDumpSparseVector(const char* caller, int n, const std::vector<SparseVectorEntry>& entries);
/// Stores the debug output level (1 at start).
void SetDebugLevel(int level);
int DebugLevel();

namespace numeric::detail {
/// The image and report that DebugDumpTriplets prepares; false when a dimension is 0 (nothing built).
bool BuildTripletDump(int nrows, int ncols, const std::vector<SpatrixTriplet>& triplets, CMatrix& image,
                      std::string& report);
/// The image and report that DebugDumpSparseVector prepares.
void BuildSparseVectorDump(int n, const std::vector<SparseVectorEntry>& entries, CVector& image,
                           std::string& report);
}  // namespace numeric::detail
