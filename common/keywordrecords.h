#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {
class TextFile;
}

/// x, y, z of one point of a keyword point list.
struct KeywordPoint {
    double x = 0, y = 0, z = 0;
};

// Keyword records: the keyword on a line of its own, then the value, or a count and that many
// value lines. A reader that meets another keyword line shows "Invalid Data in file ..." and one
// that meets the end of the file shows "End of file while reading ..."; both then return false
// and the caller abandons the section. A list that fails leaves the caller's list as it was.

bool ReadKeywordInt(common::TextFile& file, std::string_view keyword, int& value);
bool ReadKeywordIntList(common::TextFile& file, std::string_view keyword, std::vector<int>& values);
bool ReadKeywordPointList(common::TextFile& file, std::string_view keyword,
                          std::vector<KeywordPoint>& points);
bool ReadKeywordStringList(common::TextFile& file, std::string_view keyword,
                           std::vector<std::string>& strings);

void WriteKeywordInt(common::TextFile& file, std::string_view keyword, const int& value);
void WriteKeywordIntList(common::TextFile& file, std::string_view keyword, const std::vector<int>& values);
void WriteKeywordPointList(common::TextFile& file, std::string_view keyword,
                           const std::vector<KeywordPoint>& points);
void WriteKeywordStringList(common::TextFile& file, std::string_view keyword,
                            const std::vector<std::string>& strings);

/// Gathers at least |n| tokens from as many lines (pieces of at most 255 bytes) as needed into
/// tokens[0..capacity-1]; a negative n then seeks back to where it started (a look-ahead).
/// False at the end of the file (the position is then not restored); true for n = 0.
bool ReadTokenLines(common::TextFile& file, std::string* tokens, int capacity, int n);
