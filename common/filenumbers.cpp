#include "common/filenumbers.h"

#include <cmath>
#include <limits>

#include "common/cformat.h"

namespace common {
namespace {

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}
bool StartsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((text[i] | 0x20) != word[i])
            return false;
    return true;
}

}  // namespace

FileNumber<double> ReadFileReal(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    std::string_view magnitude = text;
    if (!magnitude.empty() && (magnitude.front() == '+' || magnitude.front() == '-'))
        magnitude.remove_prefix(1);
    if (StartsWithWord(magnitude, "inf") || StartsWithWord(magnitude, "nan"))
        return {0.0, NumberFault::NotFinite};
    const std::size_t length = DecimalNumberLength(text);
    if (length == 0)
        return {0.0, NumberFault::NotANumber};
    const std::string number(text.substr(0, length));
    const double value = StrtodC(number.c_str(), nullptr);
    if (!std::isfinite(value))
        return {0.0, NumberFault::NotFinite};
    return {value, length < text.size() ? NumberFault::Partial : NumberFault::None};
}

FileNumber<int> ReadFileInt(std::string_view text) {
    const FileNumber<double> real = ReadFileReal(text);
    if (real.fault == NumberFault::NotANumber || real.fault == NumberFault::NotFinite)
        return {0, real.fault};
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    const double whole = std::trunc(real.value);
    FileNumber<int> result;
    if (whole < kLowest) {
        result = {std::numeric_limits<int>::min(), NumberFault::BeyondInt};
    } else if (whole > kHighest) {
        result = {std::numeric_limits<int>::max(), NumberFault::BeyondInt};
    } else {
        result = {static_cast<int>(whole), whole != real.value ? NumberFault::NotWhole : NumberFault::None};
    }
    // Text after the number is the first thing wrong with it.
    if (real.fault == NumberFault::Partial)
        result.fault = NumberFault::Partial;
    return result;
}

std::string NumberFaultText(std::string_view what, std::string_view text, NumberFault fault,
                            std::string_view taken) {
    const char* reason = "";
    switch (fault) {
        case NumberFault::None:
            return {};
        case NumberFault::NotANumber:
            reason = "is not a number";
            break;
        case NumberFault::Partial:
            reason = "reads only in part";
            break;
        case NumberFault::NotFinite:
            reason = "is not a finite number";
            break;
        case NumberFault::NotWhole:
            reason = "is not a whole number";
            break;
        case NumberFault::BeyondInt:
            reason = "lies beyond the whole numbers from -2147483648 to 2147483647";
            break;
    }
    return std::string(what) + " \"" + std::string(text) + "\" " + reason + "; " + std::string(taken) +
           " taken";
}

std::string ShownNumber(double value) {
    return CFormat("%g", value);
}

std::string ShownNumber(int value) {
    return CFormat("%d", value);
}

}  // namespace common
