/*
 * Finds and reads records in conductor data files and builds the header such files begin with. A
 * reader opens the file, skips to the start line and then searches for a size; the search takes
 * the next line as the first of a record, so the skip has to come first. The header text ends with
 * the same start line that the skip looks for.
 */
#include "library/conductorfile.h"

#include "common/filehandle.h"
#include "common/pathresolver.h"

namespace library {

common::FileHandle OpenConductorFile(const std::string& libraryDir, const std::string& type) {
    if (libraryDir.empty())
        return nullptr;
    // Drops one trailing slash, so "data/" and "data" give the same root.
    const std::string root =
        libraryDir.back() == '/' ? libraryDir.substr(0, libraryDir.size() - 1) : libraryDir;
    const auto path = common::ResolvePath(root, "datalib/" + type + ".con");
    if (!path)
        return nullptr;
    return common::FileHandle(std::fopen(path->c_str(), "rb"));
}

bool IsStartLine(const std::string& line) {
    const auto tokens = SplitLine(line, 1);
    return !tokens.empty() && Upper(tokens[0]) == "START";
}

bool SkipToStartLine(std::FILE* file) {
    std::string line;
    while (ReadLine(file, line))
        if (IsStartLine(line))
            return true;
    return false;
}

std::vector<std::string> FindRecord(std::FILE* file, const std::string& size) {
    std::string line;
    if (!ReadLine(file, line))
        return {};
    for (;;) {
        auto tokens = SplitLine(line, kRecordTokens);
        // Also ends the search at a blank line, which has no tokens.
        if (tokens.size() < kRecordLineTokens)
            return {};
        if (Upper(tokens[0]) == size)
            return tokens;
        // Two reads pass the record's second and third lines, and the third read fetches the first
        // line of the next record.
        for (int i = 0; i < 3; ++i)
            if (!ReadLine(file, line))
                return {};
    }
}

std::string ConductorFileHeader(const std::string& type, const std::vector<std::string>& notes) {
    static const char* const kFormat[] = {
        "--------------Data Format------------------",
        "First line:   Size (Bird Name)",
        "              DC resistance",
        "              60 Hz resistance",
        "              Inductive reactance at 1 foot",
        "              Capacitive reactance",
        "              Ampacity",
        "              Cross-sectional area (in kcm)",
        "              Diameter (inches)",
        "Second line:  Reserved Parameter 1",
        "              Strands (Alum/Steel)",
        "              Aluminum Strand Diameter",
        "              Ultimate Strength(lb)",
        "              Reserved Parameter 2",
        "              Reserved Parameter 3",
        "              Reserved Parameter 4",
        "              Weight(lb/mile)",
        "Third line:   Steel Strand Diameter",
        "Start Data ---------------------------------",
    };
    std::string out = "Type: " + type + "\r\n";
    // A note must not begin with the word "Start", or readers would take it for the end of the
    // header.
    for (const std::string& note : notes)
        out += note + "\r\n";
    for (const char* line : kFormat)
        out += std::string(line) + "\r\n";
    return out;
}

}  // namespace library
