#pragma once

/// The program's short name: caption of message boxes, footer text of forms, settings name.
inline constexpr char kProgramName[] = "WinKYR";

/// The program's short name, for callers that want a function.
inline const char* GetProgramName() {
    return kProgramName;
}
