#pragma once

#include <string>

// Folders and file names of the running program. The application's folder set-up fills them once
// at start-up, before any other thread runs; afterwards the case dialogs, the configuration file
// and the case code change g_UserDataDir and the calibration file names on the user-interface
// thread. Every folder ends with '/'.

/// The installation root (read-only data: APPS/, Devices/, dataf/).
extern std::string g_InstallDir;
/// The factory data folder: calibration files, factory forms.
extern std::string g_FactoryDataDir;
/// The current study-case folder.
extern std::string g_UserDataDir;
/// The configuration file kyr.cfg; empty until the folders are set up, and then nothing is
/// read or written.
extern std::string g_ConfigFile;
/// The unit's calibration files for g_CaseSerialNumber: kyrd_NNN.cal, kyrd_NNN.ctc,
/// kyr_NNN.dco and kyr_NNN.vgf in the factory data folder.
extern std::string g_CalFileName;
extern std::string g_CtCalFileName;
extern std::string g_DcoFileName;
extern std::string g_VgfFileName;

/// g_InstallDir.
std::string GetInstallDir();
/// g_InstallDir + "devices/" (the resolver finds the folder whatever its letter case).
std::string GetDevicesDir();
