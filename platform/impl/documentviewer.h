#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

/// A program to start and its arguments, passed as a vector and never through a shell.
struct ViewerLaunch {
    std::string program;
    std::vector<std::string> arguments;
    friend bool operator==(const ViewerLaunch&, const ViewerLaunch&) = default;
};

/// Chooses how to open the PDF document `absolutePath` at `page` (1-based; smaller values open page 1):
/// the first installed viewer of evince, okular and zathura with its own page option, else xdg-open
/// without a page. `isInstalled` answers whether a program of that name can be started.
ViewerLaunch ChooseDocumentViewer(const std::string& absolutePath, int page,
                                  const std::function<bool(const std::string&)>& isInstalled);

}  // namespace platform
