#pragma once

/// The acquisition object's copy of the twelve header words of a raw data file.
struct AcquisitionHeader {
    int iLayoutVersion = 0;  ///< 0, 1 or 2, from the layout mark
    int iUnitId = 0;
    int iSerialNumber = 0;
    int iFunction = 0;
    int iNsamPowerOf2 = 0;
    int iNiterCal = 0;
    int iNiterMeas = 0;
    int iNoiseBwCode = 0;
    int iSourceLevel = 0;
    int iSourceWaveform = 0;
    int iCalType = 0;
    int iDoProbeCal = 0;

    bool operator==(const AcquisitionHeader&) const = default;
};
