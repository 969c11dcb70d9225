#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {

/// The regular files of `folder` whose names end in "." + `extension`, the letters compared without
/// regard to case (as a Windows file search matches "*.cfg"). Full paths, sorted by name byte for
/// byte; empty when the folder cannot be read. The folder may end with a separator or not.
std::vector<std::string> FindFilesWithExtension(const std::string& folder, std::string_view extension);

}  // namespace common
