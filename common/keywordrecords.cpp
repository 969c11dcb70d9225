#include "common/keywordrecords.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "common/tokenizer.h"

using common::TextFile;

namespace {

bool CheckKeyword(TextFile& file, std::string_view keyword) {
    std::string line;
    file.ReadLine(line);
    if (line == keyword)
        return true;
    KyrMessageBox("Invalid Data in file " + file.GetFileName() + "\r\nData: " + line);
    return false;
}

bool EndOfFile(TextFile& file, std::string_view keyword) {
    const std::string key(keyword);
    KyrMessageBox(
        common::CFormat("End of file while reading %s in file %s", key.c_str(), file.GetFileName().c_str()));
    return false;
}

/// Reads the count line of a list; a missing or empty count reads as 0, a negative one as 0.
std::size_t ReadCount(TextFile& file) {
    std::string line;
    file.ReadLine(line);
    const int n = common::LeadingInt(line);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

/// How many entries the rest of the file can hold at most: each takes at least one byte.
std::size_t EntriesLeft(const TextFile& file) {
    const long length = file.GetLength();
    const long position = file.GetPosition();
    if (length < 0 || position < 0)
        return SIZE_MAX;
    return length > position ? static_cast<std::size_t>(length - position) : 0;
}

template <typename T, typename Parse>
bool ReadList(TextFile& file, std::string_view keyword, std::vector<T>& values, Parse parse) {
    if (!CheckKeyword(file, keyword))
        return false;
    const std::size_t n = ReadCount(file);
    // A count beyond what the rest of the file can hold (a damaged file) is not allocated: the
    // list surely ends at the end of the file, which is reported all the same.
    // The entries are read aside: the caller's list changes only when the whole list was read.
    std::vector<T> read(std::min(n, EntriesLeft(file)));
    std::string line;
    for (auto& value : read) {
        if (!file.ReadLine(line))
            return EndOfFile(file, keyword);
        parse(line, value);
    }
    if (read.size() < n)
        return EndOfFile(file, keyword);
    values = std::move(read);
    return true;
}

void WriteKeywordLine(TextFile& file, std::string_view keyword) {
    file.WriteString(keyword);
    file.WriteString("\n");
}

}  // namespace

bool ReadKeywordInt(TextFile& file, std::string_view keyword, int& value) {
    if (!CheckKeyword(file, keyword))
        return false;
    std::string line;
    if (!file.ReadLine(line))
        return EndOfFile(file, keyword);
    value = common::LeadingInt(line);
    return true;
}

bool ReadKeywordIntList(TextFile& file, std::string_view keyword, std::vector<int>& values) {
    return ReadList(file, keyword, values,
                    [](const std::string& line, int& v) { v = common::LeadingInt(line); });
}

bool ReadKeywordPointList(TextFile& file, std::string_view keyword, std::vector<KeywordPoint>& points) {
    return ReadList(file, keyword, points, [](const std::string& line, KeywordPoint& p) {
        // Scans up to three numbers; coordinates that do not scan keep their zero.
        const char* cursor = line.c_str();
        double* targets[3] = {&p.x, &p.y, &p.z};
        for (double* target : targets) {
            while (*cursor == ' ' || (*cursor >= '\t' && *cursor <= '\r'))
                ++cursor;
            char* end = nullptr;
            const double v = common::StrtodC(cursor, &end);
            if (end == cursor)
                break;
            *target = v;
            cursor = end;
        }
    });
}

bool ReadKeywordStringList(TextFile& file, std::string_view keyword, std::vector<std::string>& strings) {
    return ReadList(file, keyword, strings, [](const std::string& line, std::string& s) { s = line; });
}

void WriteKeywordInt(TextFile& file, std::string_view keyword, const int& value) {
    WriteKeywordLine(file, keyword);
    file.WriteString(common::CFormat("%d\n", value));
}

void WriteKeywordIntList(TextFile& file, std::string_view keyword, const std::vector<int>& values) {
    WriteKeywordLine(file, keyword);
    file.WriteString(common::CFormat("%d\n", static_cast<int>(values.size())));
    for (int v : values)
        file.WriteString(common::CFormat("%d\n", v));
}

void WriteKeywordPointList(TextFile& file, std::string_view keyword,
                           const std::vector<KeywordPoint>& points) {
    WriteKeywordLine(file, keyword);
    file.WriteString(common::CFormat("%d\n", static_cast<int>(points.size())));
    for (const auto& p : points)
        file.WriteString(common::CFormat("%.6e %.6e %.6e\n", p.x, p.y, p.z));
}

void WriteKeywordStringList(TextFile& file, std::string_view keyword,
                            const std::vector<std::string>& strings) {
    WriteKeywordLine(file, keyword);
    file.WriteString(common::CFormat("%d\n", static_cast<int>(strings.size())));
    for (const auto& s : strings) {
        file.WriteString(s);
        file.WriteString("\n");
    }
}

bool ReadTokenLines(TextFile& file, std::string* tokens, int capacity, int n) {
    const long start = file.GetPosition();
    const int need = n < 0 ? -n : n;
    int count = 0;
    std::string piece;
    while (count < need) {
        if (!file.ReadPiece(piece, 255))
            return false;
        const int room = std::min(256, capacity - count);
        if (room > 0)
            count += TokenizeLine(piece, tokens + count, room);
        else if (count < need)
            return false;  // no room left for the tokens still needed
    }
    if (n < 0)
        file.Seek(start);
    return true;
}
