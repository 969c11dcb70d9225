#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace common {

/// A text file read and written line by line, as the keyword readers and writers use it. Reading
/// accepts CR LF and LF line ends and hands out lines with a plain "\n"; writing turns every "\n"
/// into CR LF. The object either opens a file for reading itself or works on a stream the caller
/// owns (for writing, typically an AtomicFile's stream).
class TextFile {
public:
    TextFile() = default;
    /// Works on `stream` without owning it; `fileName` is the name reported in messages.
    TextFile(std::FILE* stream, std::string fileName);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    /// Opens `path` for reading; false when it cannot be opened.
    bool OpenForReading(const std::string& path);
    bool IsOpen() const { return m_stream != nullptr; }

    /// Reads one whole line without its line end; false at the end of the file (line then empty).
    bool ReadLine(std::string& line);
    /// Reads at most `max` bytes of a line, its "\n" included when it fits; false at the end of
    /// the file. The rest of a longer line comes with the next call.
    bool ReadPiece(std::string& piece, int max = 255);
    void WriteString(std::string_view text);

    long GetPosition() const;
    /// The file's length in bytes (-1 without a file).
    long GetLength() const;
    void Seek(long position);
    /// The file's name without its folder.
    const std::string& GetFileName() const { return m_fileName; }

private:
    int GetByte();

    std::FILE* m_stream = nullptr;
    bool m_owned = false;
    std::string m_fileName;
};

}  // namespace common
