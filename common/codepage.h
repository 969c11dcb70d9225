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

/// A text of the code page as UTF-8 for the screen, where the file names it carries stay as the
/// file system spells them: a valid multi-byte UTF-8 sequence is taken as UTF-8, every other byte
/// as Windows-1252 (a name in UTF-8 or in the code page both read "Case Süd exists").
std::string TextToUtf8(std::string_view text);

/// Upper case of a UTF-8 text such as a file name: the ASCII letters and the accented letters that
/// Windows-1252 has in both cases. Every other character, and bytes that are no UTF-8, stay as they
/// are, so that a name is never broken.
std::string Utf8ToUpper(std::string_view text);

// File names are the file system's bytes (UTF-8), texts of forms, messages and text files are
// Windows-1252: a name crosses between the two only through these.

/// A file or case name as a text of the code page (characters it lacks become '?').
inline std::string FileNameToText(std::string_view name) {
    return Utf8ToCp1252(name);
}
/// A name typed as a text of the code page, as the file system spells it.
inline std::string TextToFileName(std::string_view text) {
    return Cp1252ToUtf8(text);
}

}  // namespace common
