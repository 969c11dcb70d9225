#pragma once

#include <string_view>

// Debug output hooks of the analysis, the soil interpretation, the elements and the solver. They
// stay in the call paths so that those parts keep one place for their debug reports; this program
// writes no debug file and every hook returns at once.

/// A case was opened; `name` is its debug file (the case's base name + ".dbg").
void DebugOpen(std::string_view name);
/// One line of a debug report.
void DebugWrite(std::string_view line);
/// A titled matrix of `rows` x `columns` doubles, row by row.
void DebugWriteMatrix(std::string_view title, int rows, int columns, const double* values);
/// A case was closed or the program ends.
void DebugClose();
