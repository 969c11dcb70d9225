#include "instrument/keyline.h"

#include <algorithm>

#include "common/ansitext.h"
#include "common/cformat.h"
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
