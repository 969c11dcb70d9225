#include "common/textpieces.h"

#include <algorithm>

#include "common/ansitext.h"

std::string EncodeFieldText(const std::string& text) {
    std::string out = common::TrimWhite(text);
    for (char& c : out) {
        if (c == ',')
            c = '~';
        else if (common::IsBelowSigned(c, '!'))
            c = '|';
    }
    return out;
}

std::string DecodeFieldText(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c == '|')
            c = ' ';
        else if (c == '~')
            c = ',';
    }
    return out;
}

std::string ReplaceTailOrAppend(const std::string& text, const std::string& marker, const std::string& tail) {
    const auto at = marker.empty() ? std::string::npos : text.find(marker);
    return (at == std::string::npos ? text : text.substr(0, at)) + tail;
}

void JoinTwoLines(std::string& first, std::string& second, std::string& result) {
    first = common::TrimWhite(first);
    second = common::TrimWhite(second);
    result = first + "\n" + second;
}

void SplitAtFirstNewline(const std::string& text, std::string& first, std::string& second) {
    const auto at = text.find('\n');
    if (at == std::string::npos) {
        first = text;
        second.clear();
    } else {
        first = text.substr(0, at);
        second = text.substr(at + 1);
    }
}

std::string OneLineText(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}
