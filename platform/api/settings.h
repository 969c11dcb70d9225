#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/api/geometrytypes.h"

namespace platform {

/// Window placement kept between runs.
struct WindowPlacement {
    IntRect normalRect;
    bool maximized = false;
};

/// The profile: recent-file list and window placement.
class Settings {
public:
    /// The recent-file list holds at most this many names, most recent first.
    static constexpr int kMaxRecentFiles = 5;

    virtual ~Settings() = default;
    virtual std::vector<std::string> RecentFiles() = 0;
    /// Keeps KeptRecentFiles(files): every backend stores the same list.
    virtual void SetRecentFiles(const std::vector<std::string>& files) = 0;
    virtual std::optional<WindowPlacement> Placement(const std::string& window) = 0;
    virtual void SetPlacement(const std::string& window, const WindowPlacement& placement) = 0;
};

/// The non-empty names of `files` in their order, at most Settings::kMaxRecentFiles of them.
inline std::vector<std::string> KeptRecentFiles(const std::vector<std::string>& files) {
    std::vector<std::string> kept;
    for (const std::string& file : files) {
        if (kept.size() == static_cast<std::size_t>(Settings::kMaxRecentFiles))
            break;
        if (!file.empty())
            kept.push_back(file);
    }
    return kept;
}

}  // namespace platform
