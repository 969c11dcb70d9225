#pragma once

#include <string>
#include <vector>

#include "common/filehandle.h"
#include "library/lbetext.h"

// The layout of a conductor data file (<TYPE>.con in the data folder): a header that ends with a
// line whose first word is "Start", then records of three lines each. Shared by the look-ups, the
// size table, the sorter, the editor and the generator of the shipped files.

namespace library {

/// Tokens kept from a record line.
inline constexpr int kRecordTokens = 32;
/// Tokens of a complete first or second record line.
inline constexpr std::size_t kRecordLineTokens = 8;

/// Opens a type's data file in the data folder of `libraryDir`, the name matched without regard to
/// case; null when there is none.
common::FileHandle OpenConductorFile(const std::string& libraryDir, const std::string& type);

/// True for the line that ends the header: its first token, upper-cased, is "START".
bool IsStartLine(const std::string& line);

/// Reads up to and including the start line; false when the file ends first.
bool SkipToStartLine(std::FILE* file);

/// Finds the record of a size (upper-cased) after the start line, three lines a record, and returns
/// the tokens of its first line; the file then stands at the record's second line. Empty when the
/// file ends first, or at a first line with fewer than eight tokens, which ends the records.
std::vector<std::string> FindRecord(std::FILE* file, const std::string& size);

/// The header of a data file of the type: "Type: " and the name, the note lines (free text that
/// the readers pass over), the data format and the start line; every line ends with CR LF.
std::string ConductorFileHeader(const std::string& type, const std::vector<std::string>& notes = {});

}  // namespace library
