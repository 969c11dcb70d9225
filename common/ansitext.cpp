#include "common/ansitext.h"

namespace common {

std::string TrimWhite(std::string_view text) {
    return TrimWhiteLeft(TrimWhiteRight(text));
}

std::string TrimWhiteRight(std::string_view text) {
    while (!text.empty() && IsWhite(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string TrimWhiteLeft(std::string_view text) {
    while (!text.empty() && IsWhite(text.front()))
        text.remove_prefix(1);
    return std::string(text);
}

char AnsiToUpper(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z')
        return static_cast<char>(b - 0x20);
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
        return static_cast<char>(b - 0x20);
    if (b == 0x9A || b == 0x9C || b == 0x9E)
        return static_cast<char>(b - 0x10);
    if (b == 0xFF)
        return static_cast<char>(0x9F);
    return c;
}

std::string AnsiToUpper(std::string text) {
    for (char& c : text)
        c = AnsiToUpper(c);
    return text;
}

}  // namespace common
