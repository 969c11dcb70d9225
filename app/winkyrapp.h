#pragma once

#include "common/programname.h"  // kProgramName, kAppTitle

class QApplication;

/// Runs the program inside `app`: keeps the C library's numbers in the C locale, installs the
/// desktop services, checks the installation and user folders, shows the main window maximised and
/// runs the event loop until the window is closed or the process is asked to terminate. Returns the
/// exit code: 0 after a normal end, 1 when the installation folder is missing. The command line
/// opens no document.
int RunWinKyr(QApplication& app);
