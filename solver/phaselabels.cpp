#include "solver/phaselabels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::array<std::string_view, 26> kPhaseLabels = {
    "A",  "B",  "C",  "N",  "G",  "L1", "L2", "NN", "GG", "CP", "BP", "TL", "CB",
    "PP", "R1", "R2", "AD", "KD", "ND", "GD", "N1", "N2", "N3", "G1", "G2", "G3"};

constexpr double kSinSixty = 0.8660254037844387;

/// Position of the separator: the last underscore, else the first slash; npos when neither.
std::size_t SeparatorOf(std::string_view name) {
    const std::size_t underscore = name.rfind('_');
    return underscore != std::string_view::npos ? underscore : name.find('/');
}

/// The text after the last underscore, or nothing when the name has none.
bool UnderscoreSuffix(std::string_view name, std::string_view& suffix) {
    const std::size_t underscore = name.rfind('_');
    if (underscore == std::string_view::npos)
        return false;
    suffix = name.substr(underscore + 1);
    return true;
}

std::string TrimmedUpper(std::string_view text) {
    std::string out(text);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return out;
}

/// The first character after the last underscore, upper-cased; 0 when there is none.
char FirstSuffixCharacter(std::string_view name) {
    std::string_view suffix;
    if (!UnderscoreSuffix(name, suffix) || suffix.empty())
        return 0;
    const char c = suffix.front();
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string SuffixAfterSeparator(std::string_view name) {
    const std::size_t separator = SeparatorOf(name);
    return separator == std::string_view::npos ? std::string() : std::string(name.substr(separator + 1));
}

std::string PrefixBeforeSeparator(std::string_view name) {
    const std::size_t separator = SeparatorOf(name);
    return std::string(separator == std::string_view::npos ? name : name.substr(0, separator));
}

std::string SuffixFromSeparator(std::string_view name) {
    const std::size_t separator = SeparatorOf(name);
    return separator == std::string_view::npos ? std::string() : std::string(name.substr(separator));
}

std::string CommonPhaseSuffix(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty())
        return {};
    std::string_view suffixA, suffixB;
    UnderscoreSuffix(a, suffixA);
    UnderscoreSuffix(b, suffixB);
    return suffixA == suffixB ? std::string(suffixA) : std::string();
}

int PhaseCodeOfName(std::string_view name) {
    std::string_view raw;
    if (!UnderscoreSuffix(name, raw))
        return 0;
    const std::string suffix = TrimmedUpper(raw);
    const auto found = std::find(kPhaseLabels.begin(), kPhaseLabels.end(), suffix);
    if (found != kPhaseLabels.end())
        return static_cast<int>(found - kPhaseLabels.begin()) + 1;
    if (!suffix.empty() && suffix.front() == 'N')
        return 4;
    if (!suffix.empty() && suffix.front() == 'G')
        return 5;
    return 0;
}

std::string PhaseLabelOfCode(int code) {
    if (code < 1 || code > static_cast<int>(kPhaseLabels.size()))
        return "?";
    return std::string(kPhaseLabels[static_cast<std::size_t>(code - 1)]);
}

std::complex<double> PhaseOperatorOfName(std::string_view name) {
    switch (PhaseCodeOfName(name)) {
        case 1:
            return {1.0, 0.0};
        case 2:
            return {-0.5, -kSinSixty};
        case 3:
            return {-0.5, kSinSixty};
        default:
            return {0.0, 0.0};
    }
}

void SymmetricalComponentsOfPhases(const std::array<double, 3>& real, const std::array<double, 3>& imaginary,
                                   std::array<std::complex<double>, 3>& first,
                                   std::array<std::complex<double>, 3>& second,
                                   std::array<std::complex<double>, 3>& third) {
    const std::complex<double> a(-0.5, std::sqrt(3.0) / 2.0);
    const std::complex<double> a2 = a * a;
    const std::complex<double> pa(real[0], imaginary[0]);
    const std::complex<double> pb(real[1], imaginary[1]);
    const std::complex<double> pc(real[2], imaginary[2]);
    const std::complex<double> v0 = (pa + pb + pc) / 3.0;
    const std::complex<double> v1 = (pa + a * pb + a2 * pc) / 3.0;
    const std::complex<double> v2 = (pa + a2 * pb + a * pc) / 3.0;
    first = {v0, v1, v2};
    second = {v2, v0, v1};
    third = {v1, v2, v0};
}

bool IsPhaseCode(int code) {
    return code >= 1 && code <= 3;
}

bool IsLineCode(int code) {
    return code == 6 || code == 7;
}

bool IsPhaseOrLineCode(int code) {
    return IsPhaseCode(code) || IsLineCode(code);
}

bool IsNeutralOrGroundCode(int code) {
    return code == 4 || code == 5 || code == 8 || code == 9 || (code >= 21 && code <= 26);
}

bool HasGroundSuffix(std::string_view name) {
    return FirstSuffixCharacter(name) == 'G';
}

bool HasNeutralSuffix(std::string_view name) {
    return FirstSuffixCharacter(name) == 'N';
}

bool HasNeutralOrGroundSuffix(std::string_view name) {
    const char c = FirstSuffixCharacter(name);
    return c == 'G' || c == 'N';
}

bool HasPhaseOrLineSuffix(std::string_view name) {
    if (name.empty())
        return false;
    std::string_view raw;
    if (!UnderscoreSuffix(name, raw))
        return true;
    const std::string suffix = TrimmedUpper(raw);
    return suffix == "A" || suffix == "B" || suffix == "C" || suffix == "L1" || suffix == "L2";
}

void ClearComplex(std::complex<double>& value) {
    value = {0.0, 0.0};
}
