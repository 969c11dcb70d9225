#include "common/appfolders.h"

std::string g_InstallDir;
std::string g_FactoryDataDir;
std::string g_ConfigFile;

std::string GetInstallDir() {
    return g_InstallDir;
}

std::string GetDevicesDir() {
    return g_InstallDir + "devices/";
}
