#pragma once

#include <mutex>

#include "common/programname.h"
#include "platform/api/settings.h"

namespace platform {

/// The profile in QSettings: organisation "Local AppWizard-Generated Applications", application
/// "WinKYR" (on Linux the file ~/.config/Local AppWizard-Generated Applications/WinKYR.conf). The
/// recent-file list keeps up to kMaxRecentFiles entries, most recent first. Thread-safe.
class QtSettings final : public Settings {
public:
    static constexpr const char* kOrganisation = "Local AppWizard-Generated Applications";
    static constexpr const char* kApplication = kProgramName;

    std::vector<std::string> RecentFiles() override;
    void SetRecentFiles(const std::vector<std::string>& files) override;
    std::optional<WindowPlacement> Placement(const std::string& window) override;
    void SetPlacement(const std::string& window, const WindowPlacement& placement) override;

    /// Path of the file the profile is kept in.
    static std::string FilePath();

private:
    std::mutex m_mutex;
};

}  // namespace platform
