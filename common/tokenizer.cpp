#include "common/tokenizer.h"

#include "common/ansitext.h"
#include "common/cformat.h"

using common::IsBelowSigned;
using common::TrimWhite;

int TokenizeLine(std::string line, std::string* tokens, int max) {
    if (line.empty())
        return 0;
    for (char& c : line)
        if (IsBelowSigned(c, 0x20) || c == ',')
            c = ' ';
    int count = 0;
    std::size_t start = 0;
    bool inToken = false;
    for (std::size_t i = 0; i < line.size() && count < max; ++i) {
        if (!inToken) {
            if (line[i] != ' ')
                start = i, inToken = true;
        } else if (line[i] == ' ') {
            tokens[count++] = line.substr(start, i - start);
            inToken = false;
        }
    }
    if (inToken && count < max)
        tokens[count++] = line.substr(start);
    return count;
}

int TokenizeQuotedLine(std::string line, std::string* tokens, int max) {
    if (max < 1)
        return 0;
    for (int i = 0; i < max; ++i)
        tokens[i].clear();
    if (line.empty())
        return 0;
    for (char& c : line)
        if (IsBelowSigned(c, 0x20))
            c = ' ';
    enum class State { Between, Plain, DoubleQuoted, SingleQuoted };
    State state = State::Between;
    std::size_t start = 0;
    int count = 0;
    auto store = [&](std::size_t end) {
        tokens[count++] = common::TrimWhiteRight(std::string_view(line).substr(start, end - start));
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        switch (state) {
            case State::Between:
                if (c == ' ' || c == ',')
                    break;
                if (c == '"')
                    start = i + 1, state = State::DoubleQuoted;
                else if (c == '\'')
                    start = i + 1, state = State::SingleQuoted;
                else
                    start = i, state = State::Plain;
                break;
            case State::Plain:
                if (c == ' ' || c == ',')
                    store(i), state = State::Between;
                break;
            case State::DoubleQuoted:
                if (c == '"')
                    store(i), state = State::Between;
                break;
            case State::SingleQuoted:
                if (c == '\'')
                    store(i), state = State::Between;
                break;
        }
        if (count >= max)
            return count;
    }
    if (state != State::Between && count < max)
        store(line.size());
    return count;
}

namespace {

int SplitAt(std::string& line, char separator, bool blankQuotes, std::string* fields, int max) {
    if (line.empty()) {
        if (max < 1)
            return 0;
        fields[0].clear();
        return 1;
    }
    int count = 0;
    std::size_t start = 0;
    bool stopped = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (blankQuotes && line[i] == '"')
            line[i] = ' ';
        if (line[i] == separator) {
            if (count < max)
                fields[count++] = line.substr(start, i - start);
            start = i + 1;
        }
        if (count >= max) {
            stopped = true;
            break;
        }
    }
    if (!stopped)
        fields[count++] = line.substr(start);
    for (int i = 0; i < count; ++i)
        fields[i] = TrimWhite(fields[i]);
    return count;
}

}  // namespace

int SplitCommaFields(std::string line, std::string* fields, int max) {
    return SplitAt(line, ',', true, fields, max);
}

int SplitUnderscoreFields(std::string line, std::string* fields, int max) {
    return SplitAt(line, '_', false, fields, max);
}

int ParseNumberList(std::string line, double* values, int max) {
    if (max <= 0)
        return 0;
    std::vector<std::string> tokens(static_cast<std::size_t>(max));
    const int count = TokenizeLine(std::move(line), tokens.data(), max);
    for (int i = 0; i < count; ++i) {
        const std::string& token = tokens[static_cast<std::size_t>(i)];
        const double value = common::LeadingDouble(token);
        values[i] = value;
        if (value == 0.0 && token.find_first_not_of("0123456789.e") != std::string::npos)
            return -1;
    }
    return count;
}

std::string GetRestAfterKeyword(std::string_view text) {
    const std::string trimmed = TrimWhite(text);
    const auto blank = trimmed.find(' ');
    if (blank == std::string::npos)
        return {};
    return TrimWhite(std::string_view(trimmed).substr(blank + 1));
}

int FindStringIndex(const std::vector<std::string>& entries, std::string_view text) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == text)
            return static_cast<int>(i);
    return -1;
}

std::string GetRestAfterFirstWord(std::string text) {
    text = TrimWhite(text);
    const auto gap = text.size() > 1 ? text.find_first_of(" \t", 1) : std::string::npos;
    if (gap == std::string::npos)
        return {};
    return common::TrimWhiteLeft(std::string_view(text).substr(gap + 1));
}

int SplitBlankOrCommaFields(std::string_view line, std::string* fields, int max) {
    if (max < 1)
        return 0;
    for (int i = 0; i < max; ++i)
        fields[i].clear();
    int count = 0;
    std::size_t position = 0;
    while (true) {
        const auto separator = line.find_first_of(" ,", position);
        if (separator == std::string_view::npos) {
            fields[count] = TrimWhite(line.substr(std::min(position, line.size())));
            return count + 1;
        }
        if (separator > position) {
            fields[count++] = TrimWhite(line.substr(position, separator - position));
            if (count >= max)
                return count;
        }
        position = separator + 1;
    }
}

void CleanQuotedField(std::string& field) {
    bool cut = false;
    for (char quote : {'\'', '"'}) {
        const auto first = field.find(quote);
        const auto last = field.rfind(quote);
        if (first != std::string::npos && last - first > 1) {
            field = field.substr(first + 1, last - first - 1);
            cut = true;
            break;
        }
    }
    if (!cut) {
        const auto slash = field.find('/');
        if (slash != std::string::npos)
            field.resize(slash);
    }
    field = TrimWhite(field);
}

int SplitCleanCommaFields(std::string_view line, std::string* fields, int max) {
    int count = 0;
    std::size_t start = 0;
    while (count < max) {
        const auto comma = line.find(',', start);
        const bool last = comma == std::string_view::npos;
        std::string field(line.substr(start, last ? std::string_view::npos : comma - start));
        if (!field.empty() || last)
            CleanQuotedField(field);
        fields[count++] = std::move(field);
        if (last)
            break;
        start = comma + 1;
    }
    return count;
}

int SplitTextLines(std::string text, std::vector<std::string>& lines) {
    std::size_t entry = 0;
    if (lines.empty())
        lines.emplace_back();
    for (char c : text) {
        if (c == '\n') {
            ++entry;
            if (lines.size() <= entry)
                lines.emplace_back();
        } else if (!IsBelowSigned(c, 0x20)) {
            lines[entry] += c;
        }
    }
    return static_cast<int>(entry) + (lines[entry].empty() ? 0 : 1);
}

bool ReadNameAndSixValues(std::string line, NameAndSixValues& record) {
    std::string tokens[32];
    const int count = TokenizeLine(std::move(line), tokens, 32);
    if (count <= 7)
        return false;
    record.name = common::AnsiToUpper(tokens[0]);
    for (int k = 0; k < 4; ++k)
        record.values[k] = common::LeadingDouble(tokens[1 + k]);
    record.values[4] = common::LeadingDouble(tokens[6]);
    record.values[5] = common::LeadingDouble(tokens[7]);
    return true;
}
