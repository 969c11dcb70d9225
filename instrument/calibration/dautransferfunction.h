#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/mathlib.h"

/// The frequency response of one data acquisition unit or instrument transformer, read from its
/// text file (extension .xpm):
///
///     ! comment
///     NAME        DAU16
///     MANUFACTURER Acme
///     DESCRIPTION 16-bit recorder, 3 kHz anti-alias filter
///     BITS        16
///     DATE        2 29 04          (month day year; a year below 70 adds 2000, below 1900 adds 1900)
///     SAMPLES     3                (ends the header; the table lines follow)
///     10.0   1.000   -0.2          (Hz, magnitude, phase in degrees)
///
/// Header lines come in any order; unknown keywords are ignored.
class DauTransferFunction {
public:
    /// Reads sPath into the entry. False after a message box when the file cannot be opened, has no
    /// positive SAMPLES count, has an invalid DATE or a table line that is not three numbers (the
    /// table is then empty). A table shorter than SAMPLES leaves the remaining points zero.
    bool Read();

    std::string sPath;
    /// From the file title at loading, replaced by the file's NAME line.
    std::string sName;
    std::string sManufacturer;
    std::string sDescription;
    /// Calendar time of local midnight of DATE; 0 when absent.
    std::int64_t tDate = 0;
    /// Word length of the unit.
    int iBits = 1;
    int nSamples = 0;
    /// Hz, ascending.
    std::vector<double> vFrequency;
    /// Complex gain at each frequency.
    std::vector<DComplex> vValue;
};
