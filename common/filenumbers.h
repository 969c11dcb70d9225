#pragma once

#include <string>
#include <string_view>

// Numbers read from the program's text files, with word of the ones that could not be taken as
// they are written. The value taken for such a number is the one the files' lenient reading has
// always taken (the leading number, 0 for none), so that readers keep what they can; the fault
// lets them say what they took instead.

namespace common {

/// Why a number of a file is not taken as it is written.
enum class NumberFault {
    None,        ///< taken as written
    NotANumber,  ///< no decimal number at all ("abc", "-", empty): 0 taken
    Partial,     ///< a number followed by other text ("8,50000" read whole, "12abc"): the number
    NotFinite,   ///< "inf", "nan" or beyond the range of doubles ("1e999"): 0 taken
    NotWhole,    ///< a whole number wanted, a fraction given ("0.5"): its whole part
    BeyondInt,   ///< a whole number beyond -2^31 .. 2^31 - 1: the nearer bound
};

/// A number of a file and how it was read.
template <class T>
struct FileNumber {
    T value{};
    NumberFault fault = NumberFault::None;
    bool Exact() const { return fault == NumberFault::None; }
};

/// The whole text (blanks and control bytes around it aside) as a decimal number: optional sign,
/// digits with an optional fraction, an optional exponent, a '.' as decimal point whatever the
/// locale.
FileNumber<double> ReadFileReal(std::string_view text);

/// The whole text as a whole number within the range of an int. A whole value in any decimal
/// form is taken as written ("2e2" is 200, "3.0" is 3); a fraction gives its whole part (toward
/// zero), a value beyond the range the nearer bound.
FileNumber<int> ReadFileInt(std::string_view text);

/// What a reader says of a number it could not take as written: `what` names the value (a
/// keyword and the value's place), `text` is the value as written, `taken` what was taken
/// instead. E.g. `GND_LAYER value "2.5" is not a whole number; 2 taken`.
std::string NumberFaultText(std::string_view what, std::string_view text, NumberFault fault,
                            std::string_view taken);

/// The value as a note shows it ("%g" for reals, "%d" for ints).
std::string ShownNumber(double value);
std::string ShownNumber(int value);

}  // namespace common
