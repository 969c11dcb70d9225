#include "common/debughooks.h"

void DebugOpen(std::string_view /*name*/) {}
void DebugWrite(std::string_view /*line*/) {}
void DebugWriteMatrix(std::string_view /*title*/, int /*rows*/, int /*columns*/, const double* /*values*/) {}
void DebugClose() {}
