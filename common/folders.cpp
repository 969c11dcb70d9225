#include "common/folders.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "common/pathresolver.h"

namespace fs = std::filesystem;

namespace common {
namespace {

std::mutex g_factoryMutex;
std::string g_factoryDataDir;  // empty: the default under the installation root
std::string g_userDataDir;     // empty: the default under the user root

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string ExecutableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return ".";
    return exe.parent_path().string();
}

/// Copies the entries of `from` missing in `to`, folder by folder; returns the first error.
std::string CopyMissing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec)
        return "The user folder " + to.string() + " cannot be created: " + ec.message();
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path target = to / it->path().filename();
        if (it->is_directory(ec)) {
            std::string error = CopyMissing(it->path(), target);
            if (!error.empty())
                return error;
        } else if (!fs::exists(target, ec)) {
            fs::copy_file(it->path(), target, fs::copy_options::skip_existing, ec);
            if (ec)
                return "The user folder " + to.string() + " cannot be written: " + ec.message();
        }
    }
    return {};
}

}  // namespace

std::string InstallRoot() {
    if (const char* home = std::getenv("KYR_HOME"); home != nullptr && *home != '\0')
        return WithSlash(fs::path(home).lexically_normal().string());
    return WithSlash((fs::path(ExecutableFolder()) / ".." / "share" / "winkyr").lexically_normal().string());
}

std::string UserRoot() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
        return WithSlash((fs::path(xdg) / "winkyr").lexically_normal().string());
    const char* home = std::getenv("HOME");
    const std::string base = (home != nullptr && *home != '\0') ? home : ".";
    return WithSlash((fs::path(base) / ".local" / "share" / "winkyr").lexically_normal().string());
}

std::string CheckInstallRoot() {
    const std::string root = InstallRoot();
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return "The installation folder " + root + " is missing. Set KYR_HOME to the folder holding dataf/.";
    if (::access(root.c_str(), R_OK | X_OK) != 0)
        return "The installation folder " + root + " cannot be read: " + std::strerror(errno);
    return {};
}

std::string SeedUserRoot() {
    const std::string user = UserRoot();
    std::error_code ec;
    fs::create_directories(user, ec);
    if (ec)
        return "The user folder " + user + " cannot be created: " + ec.message();
    if (::access(user.c_str(), W_OK | X_OK) != 0)
        return "The user folder " + user + " cannot be written: " + std::strerror(errno);
    const auto source = ResolvePath(InstallRoot(), "datau");
    if (!source || !fs::is_directory(*source, ec)) {
        fs::create_directories(fs::path(user) / "datau", ec);
        if (ec)
            return "The user folder " + user + "datau/ cannot be created: " + ec.message();
        return {};
    }
    return CopyMissing(*source, fs::path(user) / "datau");
}

std::optional<std::string> FindFactoryFile(std::string_view name) {
    if (auto found = ResolvePath(UserRoot(), name))
        return found;
    return ResolvePath(GetFactoryDataDir(), name);
}

void SetFactoryDataDir(std::string folder) {
    std::lock_guard lock(g_factoryMutex);
    g_factoryDataDir = folder.empty() ? std::string() : WithSlash(std::move(folder));
}

}  // namespace common

std::string GetFactoryDataDir() {
    {
        std::lock_guard lock(common::g_factoryMutex);
        if (!common::g_factoryDataDir.empty())
            return common::g_factoryDataDir;
    }
    return common::InstallRoot() + "dataf/";
}

std::string GetUserDataDir() {
    {
        std::lock_guard lock(common::g_factoryMutex);
        if (!common::g_userDataDir.empty())
            return common::g_userDataDir;
    }
    return common::UserRoot() + "datau/";
}

void SetUserDataDir(std::string folder) {
    std::lock_guard lock(common::g_factoryMutex);
    common::g_userDataDir = folder.empty() ? std::string() : common::WithSlash(std::move(folder));
}
