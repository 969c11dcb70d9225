#include "common/lookups.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/ansitext.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/pathnames.h"

namespace fs = std::filesystem;

double ChiSquareProbability(int degreesOfFreedom, double x) {
    return IncompleteGammaP(degreesOfFreedom / 2.0, x / 2.0);
}

namespace {
template <typename T>
int IndexOfOrAppend(std::vector<T>& values, const T& value) {
    const auto it = std::find(values.begin(), values.end(), value);
    if (it != values.end())
        return static_cast<int>(it - values.begin());
    values.push_back(value);
    return static_cast<int>(values.size()) - 1;
}
}  // namespace

int IndexOfOrAppendInt(std::vector<int>& values, int value) {
    return IndexOfOrAppend(values, value);
}
int IndexOfOrAppendUInt(std::vector<std::uint32_t>& values, std::uint32_t value) {
    return IndexOfOrAppend(values, value);
}
int IndexOfOrAppendString(std::vector<std::string>& values, const std::string& value) {
    return IndexOfOrAppend(values, value);
}
int IndexOfOrAppendPair(std::vector<std::pair<std::uint32_t, std::uint32_t>>& values,
                        std::pair<std::uint32_t, std::uint32_t> value) {
    return IndexOfOrAppend(values, value);
}

int IndexOfOrAppendStringPair(std::vector<std::string>& first, std::vector<std::string>& second,
                              const std::string& a, const std::string& b) {
    const std::size_t n = std::min(first.size(), second.size());
    for (std::size_t i = 0; i < n; ++i)
        if (first[i] == a && second[i] == b)
            return static_cast<int>(i);
    first.push_back(a);
    second.push_back(b);
    return static_cast<int>(n);
}

void RotatePoint(double angle, double x, double y, double* xOut, double* yOut) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    *xOut = x * c - y * s;
    *yOut = x * s + y * c;
}

namespace {

/// Groups the integer digits by the locale's grouping rule (sizes from the right; the last size
/// repeats; CHAR_MAX or 0 stops grouping).
std::string GroupDigits(const std::string& digits, const char* grouping, const std::string& separator) {
    if (separator.empty() || grouping == nullptr || *grouping == '\0')
        return digits;
    std::vector<std::string> groups;
    std::size_t end = digits.size();
    const char* g = grouping;
    int size = static_cast<unsigned char>(*g);
    while (end > 0) {
        if (size <= 0 || size == CHAR_MAX || static_cast<std::size_t>(size) >= end) {
            groups.push_back(digits.substr(0, end));
            break;
        }
        groups.push_back(digits.substr(end - static_cast<std::size_t>(size), static_cast<std::size_t>(size)));
        end -= static_cast<std::size_t>(size);
        if (g[1] != '\0')
            size = static_cast<unsigned char>(*++g);
    }
    std::string out;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if (!out.empty())
            out += separator;
        out += *it;
    }
    return out;
}

}  // namespace

std::string FormatNumberLocale(const std::string& text, int digits) {
    // Split "-ddd.ddd" into sign, integer digits and fraction; anything else is left alone.
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    const std::size_t intStart = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    std::string integer = text.substr(intStart, i - intStart);
    std::string fraction;
    if (i < text.size() && text[i] == '.') {
        const std::size_t f = ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        fraction = text.substr(f, i - f);
    }
    if (i != text.size() || (integer.empty() && fraction.empty()))
        return text;
    if (digits >= 0)
        fraction.resize(static_cast<std::size_t>(digits), '0');
    if (integer.empty())
        integer = "0";

    const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    std::string point = ".", thousands, grouping;
    if (user != static_cast<locale_t>(nullptr)) {
        const locale_t previous = uselocale(user);
        const lconv* conv = localeconv();
        point = conv->decimal_point;
        thousands = conv->thousands_sep;
        grouping = conv->grouping;
        uselocale(previous);
        freelocale(user);
    }
    std::string out = negative ? "-" : "";
    out += GroupDigits(integer, grouping.c_str(), thousands);
    if (!fraction.empty())
        out += point + fraction;
    return out;
}

int IndexOfString(const std::vector<std::string>& values, const std::string& text) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == text)
            return static_cast<int>(i);
    return -1;
}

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

double TrapezoidRms(const double* s, int n) {
    if (n < 2)
        return 0.0;
    double sum = (s[0] * s[0] + s[n - 1] * s[n - 1]) / 2;
    for (int i = 1; i < n - 1; ++i)
        sum += s[i] * s[i];
    return std::sqrt(sum / (n - 1));
}

