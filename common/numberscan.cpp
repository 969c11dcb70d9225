/*
 * Number fields are converted one after another by a cursor that advances only past accepted ones;
 * the line overloads run it on a local pointer, so their callers get just the count.
 */
#include "common/numberscan.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/cformat.h"

namespace common {

int ScanDoubles(const char*& p, double* values, int count) {
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        const double v = StrtodC(p, &end);
        // Also ends the scan at the end of the text; values[i] and later entries stay untouched.
        if (end == p)
            return i;
        values[i] = v;
        p = end;
    }
    return count;
}

int ScanInts(const char*& p, int* values, int count) {
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        // strtol never clears errno, so an old ERANGE would reject a good number.
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        // "7 3000000000 5" returns 1, with p left just after the 7.
        if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX)
            return i;
        values[i] = static_cast<int>(v);
        p = end;
    }
    return count;
}

int ScanDoubles(const std::string& line, double* values, int count) {
    const char* p = line.c_str();
    return ScanDoubles(p, values, count);
}

int ScanInts(const std::string& line, int* values, int count) {
    const char* p = line.c_str();
    return ScanInts(p, values, count);
}

}  // namespace common
