#include "common/appfolders.h"

std::string g_InstallDir;
std::string g_FactoryDataDir;
std::string g_UserDataDir;
std::string g_ConfigFile;
std::string g_CalFileName;
std::string g_CtCalFileName;
std::string g_DcoFileName;
std::string g_VgfFileName;

std::string GetInstallDir() {
    return g_InstallDir;
}

std::string GetDevicesDir() {
    return g_InstallDir + "devices/";
}
