#pragma once

#include "common/version.h"

/// The program's short name: footer text of forms, window titles, settings name (message boxes
/// carry kMessageBoxCaption).
inline constexpr char kProgramName[] = "WinKYR";

/// The program's title with its version (two blanks before the dash); case files record it.
inline constexpr char kAppTitle[] = "WinKYR " WINKYR_VERSION "  - May 2019";

/// The program's short name, for callers that want a function.
inline const char* GetProgramName() {
    return kProgramName;
}
