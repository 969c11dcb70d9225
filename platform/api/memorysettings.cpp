/*
 * Holds the profile in members that last only as long as the object; values are copied in and out
 * under the one mutex, so callers get no reference into the guarded data.
 */
#include "platform/api/memorysettings.h"

namespace platform {

std::vector<std::string> MemorySettings::RecentFiles() {
    std::lock_guard lock(m_mutex);
    return m_recent;
}

void MemorySettings::SetRecentFiles(const std::vector<std::string>& files) {
    std::lock_guard lock(m_mutex);
    // Seven non-empty names leave the first five.
    m_recent = KeptRecentFiles(files);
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

}  // namespace platform
