#include "solver/solverglobals.h"

std::atomic<int> g_NumericalCorrections{0};
std::atomic<int> g_ImageMethodDiagnostics{0};

void ResetSolverDiagnostics() {
    g_NumericalCorrections = 0;
    g_ImageMethodDiagnostics = 0;
}
