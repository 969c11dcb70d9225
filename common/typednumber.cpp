#include "common/typednumber.h"

#include <cctype>
#include <cmath>
#include <string>

#include "common/cformat.h"

namespace common {

namespace {

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

/// Whether the whole text is one decimal number with blanks around it, by the grammar the C
/// library reads but without its hexadecimal, "inf" and "nan" forms.
bool SpellsNumber(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    const auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i]))
            ++i;
    };
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        return i - start;
    };
    skipBlanks();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissa = digits();
    if (i < n && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    skipBlanks();
    return i == n;
}

}  // namespace

std::optional<double> TypedNumber(std::string_view text) {
    if (!SpellsNumber(text))
        return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const double value = StrtodC(copy.c_str(), &end);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace common
