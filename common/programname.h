#pragma once

/// The program's short name: caption of message boxes, footer text of forms, settings name.
inline constexpr char kProgramName[] = "WinKYR";

/// The program's title with its version (two blanks before the dash); case files record it.
inline constexpr char kAppTitle[] = "WinKYR 7.5  - May 2019";

/// The program's short name, for callers that want a function.
inline const char* GetProgramName() {
    return kProgramName;
}
