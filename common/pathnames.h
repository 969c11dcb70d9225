#pragma once

#include <string>

// Path, file-name and case-name helpers. A folder separator is '/' or '\\' (paths written on
// Windows keep working); the extension separator is the point. The routines look for the last
// separator and the last point anywhere in the path; one at position 0 counts as absent.

/// The text after the last point; empty when there is none after position 0.
std::string GetFileExtension(std::string path);
/// The text before the last point; the whole path when there is none after position 0.
std::string RemoveExtension(const std::string& path);
/// The text up to and including the last separator; the whole path when none after position 0.
std::string GetDirectoryPart(const std::string& path);
/// The text after the last separator; the whole path when none after position 0.
std::string GetFileNamePart(const std::string& path);
/// The file name without folder and extension; empty for a path without either.
std::string GetFileTitle(const std::string& path);

/// 1 when the case name holds none of . \ ? * ! + blank = { } [ ] / | : ; " , ~ `; otherwise
/// shows "Inadmissible character in case name: ( %c )" with the first of that set found, and 0.
int IsCaseNameValid(const std::string& name);
/// 1 when a new case may carry `name` (the file system's spelling): no folder in it ("/", "\\" or
/// ".."), none of the characters file systems refuse in names (control characters and
/// : * ? " < > |) and short enough for the names of its files; otherwise a message that names the
/// fault, and 0. A case goes into the case folder, whatever its name.
int IsNewCaseNameValid(const std::string& name);
/// Trims the folder name; refuses . ? * ! + blank = { } [ ] | ; " , ~ ` with a message and an
/// empty name with "Directory is not specified..."; appends '/' when it ends with no separator.
int IsDirectoryNameValid(std::string& name);
/// Counts the last run of decimal digits up by one, zero-padded to the run's width
/// ("Case09b" -> "Case10b", "A99" -> "A100"); a name without digits is unchanged.
void IncrementTrailingNumber(std::string& name);

// Name family: each changes the text in place and returns it; bytes are tested as signed values,
// so "at most 0x20" includes every byte from 0x80 upwards.
std::string BlanksToDashes(std::string& text);
std::string BlanksToDashesKeepCase(std::string& text);
std::string BlanksToUnderscores(std::string& text);
std::string PunctuationToUnderscores(std::string& text);
std::string BlanksToTildes(std::string& text);
std::string TildesToBlanks(std::string& text);
std::string DashesToTildesUpper(std::string& text);
std::string PointsToDashes(std::string& text);
std::string QuotesToBlanks(std::string& text);
std::string AngleBracketsToBlanks(std::string& text);
std::string RemoveDashes(std::string& text);
std::string RemoveDashesAndStars(std::string& text);
std::string KeepAlphanumerics(std::string& text);
std::string RemoveBlanksAndControls(std::string& text);

/// Trims the text in place; 1 when a byte at most 0x20 (signed) remains in it.
int HasBlankOrControl(std::string& text);
/// Free space in megabytes of the file system holding the user's data folder.
double FreeDiskMegabytes();
