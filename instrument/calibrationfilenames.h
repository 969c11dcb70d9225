#pragma once

#include "instrument/linkglobals.h"  // SharedLinkText

// Names of the unit's calibration files in the factory data folder, built from the case's serial
// number (KyrDaq::BuildCalibrationFileNames, and the unit selection at start-up). Read by the
// measurement thread while the user interface may rebuild them, hence guarded.

extern SharedLinkText g_CalFileName;    ///< "kyrd_%03d.cal": unit calibration
extern SharedLinkText g_CtCalFileName;  ///< "kyrd_%03d.ctc": external CT calibration
extern SharedLinkText g_DcoFileName;    ///< "kyr_%03d.dco": DC offsets
extern SharedLinkText g_VgfFileName;    ///< "kyr_%03d.vgf": voltage gain factors

/// For tests: the names above back to their start-up values (empty: no unit chosen yet).
void ResetCalibrationFileNames();
