#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace platform {

/// Converts the program's Windows-1252 text to a QString; "\r\n" line breaks become "\n".
QString ToQString(std::string_view text);

/// A message or status text for the screen: the program's text, with the file names it quotes read
/// as the file system spells them (common::TextToUtf8). Only for texts that are shown, never read back.
QString MessageToQString(std::string_view text);

/// Converts a QString to Windows-1252; characters the code page lacks become '?'.
std::string FromQString(const QString& text);

}  // namespace platform
