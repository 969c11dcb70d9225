#include "numeric/temppool.h"

namespace {

thread_local CMatrix g_TempCMatrix[kTempPoolSize];
thread_local CCMatrix g_TempCCMatrix[kTempPoolSize];
thread_local CVector g_TempCVector[kTempPoolSize];
thread_local CCVector g_TempCCVector[kTempPoolSize];
constinit thread_local int g_nTempCMatrix = 0;
constinit thread_local int g_nTempCCMatrix = 0;
constinit thread_local int g_nTempCVector = 0;
constinit thread_local int g_nTempCCVector = 0;
constinit thread_local int g_bTempMatricesUsed = 0;

template <class Object, class... Size>
Object& Take(Object (&pool)[kTempPoolSize], int& counter, Size... size) {
    if (counter >= kTempPoolSize)
        counter = 0;
    Object& slot = pool[counter];
    slot.SetSize(size...);
    g_bTempMatricesUsed = 1;
    counter += 1;
    return slot;
}

template <class Object>
void ReleasePool(Object (&pool)[kTempPoolSize]) {
    for (Object& slot : pool)
        slot.Release();
}

}  // namespace

CMatrix& TempCMatrix(int nrows, int ncols) {
    return Take(g_TempCMatrix, g_nTempCMatrix, nrows, ncols);
}
CCMatrix& TempCCMatrix(int nrows, int ncols) {
    return Take(g_TempCCMatrix, g_nTempCCMatrix, nrows, ncols);
}
CVector& TempCVector(int n) {
    return Take(g_TempCVector, g_nTempCVector, n);
}
CCVector& TempCCVector(int n) {
    return Take(g_TempCCVector, g_nTempCCVector, n);
}
void ReleaseTempCMatrices() {
    ReleasePool(g_TempCMatrix);
}
void ReleaseTempCCMatrices() {
    ReleasePool(g_TempCCMatrix);
}
void ReleaseTempCVectors() {
    ReleasePool(g_TempCVector);
}
void ReleaseTempCCVectors() {
    ReleasePool(g_TempCCVector);
}

void ReleaseTempsAfterAssignment() {
    if (!g_bTempMatricesUsed)
        return;
    ReleaseTempCMatrices();
    ReleaseTempCCMatrices();
    ReleaseTempCVectors();
    ReleaseTempCCVectors();
    g_bTempMatricesUsed = 0;
}

const CMatrix& TempCMatrixSlot(int i) {
    return g_TempCMatrix[i];
}
bool TempSlotsHandedOut() {
    return g_bTempMatricesUsed != 0;
}
void RestartTempCMatrixPool() {
    g_nTempCMatrix = 0;
}
