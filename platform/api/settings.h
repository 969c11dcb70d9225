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
    virtual ~Settings() = default;
    virtual std::vector<std::string> RecentFiles() = 0;
    virtual void SetRecentFiles(const std::vector<std::string>& files) = 0;
    virtual std::optional<WindowPlacement> Placement(const std::string& window) = 0;
    virtual void SetPlacement(const std::string& window, const WindowPlacement& placement) = 0;
};

}  // namespace platform
