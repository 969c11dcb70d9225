#pragma once

#include "numeric/cspacmplx.h"

/// The application's global work object: constructed with the program's other static objects
/// and destroyed at exit; it holds one complex sparse matrix.
struct WorkBuffers {
    CSpaCmplx spaCmplx;
};

extern WorkBuffers g_WorkBuffers;
