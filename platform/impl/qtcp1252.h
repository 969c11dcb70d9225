#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace platform {

/// Windows-1252 bytes to a Qt string; the five unassigned bytes map to U+FFFD.
QString QStringFromCp1252(std::string_view bytes);

/// A Qt string to Windows-1252 bytes; characters the code page lacks become '?'.
std::string Cp1252FromQString(const QString& text);

}  // namespace platform
