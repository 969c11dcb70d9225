#pragma once

#include <mutex>

#include "common/programname.h"
#include "platform/api/settings.h"

namespace platform {

/// The profile in QSettings: organisation and application "WinKYR" (on Linux the file
/// ~/.config/WinKYR/WinKYR.conf). A profile left by earlier versions under kOldOrganisation is taken
/// over when there is none yet. The recent-file list keeps up to kMaxRecentFiles entries, most
/// recent first. Thread-safe.
class QtSettings final : public Settings {
public:
    static constexpr const char* kOrganisation = kProgramName;
    static constexpr const char* kOldOrganisation = "Local AppWizard-Generated Applications";
    static constexpr const char* kApplication = kProgramName;

    std::vector<std::string> RecentFiles() override;
    void SetRecentFiles(const std::vector<std::string>& files) override;
    std::optional<WindowPlacement> Placement(const std::string& window) override;
    void SetPlacement(const std::string& window, const WindowPlacement& placement) override;

    /// Copies the keys of an earlier version's profile file into `newFile` when that does not exist
    /// yet; the old file stays for that version.
    static void TakeOverProfile(const std::string& oldFile, const std::string& newFile);
    /// Path of the file the profile is kept in.
    static std::string FilePath();

private:
    std::mutex m_mutex;
};

}  // namespace platform
