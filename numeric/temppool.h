#pragma once

#include "numeric/ccmatrix.h"
#include "numeric/ccvector.h"
#include "numeric/cmatrix.h"
#include "numeric/cvector.h"

// Pools of operator temporaries: 16 slots per class, handed out cyclically and sized with SetSize,
// so that operator results need no allocation once a slot is large enough. A temporary is valid
// until the next assignment of a dense object (which releases every pool while
// a slot was handed out) or until 16 more temporaries of its class have been taken. Each thread
// has its own pools, so threads do not disturb each other's results.

constexpr int kTempPoolSize = 16;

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

/// For tests: slot `i` of this thread's matrix pool; whether a slot of any pool was handed out
/// since the last release; the matrix pool handing out slot 0 next.
const CMatrix& TempCMatrixSlot(int i);
bool TempSlotsHandedOut();
void RestartTempCMatrixPool();
