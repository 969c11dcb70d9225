#pragma once

#include "common/programname.h"  // kProgramName

class QApplication;

/// The program's title with its version (two blanks before the dash).
inline constexpr char kAppTitle[] = "WinKYR 7.5  - May 2019";

/// Runs the program inside `app`: installs the desktop services, checks the installation and user
/// folders, shows the main window maximised and runs the event loop until the window is closed or
/// the process is asked to terminate. Returns the exit code: 0 after a normal end, 1 when the
/// installation folder is missing. The command line opens no document.
int RunWinKyr(QApplication& app);
