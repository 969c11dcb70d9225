#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace platform {

/// Converts the program's Windows-1252 text to a QString, file names in it read as the file system
/// spells them (common::TextToUtf8); "\r\n" line breaks become "\n".
QString ToQString(std::string_view text);

/// Converts a QString to Windows-1252; characters the code page lacks become '?'.
std::string FromQString(const QString& text);

}  // namespace platform
