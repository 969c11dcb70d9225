#include "common/pathnames.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <string_view>

#include "common/ansitext.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "common/messagebox.h"

using common::IsBelowSigned;
using common::TrimWhite;

namespace {

/// Position of the last separator, or npos when there is none after position 0.
std::size_t LastSeparator(const std::string& path) {
    const auto at = path.find_last_of("/\\");
    return (at == std::string::npos || at == 0) ? std::string::npos : at;
}

std::size_t LastPoint(const std::string& path) {
    const auto at = path.rfind('.');
    return (at == std::string::npos || at == 0) ? std::string::npos : at;
}

int CheckCharacters(const std::string& name, const char* set, const char* message) {
    for (const char* c = set; *c != '\0'; ++c) {
        if (name.find(*c) != std::string::npos) {
            KyrMessageBox(common::CFormat(message, *c));
            return 0;
        }
    }
    return 1;
}

template <typename Change>
std::string Apply(std::string& text, bool trim, bool upper, Change change) {
    if (trim)
        text = TrimWhite(text);
    if (upper)
        text = common::AnsiToUpper(text);
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        change(c, out);
    text = std::move(out);
    return text;
}

auto Replace(bool (*test)(char), char with) {
    return [test, with](char c, std::string& out) { out += test(c) ? with : c; };
}

auto Delete(bool (*test)(char)) {
    return [test](char c, std::string& out) {
        if (!test(c))
            out += c;
    };
}

bool AtMostBlank(char c) {
    return IsBelowSigned(c, 0x21);
}
bool AtMostComma(char c) {
    return IsBelowSigned(c, 0x2D);
}

}  // namespace

std::string GetFileExtension(std::string path) {
    const auto point = LastPoint(path);
    return point == std::string::npos ? std::string() : path.substr(point + 1);
}

std::string RemoveExtension(const std::string& path) {
    const auto point = LastPoint(path);
    return point == std::string::npos ? path : path.substr(0, point);
}

std::string GetDirectoryPart(const std::string& path) {
    const auto slash = LastSeparator(path);
    return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

std::string GetFileNamePart(const std::string& path) {
    const auto slash = LastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetFileTitle(const std::string& path) {
    const auto s = path.find_last_of("/\\");
    const auto d = path.rfind('.');
    const long sp = s == std::string::npos ? -1 : static_cast<long>(s);
    const long dp = d == std::string::npos ? -1 : static_cast<long>(d);
    if (sp < 1)
        return dp < 1 ? std::string() : path.substr(0, static_cast<std::size_t>(dp));
    if (dp < 1)
        return path.substr(static_cast<std::size_t>(sp + 1));
    const long length = dp - sp - 1;
    return length <= 0 ? std::string()
                       : path.substr(static_cast<std::size_t>(sp + 1), static_cast<std::size_t>(length));
}

int IsCaseNameValid(const std::string& name) {
    return CheckCharacters(name, ".\\?*!+ ={}[]/|:;\",~`", "Inadmissible character in case name: ( %c )");
}

int IsNewCaseNameValid(const std::string& name) {
    // The longest name of a case's files adds ".DT" and the function letter to the case name.
    constexpr std::size_t kMaxNameBytes = 255 - 4;
    const char* folderHint = "\r\n\r\nA case is made in the case folder; Browse chooses another folder.";
    if (name.find("..") != std::string::npos) {
        KyrMessageBox(std::string("Inadmissible case name: ( .. )") + folderHint);
        return 0;
    }
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            KyrMessageBox(common::CFormat("Inadmissible character in case name: ( code %d )", byte));
            return 0;
        }
        if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) {
            const bool separator = c == '/' || c == '\\';
            KyrMessageBox(common::CFormat("Inadmissible character in case name: ( %c )", c) +
                          (separator ? folderHint : ""));
            return 0;
        }
    }
    if (name.size() > kMaxNameBytes) {
        KyrMessageBox(common::CFormat("Case name too long: %d bytes, at most %d",
                                      static_cast<int>(name.size()), static_cast<int>(kMaxNameBytes)));
        return 0;
    }
    return 1;
}

int IsDirectoryNameValid(std::string& name) {
    name = TrimWhite(name);
    // The slash is this system's folder separator, so it passes like the backslash and the colon.
    if (!CheckCharacters(name, ".?*!+ ={}[]|;\",~`", "Inadmissible character in directory name: ( %c )"))
        return 0;
    if (name.empty()) {
        KyrMessageBox("Directory is not specified...");
        return 0;
    }
    if (name.back() != '\\' && name.back() != '/')
        name += '/';
    return 1;
}

void IncrementTrailingNumber(std::string& name) {
    const auto last = name.find_last_of("0123456789");
    if (last == std::string::npos)
        return;
    std::size_t first = last;
    while (first > 0 && name[first - 1] >= '0' && name[first - 1] <= '9')
        --first;
    const std::size_t width = last - first + 1;
    // Digits beyond what a 64-bit count holds keep counting in text, carrying from the right.
    std::string digits = name.substr(first, width);
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
        digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[static_cast<std::size_t>(i)];
    name = name.substr(0, first) + digits + name.substr(last + 1);
}

std::string BlanksToDashes(std::string& text) {
    return Apply(text, true, true, Replace(AtMostBlank, '-'));
}
std::string BlanksToDashesKeepCase(std::string& text) {
    return Apply(text, true, false, Replace(AtMostBlank, '-'));
}
std::string BlanksToUnderscores(std::string& text) {
    return Apply(text, true, false, Replace(AtMostBlank, '_'));
}
std::string PunctuationToUnderscores(std::string& text) {
    return Apply(text, true, false, Replace(AtMostComma, '_'));
}
std::string BlanksToTildes(std::string& text) {
    return Apply(text, true, false, Replace([](char c) { return c == ' '; }, '~'));
}
std::string TildesToBlanks(std::string& text) {
    return Apply(text, true, false, Replace([](char c) { return c == '~'; }, ' '));
}
std::string DashesToTildesUpper(std::string& text) {
    return Apply(text, true, true, Replace([](char c) { return c == '-'; }, '~'));
}
std::string PointsToDashes(std::string& text) {
    return Apply(text, true, false, Replace([](char c) { return c == '.'; }, '-'));
}
std::string QuotesToBlanks(std::string& text) {
    return Apply(text, true, false, Replace([](char c) { return c == '"'; }, ' '));
}
std::string AngleBracketsToBlanks(std::string& text) {
    return Apply(text, true, false, Replace([](char c) { return c == '<' || c == '>'; }, ' '));
}
std::string RemoveDashes(std::string& text) {
    return Apply(text, false, false, Delete([](char c) { return c == '-'; }));
}
std::string RemoveDashesAndStars(std::string& text) {
    Apply(text, false, false, Delete([](char c) { return c == '-' || c == '*'; }));
    text = TrimWhite(text);
    return text;
}
std::string KeepAlphanumerics(std::string& text) {
    return Apply(text, false, false, Delete([](char c) {
                     return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
                 }));
}
std::string RemoveBlanksAndControls(std::string& text) {
    return Apply(text, false, false, Delete(AtMostBlank));
}

int HasBlankOrControl(std::string& text) {
    text = TrimWhite(text);
    for (char c : text)
        if (AtMostBlank(c))
            return 1;
    return 0;
}

double FreeDiskMegabytes() {
    struct statvfs st {};
    if (::statvfs(common::UserRoot().c_str(), &st) != 0 && ::statvfs("/", &st) != 0)
        return 0.0;
    return static_cast<double>(st.f_bavail) * static_cast<double>(st.f_frsize) / 1048576.0;
}
