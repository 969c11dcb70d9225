#pragma once

#include <string>

namespace common {

/// Reads up to `count` numbers from `p` as sscanf does with "%lf %lf ..." or "%d %d ...", with
/// '.' as decimal point: the count read before the first field that is not a number (an integer
/// must also fit an int). `p` moves past what was read.
int ScanDoubles(const char*& p, double* values, int count);
int ScanInts(const char*& p, int* values, int count);
/// The same from the start of a line.
int ScanDoubles(const std::string& line, double* values, int count);
int ScanInts(const std::string& line, int* values, int count);

}  // namespace common
