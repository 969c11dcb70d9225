#pragma once

#include <string>
#include <string_view>
#include <vector>

// Line tokenizers and field splitters of the text files. Each takes the line by value, stores at
// most `max` entries into a caller-owned array (which must have room for them) and returns the
// count; none keeps state, so all may run on any thread. Bytes are tested as signed 8-bit values:
// every test for a byte below 0x20 also catches the bytes 0x80 to 0xFF.

/// Splits at blanks, commas, control bytes and bytes from 0x80 upwards; no empty tokens. Entries
/// from the count on are left as they were. 0 for an empty line or max <= 0.
int TokenizeLine(std::string line, std::string* tokens, int max);

/// Splits at blanks and commas; a token opened by a double or a single quote runs to the
/// matching quote (or the end of the line) and is stored without the quotes and without trailing
/// white space. Empties entries 0..max-1 first.
int TokenizeQuotedLine(std::string line, std::string* tokens, int max);

/// Comma-separated fields, empty ones kept, each trimmed; double quotes become blanks. An empty
/// line gives one empty field.
int SplitCommaFields(std::string line, std::string* fields, int max);

/// Tokenizes the line and converts each token to a double. Returns the number of values, or -1
/// at the first token that reads as 0 but holds a byte other than a digit, '.' or 'e'.
int ParseNumberList(std::string line, double* values, int max);

/// The text after the first blank (not a tab) of the trimmed text, trimmed; empty when none.
std::string GetRestAfterKeyword(std::string_view text);

/// Index of the first entry equal to the text (case-sensitive), -1 when none.
int FindStringIndex(const std::vector<std::string>& entries, std::string_view text);

/// The text after the first blank or tab (looked for from the second byte of the trimmed text),
/// without leading white space; empty when none.
std::string GetRestAfterFirstWord(std::string text);

/// Fields separated by blanks or commas; adjacent separators give nothing; the rest after the
/// last separator (possibly empty) is the last field. Empties entries 0..max-1 first.
int SplitBlankOrCommaFields(std::string_view line, std::string* fields, int max);

/// As SplitCommaFields with '_' as the separator and without the quote replacement.
int SplitUnderscoreFields(std::string line, std::string* fields, int max);

/// Comma-separated fields; empty ones stay empty, the others pass through CleanQuotedField.
int SplitCleanCommaFields(std::string_view line, std::string* fields, int max);

/// Keeps what lies between the first and last single quotes (or, failing that, double quotes)
/// when they are more than one byte apart, else what precedes a slash; then trims.
void CleanQuotedField(std::string& field);

/// Appends the printable bytes (0x20 to 0x7F) of each line of the text to the entries of `lines`,
/// a line feed moving to the next entry (the vector grows as needed). Returns the number of line
/// feeds, plus 1 when the entry reached last is not empty.
int SplitTextLines(std::string text, std::vector<std::string>& lines);

/// A name and six values read from one line (see ReadNameAndSixValues).
struct NameAndSixValues {
    std::string name;
    double values[6] = {0, 0, 0, 0, 0, 0};
};

/// With more than seven tokens: the first, in upper case, becomes the name; tokens 2 to 5 the
/// values 1 to 4; token 6 is skipped; tokens 7 and 8 the values 5 and 6; returns true.
/// Otherwise the record is unchanged and the result false.
bool ReadNameAndSixValues(std::string line, NameAndSixValues& record);
