/*
 * Small text helpers that trim space characters only, replace blanks and non-ASCII bytes with
 * underscores, and cut a path or line at a separator.
 */
#include "library/commonstandin.h"

namespace {
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
}  // namespace

void BlanksToUnderscores(std::string& text) {
    text = Trimmed(text);
    for (char& c : text) {
        // A plain char may be negative, which would make bytes from 0x80 up pass for control
        // characters.
        const auto code = static_cast<unsigned char>(c);
        if (code <= 0x20 || code >= 0x80) c = '_';
    }
}

std::string RemoveExtension(const std::string& path) {
    const auto dot = path.rfind('.');
    // A leading dot is no extension: ".con" stays whole.
    if (dot == std::string::npos || dot == 0) return path;
    return path.substr(0, dot);
}

std::string GetRestAfterKeyword(const std::string& line) {
    const std::string trimmed = Trimmed(line);
    const auto blank = trimmed.find(' ');
    if (blank == std::string::npos) return {};
    return Trimmed(trimmed.substr(blank + 1));
}
