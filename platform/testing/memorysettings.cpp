#include "platform/testing/memorysettings.h"

namespace platform::testing {

namespace {
constexpr std::size_t kRecentFileCount = 5;
}

std::vector<std::string> MemorySettings::RecentFiles() {
    std::lock_guard lock(m_mutex);
    return m_recent;
}

void MemorySettings::SetRecentFiles(const std::vector<std::string>& files) {
    std::lock_guard lock(m_mutex);
    m_recent.clear();
    for (const std::string& file : files) {
        if (m_recent.size() == kRecentFileCount)
            break;
        if (!file.empty())
            m_recent.push_back(file);
    }
}

std::optional<WindowPlacement> MemorySettings::Placement(const std::string& window) {
    std::lock_guard lock(m_mutex);
    auto it = m_placements.find(window);
    if (it == m_placements.end())
        return std::nullopt;
    return it->second;
}

void MemorySettings::SetPlacement(const std::string& window, const WindowPlacement& placement) {
    std::lock_guard lock(m_mutex);
    m_placements[window] = placement;
}

}  // namespace platform::testing
