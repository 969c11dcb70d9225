#include "instrument/keyline.h"

#include <algorithm>

#include "common/ansitext.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "common/tokenizer.h"

KeyLine::KeyLine(const std::string& line, int maxTokens) : m_text(common::TrimWhite(line)) {
    m_count = TokenizeLine(m_text, m_tokens.data(), std::clamp(maxTokens, 1, kMaxTokens));
    if (m_count > 0)
        m_key = common::AnsiToUpper(m_tokens[0]);
}

int KeyLine::Int(int index) const {
    return Has(index) ? common::LeadingInt(Token(index)) : 0;
}

double KeyLine::Real(int index) const {
    return Has(index) ? common::LeadingDouble(Token(index)) : 0.0;
}

void KeyLine::Read(int index, int& field) const {
    if (Has(index))
        field = Int(index);
}

void KeyLine::Read(int index, double& field) const {
    if (Has(index))
        field = Real(index);
}

std::string KeyLine::From(std::size_t column) const {
    return m_text.size() > column ? m_text.substr(column) : std::string();
}

std::string FileNameToken(const KeyLine& line) {
    for (int i = line.Count() - 1; i >= 1; --i)
        if (line.Token(i).find('.') != std::string::npos)
            return line.Token(i);
    return {};
}

bool OpenIdentifiedFile(common::TextFile& file, const std::string& path, const std::string& id,
                        int showMessages) {
    if (!file.OpenForReading(path)) {
        if (showMessages)
            KyrMessageBox("File Not Found: " + path);
        return false;
    }
    std::string first;
    if (!file.ReadLine(first)) {
        if (showMessages)
            KyrMessageBox("Unexpected end of file: " + path);
        return false;
    }
    if (first != id) {
        if (showMessages)
            KyrMessageBox("Invalid File ID: " + first + ", File: " + path);
        return false;
    }
    return true;
}

void ForEachKeywordLine(common::TextFile& file, const char* keyword,
                        const std::function<void(const KeyLine&)>& take) {
    std::string raw;
    while (file.ReadLine(raw)) {
        if (raw.empty() || raw[0] == '!')
            continue;
        const KeyLine line(raw);
        if (line.Key() == "END")
            return;
        if (line.Key() == keyword)
            take(line);
    }
}
