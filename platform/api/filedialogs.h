#pragma once

#include <optional>
#include <string>

namespace platform {

/// What an open or save file dialog is asked for.
struct FileDialogRequest {
    bool save = false;
    /// Caption; empty gives the dialog's own ("Open" or "Save As").
    std::string title;
    /// Folder, or file in a folder, the dialog starts at; empty for the current folder.
    std::string start;
    /// Filter in the "Description (*.ext)|*.ext|...||" form; patterns of one entry are joined by ';'.
    std::string filter;
    /// Extension added to a typed name without one (for a save), without the point.
    std::string defaultExtension;
    /// Save dialogs ask before replacing an existing file.
    bool confirmOverwrite = false;
};

/// The desktop's file dialogs. Called on the user-interface thread.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    /// The chosen path, or nullopt when the user cancelled.
    virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
};

}  // namespace platform
