#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/typednumber.h"

class CxDialog;

// Numbers as a user types them into the fields of a form or a dialog: taken as typed or refused
// with a message that names the field. Files are read by their own rules (common/tokenizer.h),
// which take the longest leading number of a token; typed text gets no such leniency, since "19o8"
// read as 19 turns a slip into a wrong design figure without a word.
namespace forms {

/// The number a typed text spells (common::TypedNumber); empty for text that is none.
using common::TypedNumber;

/// Where a typed number must lie; every bound is optional.
struct NumberRange {
    std::optional<double> lowest;
    std::optional<double> highest;
    /// The lowest bound itself is refused ("above 0").
    bool lowestExcluded = false;
    /// Only whole numbers are taken (counts, resolutions).
    bool whole = false;
};
/// Above `lowest`, the bound itself refused.
NumberRange Above(double lowest);
/// `lowest` or more.
NumberRange AtLeast(double lowest);
/// From `lowest` to `highest`, both taken.
NumberRange Between(double lowest, double highest);
/// A whole number from `lowest` to `highest`.
NumberRange WholeBetween(int lowest, int highest);

/// A numeric field: what its text must hold, and the name that refusals give it.
struct NumberField {
    std::string label;
    NumberRange range;
    /// An empty (or blank) text is taken as nothing typed: a field whose value is optional.
    bool mayBeEmpty = false;
};

/// The refusal of `text` in `field` as the user reads it, empty when the text is taken:
///     ERROR: Fault current must be a number ("19o8")
///     ERROR: Fault current must be above 0 ("0")
///     ERROR: Grid resolution must be a whole number from 2 to 512 ("0")
std::string NumberRefusal(const NumberField& field, std::string_view text);

/// A field of a dialog that is no form (a framework-style dialog's line edit) with its text.
struct TypedText {
    NumberField field;
    std::string text;
};
/// The refusal of the first text that its field refuses (NumberRefusal); empty when each holds.
std::string FirstRefusal(const std::vector<TypedText>& texts);

/// The typed number in the edit box at `position` of the form (read back from its control while it
/// has one); `otherwise` when the box holds none or the form has no such box. After an accepted
/// OK every number field (CxDialog::ExpectNumber) holds one.
double EditNumber(const CxDialog& form, int position, double otherwise = 0.0);

}  // namespace forms
