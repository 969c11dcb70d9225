#include "common/textfile.h"

#include <sys/stat.h>

namespace common {
namespace {

std::string NameWithoutFolder(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

TextFile::TextFile(std::FILE* stream, std::string fileName)
    : m_stream(stream), m_fileName(NameWithoutFolder(fileName)) {}

TextFile::~TextFile() {
    if (m_owned && m_stream != nullptr)
        std::fclose(m_stream);
}

bool TextFile::OpenForReading(const std::string& path) {
    if (m_owned && m_stream != nullptr)
        std::fclose(m_stream);
    m_stream = std::fopen(path.c_str(), "rb");
    m_owned = m_stream != nullptr;
    m_fileName = NameWithoutFolder(path);
    return m_stream != nullptr;
}

/// Next byte with CR LF folded into "\n"; EOF at the end.
int TextFile::GetByte() {
    const int c = std::getc(m_stream);
    if (c != '\r')
        return c;
    const int next = std::getc(m_stream);
    if (next == '\n')
        return '\n';
    if (next != EOF)
        std::ungetc(next, m_stream);
    return c;
}

bool TextFile::ReadLine(std::string& line) {
    line.clear();
    if (m_stream == nullptr)
        return false;
    int c = GetByte();
    if (c == EOF)
        return false;
    while (c != EOF && c != '\n') {
        line += static_cast<char>(c);
        c = GetByte();
    }
    return true;
}

bool TextFile::ReadPiece(std::string& piece, int max) {
    piece.clear();
    if (m_stream == nullptr)
        return false;
    while (static_cast<int>(piece.size()) < max) {
        const int c = GetByte();
        if (c == EOF)
            break;
        piece += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return !piece.empty();
}

void TextFile::WriteString(std::string_view text) {
    if (m_stream == nullptr)
        return;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto lf = text.find('\n', start);
        const auto end = lf == std::string_view::npos ? text.size() : lf;
        std::fwrite(text.data() + start, 1, end - start, m_stream);
        if (lf == std::string_view::npos)
            break;
        std::fputs("\r\n", m_stream);
        start = lf + 1;
    }
}

long TextFile::GetPosition() const {
    return m_stream != nullptr ? std::ftell(m_stream) : -1;
}

long TextFile::GetLength() const {
    struct stat st {};
    if (m_stream == nullptr || ::fstat(::fileno(m_stream), &st) != 0)
        return -1;
    return static_cast<long>(st.st_size);
}

void TextFile::Seek(long position) {
    if (m_stream != nullptr)
        std::fseek(m_stream, position, SEEK_SET);
}

}  // namespace common
