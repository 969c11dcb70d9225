#include "common/pathresolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "common/codepage.h"

namespace common {
namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

/// Lower case of a Windows-1252 letter (ASCII, accented Latin-1 letters, S/Z/OE/Y with marks).
unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 0x20);
    if (c == 0x8A || c == 0x8C || c == 0x8E)
        return static_cast<unsigned char>(c + 0x10);
    if (c == 0x9F)
        return 0xFF;
    return c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

/// Splits a relative name into its components; nullopt for absolute names and "..".
std::optional<std::vector<std::string>> SplitRelative(std::string_view relative) {
    if (!relative.empty() && IsSeparator(relative.front()))
        return std::nullopt;
    if (relative.size() >= 2 && relative[1] == ':')
        return std::nullopt;  // "C:..." drive letter
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = start;
        while (end < relative.size() && !IsSeparator(relative[end]))
            ++end;
        const std::string_view part = relative.substr(start, end - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

/// The entry of `folder` that the component names, or nullopt.
std::optional<std::string> MatchComponent(const std::string& folder, const std::string& wanted) {
    if (Exists(folder + "/" + wanted))
        return wanted;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return std::nullopt;
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (EqualNoCase(name, wanted) || EqualNoCase(Utf8ToCp1252(name), wanted))
            matches.emplace_back(name);
    }
    ::closedir(dir);
    if (matches.empty())
        return std::nullopt;
    return *std::min_element(matches.begin(), matches.end());
}

std::string TrimRoot(std::string_view root) {
    if (root.empty())
        return ".";
    while (root.size() > 1 && IsSeparator(root.back()))
        root.remove_suffix(1);
    return std::string(root);
}

std::optional<std::string> Resolve(std::string_view root, std::string_view relative, bool lastMayBeMissing) {
    const auto parts = SplitRelative(relative);
    if (!parts)
        return std::nullopt;
    std::string path = TrimRoot(root);
    if (!Exists(path))
        return std::nullopt;
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const std::string& wanted = (*parts)[i];
        auto found = MatchComponent(path, wanted);
        if (!found) {
            if (lastMayBeMissing && i + 1 == parts->size())
                found = wanted;
            else
                return std::nullopt;
        }
        if (path != "/")
            path += '/';
        path += *found;
    }
    return path;
}

}  // namespace

std::optional<std::string> ResolvePath(std::string_view root, std::string_view relative) {
    return Resolve(root, relative, false);
}

std::optional<std::string> ResolvePathForWriting(std::string_view root, std::string_view relative) {
    const auto parts = SplitRelative(relative);
    if (!parts || parts->empty())
        return std::nullopt;
    return Resolve(root, relative, true);
}

}  // namespace common
