#include "library/lbetext.h"

#include <cmath>
#include <cstdlib>

#include "common/ansitext.h"
#include "common/cformat.h"
#include "common/filehandle.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "common/tokenizer.h"

namespace library {

std::vector<std::string> SplitLine(const std::string& line, int maxTokens) {
    std::vector<std::string> tokens(static_cast<std::size_t>(maxTokens > 0 ? maxTokens : 0));
    const int count = TokenizeLine(line, tokens.data(), maxTokens);
    tokens.resize(static_cast<std::size_t>(count > 0 ? count : 0));
    return tokens;
}

std::string Upper(std::string text) {
    return common::AnsiToUpper(std::move(text));
}

std::string TrimmedUpper(std::string_view text) {
    return common::AnsiToUpper(common::TrimWhite(text));
}

bool ReadLine(std::FILE* file, std::string& line) {
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
    common::FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    lines.clear();
    std::string line;
    while (ReadLine(file.get(), line))
        lines.push_back(line);
    return true;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

bool IsBlankOrComment(const std::string& line) {
    const auto tokens = SplitLine(line, 1);
    return tokens.empty() || tokens[0][0] == '!';
}

std::string CleanName(const std::string& text) {
    std::string name = TrimmedUpper(text);
    BlanksToUnderscores(name);
    return name;
}

double TextToDouble(const std::string& text) {
    const double value = common::LeadingDouble(text);
    return std::isfinite(value) ? value : 0.0;
}

int TextToInt(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value > 2147483647L ? 2147483647 : value < -2147483647L ? -2147483647 : static_cast<int>(value);
}

void ShowLibraryMessage(const std::string& text) {
    KyrMessageBox(text);
}

bool AskLibraryQuestion(const std::string& text) {
    return KyrMessageBox(text, platform::MessageButtons::YesNo, platform::MessageIcon::Question) ==
           platform::MessageResult::Yes;
}

}  // namespace library

namespace library {

const std::string& TokenAt(const std::vector<std::string>& tokens, std::size_t index) {
    static const std::string kEmpty;
    return index < tokens.size() ? tokens[index] : kEmpty;
}

}  // namespace library
