#pragma once

// The rows of the file-format locale test: each file format gives a writer of its fixture and a
// reader that says what did not come back. The rows live in one file per layer of the program
// (formats_*.cpp), since some layers cannot be compiled together yet.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace localetest {

/// Collects the values that did not come back as written.
class Differences {
public:
    void Number(const std::string& field, double read, double written, double tolerance = 0.0) {
        if (!(std::abs(read - written) <= tolerance))
            m_out << field << " reads " << read << " for " << written << "; ";
    }
    std::string Str() const { return m_out.str(); }

private:
    std::ostringstream m_out;
};

struct FileFormat {
    const char* name;
    /// Writes the format's fixture to `path` through the program's writer (for a format the program
    /// only reads: the fixture's text); false when the writer failed.
    std::function<bool(const std::string& path)> write;
    /// Reads `path` through the program's reader and says what differs from the fixture; empty when
    /// everything came back.
    std::function<std::string(const std::string& path)> readBack;
};

inline void PrintTo(const FileFormat& f, std::ostream* os) {
    *os << f.name;
}

/// A stream for a writer that takes one; closed when the scope ends.
struct WriteStream {
    explicit WriteStream(const std::string& path) : stream(std::fopen(path.c_str(), "wb")) {}
    ~WriteStream() {
        if (stream != nullptr)
            std::fclose(stream);
    }
    WriteStream(const WriteStream&) = delete;
    WriteStream& operator=(const WriteStream&) = delete;
    std::FILE* stream;
};

/// The rows of each layer.
std::vector<FileFormat> CommonAndLibraryFormats();
std::vector<FileFormat> InstrumentFormats();
std::vector<FileFormat> ElementAndGroundFormats();
std::vector<FileFormat> SoilFormats();
std::vector<FileFormat> AnalysisFormats();
std::vector<FileFormat> AppFormats();

}  // namespace localetest
