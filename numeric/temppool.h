#pragma once

#include "numeric/ccmatrix.h"
#include "numeric/ccvector.h"
#include "numeric/cmatrix.h"
#include "numeric/cvector.h"

// Pools of operator temporaries: 16 slots per class, handed out cyclically and sized with SetSize,
// so that operator results need no allocation once a slot is large enough. A temporary is valid
// until the next assignment of a dense object (which releases every pool while
// g_bTempMatricesUsed is set) or until 16 more temporaries of its class have been taken. Each thread
// has its own pools, so threads do not disturb each other's results.

constexpr int kTempPoolSize = 16;

extern thread_local CMatrix g_TempCMatrix[kTempPoolSize];
extern thread_local CCMatrix g_TempCCMatrix[kTempPoolSize];
extern thread_local CVector g_TempCVector[kTempPoolSize];
extern thread_local CCVector g_TempCCVector[kTempPoolSize];
extern thread_local constinit int g_nTempCMatrix;
extern thread_local constinit int g_nTempCCMatrix;
extern thread_local constinit int g_nTempCVector;
extern thread_local constinit int g_nTempCCVector;
extern thread_local constinit int g_bTempMatricesUsed;

CMatrix& TempCMatrix(int nrows, int ncols);
CCMatrix& TempCCMatrix(int nrows, int ncols);
CVector& TempCVector(int n);
CCVector& TempCCVector(int n);
void ReleaseTempCMatrices();
void ReleaseTempCCMatrices();
void ReleaseTempCVectors();
void ReleaseTempCCVectors();
/// Called by every dense assignment after its copy: releases all pools when a slot was handed out.
void ReleaseTempsAfterAssignment();
