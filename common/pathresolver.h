#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace common {

/// Finds the file or folder that exists under `root` for a wanted relative name, without regard
/// to letter case (the letters of Windows-1252; names on disk are compared in their UTF-8
/// spelling as well as byte for byte) and accepting '/' and '\\' as separators. Each component is matched in
/// turn; an exact match wins over a case variant, and among several variants the first in byte order wins.
/// Returns root + '/' + the names as they exist, or nullopt when a component is missing. A name
/// that is absolute, carries a drive letter or contains ".." is refused (nullopt), so the result
/// never leaves `root`. An empty name resolves to `root` itself.
std::optional<std::string> ResolvePath(std::string_view root, std::string_view relative);

/// As ResolvePath for a file about to be written: the folders must exist (matched without regard
/// to case); the last component is the existing file when there is one, else the name as given.
std::optional<std::string> ResolvePathForWriting(std::string_view root, std::string_view relative);

}  // namespace common
