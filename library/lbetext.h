#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by the data library's file readers and writers.

namespace library {

/// The line split into at most `maxTokens` tokens as the library files are read: blanks and
/// commas separate, control characters count as blanks.
std::vector<std::string> SplitLine(const std::string& line, int maxTokens);

/// Upper case of Windows-1252 text (names and keywords of the library files are compared so).
std::string Upper(std::string text);

/// Blanks trimmed at both ends, then upper-cased.
std::string TrimmedUpper(std::string_view text);

/// Reads one line of any length without its line end (LF or CR LF); false at the end of the file
/// when nothing was read.
bool ReadLine(std::FILE* file, std::string& line);

/// Reads every line of a file (without line ends); false when it cannot be opened.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);

/// The lines, each followed by CR LF, as the library's files are written.
std::string JoinLines(const std::vector<std::string>& lines);

/// True for a line without tokens or whose first token begins with '!' (a comment).
bool IsBlankOrComment(const std::string& line);

/// A name as the library stores it: trimmed, upper-cased, and every blank, control character or
/// byte from 0x80 up replaced by '_'.
std::string CleanName(const std::string& text);

/// The leading decimal number of a text with a '.' decimal point whatever the locale, as the C
/// library's atof reads it in the C locale: a text that is no number (also "nan" or "inf") reads as 0.
double TextToDouble(const std::string& text);
int TextToInt(const std::string& text);

/// An OK message box.
void ShowLibraryMessage(const std::string& text);

/// A Yes/No question; true for Yes.
bool AskLibraryQuestion(const std::string& text);

}  // namespace library

namespace library {

/// Token `index` of a split line, empty when the line has fewer tokens.
const std::string& TokenAt(const std::vector<std::string>& tokens, std::size_t index);

}  // namespace library
