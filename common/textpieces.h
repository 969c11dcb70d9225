#pragma once

#include <string>

// Cutting and joining texts: one-field texts of the keyword files, tails, two-line texts.

/// Trims; "," becomes "~" and every byte below '!' (signed) becomes "|".
std::string EncodeFieldText(const std::string& text);
/// "|" becomes a blank and "~" a comma.
std::string DecodeFieldText(const std::string& text);
/// The text before the first occurrence of the marker, then `tail`; or the text then `tail`.
std::string ReplaceTailOrAppend(const std::string& text, const std::string& marker, const std::string& tail);

/// Trims both texts in place; result := first + "\n" + second.
void JoinTwoLines(std::string& first, std::string& second, std::string& result);
void SplitAtFirstNewline(const std::string& text, std::string& first, std::string& second);
/// The text written on one line of a keyword file: a line end inside it would split the line (and
/// could forge keyword lines of its own), so carriage returns and line feeds become blanks.
std::string OneLineText(std::string text);
