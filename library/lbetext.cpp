#include "library/lbetext.h"

#include <cmath>
#include <cstdlib>

#include "platform/api/services.h"
#include "platform/api/userinteraction.h"

namespace library {

namespace {
constexpr const char* kCaption = "WinKYR";
}

std::vector<std::string> SplitLine(const std::string& line, int maxTokens) {
    // STAND-IN until common's TokenizeLine is on main; it will call that instead.
    std::vector<std::string> tokens;
    std::string current;
    for (char raw : line) {
        const char c = raw == ',' || static_cast<signed char>(raw) < 0x20 ? ' ' : raw;
        if (c == ' ') {
            if (!current.empty()) {
                if (static_cast<int>(tokens.size()) < maxTokens) tokens.push_back(current);
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty() && static_cast<int>(tokens.size()) < maxTokens) tokens.push_back(current);
    return tokens;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string TrimmedUpper(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return Upper(std::string(text.substr(first, last - first + 1)));
}

bool ReadLine(std::FILE* file, std::string& line) {
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

double TextToDouble(const std::string& text) {
    // "nan" and "inf" are no numbers of these files either.
    const double value = std::atof(text.c_str());
    return std::isfinite(value) ? value : 0.0;
}

int TextToInt(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value > 2147483647L ? 2147483647 : value < -2147483647L ? -2147483647 : static_cast<int>(value);
}

void ShowLibraryMessage(const std::string& text) {
    platform::GetUserInteraction().ShowMessage(text, kCaption, platform::MessageButtons::Ok,
                                               platform::MessageIcon::Warning);
}

bool AskLibraryQuestion(const std::string& text) {
    return platform::GetUserInteraction().ShowMessage(text, kCaption, platform::MessageButtons::YesNo,
                                                      platform::MessageIcon::Question) ==
           platform::MessageResult::Yes;
}

}  // namespace library

namespace library {

const std::string& TokenAt(const std::vector<std::string>& tokens, std::size_t index) {
    static const std::string kEmpty;
    return index < tokens.size() ? tokens[index] : kEmpty;
}

}  // namespace library