double ConvolutionTerm(const std::vector<double>& a, const std::vector<double>& b, int i) {
    const int na = static_cast<int>(a.size());
    const int nb = static_cast<int>(b.size());
    double sum = 0;
    for (int k = 0; k < na - 1; ++k)
        if (i - k >= 0 && i - k < nb - 1)
            sum += a[k] * b[i - k];
    return sum;
}

std::vector<double> ConvolveSequences(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.empty() || b.empty())
        return {};
    std::vector<double> result(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = ConvolutionTerm(a, b, static_cast<int>(i));
    return result;
}

void ResampleBySpline(std::vector<double>& values, int count) {
    const int n = static_cast<int>(values.size());
    if (n < 4 || count < 2)
        return;
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[i] = i;
    std::vector<double> y2;
    if (!SplineSecondDerivatives(x, values, y2, INFINITY, INFINITY))
        return;
    std::vector<double> out(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j)
        out[j] = SplineEvaluate(static_cast<double>(n - 1) * j / (count - 1), x, values, y2);
    values = std::move(out);
}

namespace {

/// Result codes: 1 with lo and hi adjacent around the value, or an exact hit in lo with hi = -1;
/// 0 outside the range (lo = -1, hi = 0 before the first end; lo = 0, hi = -1 beyond the last),
/// for an empty vector (both -1) or a negative index (with a message).
template <typename T>
int Bracket(const std::vector<T>& v, T value, int& lo, int& hi) {
    if (lo < 0 || hi < 0) {
        KyrMessageBox("ERROR:Search Function Called with negative index");
        KyrMessageBox("It is advisable to abort the program");
        return 0;
    }
    if (v.empty()) {
        lo = hi = -1;
        return 0;
    }
    if (lo > hi)
        std::swap(lo, hi);
    const int last = static_cast<int>(v.size()) - 1;
    lo = std::min(lo, last);
    hi = std::min(hi, last);
    if (v[lo] == value)
        return hi = -1, 1;
    if (v[hi] == value)
        return lo = hi, hi = -1, 1;
    const bool ascending = v.front() <= v.back();
    auto before = [&](T a, T b) { return ascending ? a < b : a > b; };
    if (before(value, v[lo]))
        return lo = -1, hi = 0, 0;
    if (before(v[hi], value))
        return lo = 0, hi = -1, 0;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (v[mid] == value)
            return lo = mid, hi = -1, 1;
        if (before(value, v[mid]))
            hi = mid;
        else
            lo = mid;
    }
    return 1;
}

}  // namespace

int BracketSearch(const std::vector<double>& values, double value, int& lo, int& hi) {
    return Bracket(values, value, lo, hi);
}

int BracketSearch(const std::vector<int>& values, int value, int& lo, int& hi) {
    return Bracket(values, value, lo, hi);
}

int BracketFind(const std::vector<double>& values, double value) {
    int lo = 0;
    int hi = static_cast<int>(values.size()) - 1;
    if (hi < 0)
        return -1;
    return (Bracket(values, value, lo, hi) == 1 && hi == -1) ? lo : -1;
}

int CopyCaseFolder(const std::string& source, const std::string& destination) {
    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec) {
        KyrMessageBox(common::CFormat("Directory %s could not be created", destination.c_str()));
        return 0;
    }
    const auto trimmed = [](std::string path) {
        while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
            path.pop_back();
        return path;
    };
    const std::string sourceTitle = common::AnsiToUpper(GetFileNamePart(trimmed(source)));
    const std::string destinationTitle = GetFileNamePart(trimmed(destination));
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string name = it->path().filename().string();
        if (common::AnsiToUpper(GetFileTitle(name)) != sourceTitle &&
            common::AnsiToUpper(RemoveExtension(name)) != sourceTitle)
            continue;
        const std::string extension = GetFileExtension(name);
        const fs::path target =
            fs::path(destination) / (destinationTitle + (extension.empty() ? "" : "." + extension));
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
        if (ec)
            return 0;
    }
    return 1;
}

int DeleteFolder(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
        fs::remove_all(it->path(), ec);
        if (ec)
            break;
    }
    if (!ec)
        fs::remove(folder, ec);
    if (ec) {
        KyrMessageBox(common::CFormat("Directory %s could not be removed.\r\nError Code %d", folder.c_str(),
                                      ec.value()));
        return 0;
    }
    return 1;
}
