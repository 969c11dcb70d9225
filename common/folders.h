#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace common {

/// Installation root (read-only data: APPS/, Devices/, dataf/), ending with '/': the
/// environment variable KYR_HOME when set, else <folder of the executable>/../share/winkyr.
std::string InstallRoot();

/// User root (writable data), ending with '/': $XDG_DATA_HOME/winkyr, else
/// ~/.local/share/winkyr.
std::string UserRoot();

/// Empty when the installation root is a readable folder; otherwise a message naming it.
std::string CheckInstallRoot();

/// Creates the user root when needed and, on every start, copies into its "datau" folder what
/// the installation root's "datau" holds and the user root lacks; nothing is overwritten.
/// Empty on success; otherwise a message naming the folder that cannot be written.
std::string SeedUserRoot();

/// Finds a factory data file (any letter case, either separator): first under the user root,
/// then in the factory data folder. nullopt when neither holds it.
std::optional<std::string> FindFactoryFile(std::string_view name);

/// Replaces the factory data folder (the application's folder set-up may choose another
/// layout); an empty text restores the default. The folder must end with '/'.
void SetFactoryDataDir(std::string folder);

}  // namespace common

/// The factory data folder: the installation root + "dataf/" unless the application set
/// another; always ends with '/'.
std::string GetFactoryDataDir();

/// The current study-case folder (g_UserDataDir): the user root + "datau/" until the application
/// sets another (the configuration file, File Open, New Case ...); always ends with '/'. Read by
/// workers while the user interface may change it, hence behind functions.
std::string GetUserDataDir();
/// Sets the study-case folder; '/' is appended when missing, an empty text restores the default.
void SetUserDataDir(std::string folder);
