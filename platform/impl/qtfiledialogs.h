#pragma once

#include <QString>

#include "platform/api/filedialogs.h"

namespace platform {

class UiThread;

/// The file dialogs of Qt, run on the user-interface thread.
class QtFileDialogs final : public FileDialogs {
public:
    explicit QtFileDialogs(UiThread& ui) : m_ui(ui) {}
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;

private:
    UiThread& m_ui;
};

/// A filter of the "Description (*.ext)|*.ext|...||" form as Qt's name filters ("Description
/// (*.ext);;..."); "*.*" becomes "*" so that names without a point match too. Empty for none.
QString QtNameFilters(const std::string& filter);
/// `path` with ".extension" added when its file name has no extension (and an extension is given).
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

}  // namespace platform
