#pragma once

#include <string>

// Folders and files of the running program, set once at start-up by the application's folder
// set-up before any other thread runs (the study-case folder is GetUserDataDir of folders.h).
// Every folder ends with '/'.

/// The installation root (read-only data: APPS/, Devices/, dataf/).
extern std::string g_InstallDir;
/// The factory data folder: calibration files, factory forms.
extern std::string g_FactoryDataDir;
/// The configuration file kyr.cfg; empty until the folders are set up, and then nothing is
/// read or written.
extern std::string g_ConfigFile;

/// g_InstallDir.
std::string GetInstallDir();
/// g_InstallDir + "devices/" (the resolver finds the folder whatever its letter case).
std::string GetDevicesDir();
