#pragma once

#include <string>

namespace platform {

class StatusSink;

/// Installs the desktop backends: the UI thread, user interaction, speech, sound effects (from the
/// folder sounds/ of `installRoot`), the profile settings, the shell, the file dialogs, and the serial
/// ports and USB converters of the instrument link. Call once, on the UI thread,
/// after the QApplication exists. Returns the sink the main window connects its status display to;
/// the application object owns it.
StatusSink& InstallDesktopServices(const std::string& installRoot);

}  // namespace platform
