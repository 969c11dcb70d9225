#pragma once

#include <map>
#include <mutex>

#include "platform/api/settings.h"

namespace platform {

/// A profile kept in memory: the stand-in until a backend is installed, and the profile of tests.
/// Thread-safe.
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

}  // namespace platform
