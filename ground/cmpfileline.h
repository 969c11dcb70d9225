#pragma once

#include <algorithm>
#include <string>

#include "common/ansitext.h"
#include "common/cformat.h"
#include "common/tokenizer.h"

/// One line of a composite element library file, split by the file's reading rules: trimmed,
/// tokenized (commas count as blanks, at most kMaxTokens tokens), the keyword upper-cased; empty
/// lines and comment lines ("!") carry no keyword.
class CmpFileLine {
public:
    static constexpr int kMaxTokens = 64;

    /// Splits the line; false for an empty or comment line.
    bool Split(const std::string& line) {
        m_line = common::TrimWhite(line);
        m_count = 0;
        if (m_line.empty() || m_line.front() == '!')
            return false;
        m_count = TokenizeLine(m_line, m_tokens, kMaxTokens);
        if (m_count == 0)
            return false;
        m_key = common::AnsiToUpper(m_tokens[0]);
        return true;
    }
    const std::string& Key() const { return m_key; }
    int Count() const { return m_count; }
    std::string Word(int i) const { return i < m_count ? m_tokens[i] : std::string(); }
    double Real(int i) const { return i < m_count ? common::LeadingDouble(m_tokens[i]) : 0.0; }
    int Int(int i) const { return i < m_count ? common::LeadingInt(m_tokens[i]) : 0; }
    /// The rest of the line after the keyword and one separator, without trailing white space.
    std::string Rest() const {
        const std::size_t start = std::min(m_line.size(), m_tokens[0].size() + 1);
        return common::TrimWhiteRight(std::string_view(m_line).substr(start));
    }

private:
    std::string m_line;
    std::string m_key;
    std::string m_tokens[kMaxTokens];
    int m_count = 0;
};
