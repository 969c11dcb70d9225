#pragma once

#include <cstdint>
#include <string>

/// (byte & 15) + 10 (byte >> 4 & 15).
int BcdToInt(std::uint8_t byte);
/// Hexadecimal digits of the text in either case; other characters are skipped.
std::int64_t HexTextToInt64(const std::string& text);
