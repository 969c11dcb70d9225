#include "instrument/companioncase.h"

std::optional<std::string> CompanionCasePath(const std::string& path, std::string_view from,
                                             std::string_view to) {
    if (from.empty())
        return std::nullopt;
    const std::size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = path.substr(folder.size());
    bool found = false;
    for (std::size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + to.size())) {
        name.replace(at, from.size(), to);
        found = true;
    }
    if (!found)
        return std::nullopt;
    return folder + name;
}
