/*
 * Counts each kernel correction twice, in a total shared by all threads and per thread, so
 * differences around one evaluation exclude other threads' work.
 */
#include "solver/solverglobals.h"

std::atomic<int> g_NumericalCorrections{0};
std::atomic<int> g_ImageMethodDiagnostics{0};

namespace {
thread_local int t_kernelCorrections = 0;
}

void CountKernelCorrection() {
    ++g_NumericalCorrections;
    ++t_kernelCorrections;
}

int ThreadKernelCorrections() {
    return t_kernelCorrections;
}

void ResetSolverDiagnostics() {
    g_NumericalCorrections = 0;
    g_ImageMethodDiagnostics = 0;
}
