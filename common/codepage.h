#pragma once

#include <string>
#include <string_view>

namespace common {

/// The Unicode code point of a Windows-1252 byte; U+FFFD for the five bytes the code page leaves
/// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char32_t Cp1252ToCodePoint(unsigned char byte);

/// Converts Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined
/// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+FFFD.
std::string Cp1252ToUtf8(std::string_view text);

/// Converts UTF-8 to Windows-1252 bytes. Characters the code page lacks and malformed
/// sequences (each bad byte) become '?'.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace common
