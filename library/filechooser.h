#pragma once

#include <functional>
#include <optional>
#include <string>

// Stand-in until the platform layer offers file dialogs: the library's forms ask for a file to
// open or to save through a chooser that the program (or a test) installs. Without one every
// request answers as a cancelled dialog.

namespace library {

/// What a file dialog is asked for.
struct FileRequest {
    bool save = false;
    /// Filter in the "Description (*.ext)|*.ext|...||" form.
    std::string filter;
    /// Extension added to a typed name without one (for a save), without the point.
    std::string defaultExtension;
    /// Save dialogs ask before replacing an existing file.
    bool confirmOverwrite = false;
};

/// Answers a request with the chosen path, or nullopt when the user cancelled.
using FileChooser = std::function<std::optional<std::string>(const FileRequest&)>;

/// Installs the chooser of the library's file dialogs (UI thread); an empty one cancels every request.
void InstallFileChooser(FileChooser chooser);

/// Asks the installed chooser; nullopt when cancelled or when none is installed.
std::optional<std::string> ChooseFile(const FileRequest& request);

}  // namespace library
