#include "common/filesearch.h"

#include <algorithm>
#include <filesystem>

#include "common/ansitext.h"

namespace common {

std::vector<std::string> FindFilesWithExtension(const std::string& folder, std::string_view extension) {
    namespace fs = std::filesystem;
    const std::string ending = AnsiToUpper('.' + std::string(extension));
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string name = it->path().filename().string();
        if (name.size() > ending.size() && AnsiToUpper(name.substr(name.size() - ending.size())) == ending)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\')
        prefix += '/';
    for (std::string& name : names)
        name = prefix + name;
    return names;
}

}  // namespace common
