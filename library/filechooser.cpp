#include "library/filechooser.h"

#include <utility>

namespace library {

namespace {

FileChooser& InstalledChooser() {
    static FileChooser chooser;
    return chooser;
}

}  // namespace

void InstallFileChooser(FileChooser chooser) {
    InstalledChooser() = std::move(chooser);
}

std::optional<std::string> ChooseFile(const FileRequest& request) {
    const FileChooser& chooser = InstalledChooser();
    if (!chooser)
        return std::nullopt;
    return chooser(request);
}

}  // namespace library
