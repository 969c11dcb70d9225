#pragma once

class QApplication;

/// Runs the program inside `app`: keeps the C library's numbers in the C locale, installs the
/// desktop services, checks the installation and user folders, asks the unit's serial number,
/// shows the main window maximised and runs the event loop until the window is closed or the
/// process is asked to terminate. Returns the exit code: 0 after a normal end (also when the start
/// dialog is quit), 1 when the installation folder is missing. The command line opens no document;
/// "--serial N" answers the start dialog.
int RunWinKyr(QApplication& app);
