#pragma once

#include <string>

namespace common {
class TextFile;
}

/// Reads the group pairs of an ASCII DXF file: a group-code line and a value line, both trimmed.
/// The file is untrusted: a value longer than kMaxDxfLine bytes or a code line that is no integer
/// is a structure error, and the reader reports it (and the end of the file) itself.
///
/// An application-defined group (code 102 with a value opening with '{') is read to its matching
/// "}" pair, nested groups included, pair by pair, so that no value inside it (which may hold
/// braces of its own) can put the reader out of step; its opening pair stays the current pair.
/// Comment groups (999) are dropped.
class DxfGroupReader {
public:
    /// Longest line accepted; DXF strings are at most 2049 bytes.
    static constexpr int kMaxDxfLine = 4096;

    /// Reads from `file` (not owned) and restarts the line count.
    void Attach(common::TextFile* file);
    /// Reads the next pair into the current pair. 1 on success; 0 after "Unexpected End of DXF
    /// File" at the end of the file, or after a message naming the line of a damaged group.
    int ReadGroupPair();
    /// True when the current pair is (`code`, `value`).
    bool Is(int code, const char* value) const { return iCode == code && sValue == value; }

    std::string sCode;   ///< code line, trimmed
    int iCode = 0;       ///< the code's value
    std::string sValue;  ///< value line, trimmed
    int nLines = 0;      ///< lines read so far

private:
    /// One line into `line`; 0 at the end of the file, -1 when it is too long.
    int ReadLine(std::string& line);
    /// One raw pair; 1 read, 0 end of file (no message), -1 damaged (message shown).
    int ReadRawPair();
    /// Skips the pairs of an application-defined group up to its closing pair.
    int SkipApplicationGroup();
    int EndOfFile();

    common::TextFile* m_file = nullptr;
};
