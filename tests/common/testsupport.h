#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"

namespace commontest {

/// A private folder for one test, removed afterwards.
class TempFolder {
public:
    /// `tag` may be a parametrised test's name: its '/' would make a parent folder that outlives
    /// the test, so it becomes '_'.
    explicit TempFolder(const std::string& tag)
        : m_path(std::filesystem::temp_directory_path() /
                 ("winkyr_" + FolderTag(tag) + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

    /// A test's name as one path component.
    static std::string FolderTag(std::string tag) {
        std::replace(tag.begin(), tag.end(), '/', '_');
        return tag;
    }

private:
    std::filesystem::path m_path;
};

/// A temporary folder of this test process, made on first use and removed when the process ends
/// (tests of one program run in parallel processes, each with its own).
inline const std::filesystem::path& ProcessTempFolder(const std::string& tag) {
    static const TempFolder folder(tag);
    return folder.Path();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// What a program printed (standard output and error) and its exit status (-1 when it did not
/// exit normally).
struct ProgramRun {
    std::string output;
    int status = -1;
};

/// Runs a command line through the shell and waits for it.
inline ProgramRun RunProgram(const std::string& commandLine) {
    ProgramRun run;
    std::FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/// Installs a recording user-interaction service for the lifetime of the object.
using RecordedUser = platform::testing::ScopedService<platform::testing::RecordingUserInteraction>;

/// Sets a global for one test (or one block) and restores it.
template <typename T>
class Scoped {
public:
    Scoped(T& value, T set) : m_value(value), m_saved(value) { m_value = std::move(set); }
    ~Scoped() { m_value = std::move(m_saved); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    T& m_value;
    T m_saved;
};

}  // namespace commontest

#include <clocale>
#include <cstdlib>

namespace commontest {

/// Switches the whole process to German number formats (decimal comma, '.' grouping), building
/// the locale into the test's private data folder when the system has not generated it. False
/// when neither works; restores "C" when the object dies.
class GermanLocale {
public:
    GermanLocale() {
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        if (!m_active) {
            const char* data = std::getenv("XDG_DATA_HOME");
            const std::string folder = std::string(data != nullptr ? data : "/tmp") + "/locales";
            std::filesystem::create_directories(folder);
            // Test programs run in parallel: build privately, then move into place.
            const std::string target = folder + "/de_DE.UTF-8";
            if (!std::filesystem::exists(target)) {
                const std::string scratch = folder + "/build." + std::to_string(::getpid());
                const std::string command = "localedef -i de_DE -f UTF-8 " + scratch + " >/dev/null 2>&1";
                std::system(command.c_str());
                std::error_code ec;
                std::filesystem::rename(scratch, target, ec);
                std::filesystem::remove_all(scratch, ec);
            }
            ::setenv("LOCPATH", folder.c_str(), 1);
            m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        }
        if (m_active) {
            m_savedLang = std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "";
            ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        }
    }
    ~GermanLocale() {
        std::setlocale(LC_ALL, "C");
        if (m_active) {
            if (m_savedLang.empty())
                ::unsetenv("LC_ALL");
            else
                ::setenv("LC_ALL", m_savedLang.c_str(), 1);
        }
    }
    bool Active() const { return m_active; }

private:
    bool m_active = false;
    std::string m_savedLang;
};

}  // namespace commontest
