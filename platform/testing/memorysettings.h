#pragma once

#include <map>
#include <mutex>

#include "platform/api/settings.h"

namespace platform::testing {

/// A profile kept in memory; the recent-file list keeps up to five non-empty entries, as the real one.
class MemorySettings final : public Settings {
public:
    std::vector<std::string> RecentFiles() override;
    void SetRecentFiles(const std::vector<std::string>& files) override;
    std::optional<WindowPlacement> Placement(const std::string& window) override;
    void SetPlacement(const std::string& window, const WindowPlacement& placement) override;

private:
    std::mutex m_mutex;
    std::vector<std::string> m_recent;
    std::map<std::string, WindowPlacement> m_placements;
};

}  // namespace platform::testing
