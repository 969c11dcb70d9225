#include "common/digitcodes.h"

#include <cstring>

#include "common/ansitext.h"

int BcdToInt(std::uint8_t byte) {
    return (byte & 15) + 10 * ((byte >> 4) & 15);
}

std::int64_t HexTextToInt64(const std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::uint64_t value = 0;
    for (char c : common::AnsiToUpper(text)) {
        const char* d = c != '\0' ? std::strchr(kDigits, c) : nullptr;
        if (d != nullptr)
            value = value * 16 + static_cast<std::uint64_t>(d - kDigits);
    }
    return static_cast<std::int64_t>(value);
}
