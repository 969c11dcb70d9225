/*
 * Turns a typed text into either silence or one error message, and describes the allowed range in
 * the message with the same NumberRange that the check uses. NumberRefusal parses the text and
 * then tests the range; FirstRefusal runs it over a list of fields, while EditNumber only reads a
 * number back and checks no range.
 */
#include "forms/typednumber.h"

#include <cmath>
#include <string>

#include "common/cformat.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"

namespace forms {

namespace {

/// A bound as the user reads it: "2", "0.5", "1e+06".
std::string Shown(double value) {
    // %g keeps six significant digits, so a bound of 1234567 would read 1.23457e+06.
    return common::CFormat("%g", value);
}

/// "above 0", "from 2 to 512", "at most 100", "a whole number from 2 to 512".
std::string RangeWords(const NumberRange& range) {
    std::string words;
    if (range.lowest && range.highest && !range.lowestExcluded)
        words = "from " + Shown(*range.lowest) + " to " + Shown(*range.highest);
    else if (range.lowest && range.highest)
        words = "above " + Shown(*range.lowest) + " and at most " + Shown(*range.highest);
    else if (range.lowest)
        words = (range.lowestExcluded ? "above " : "at least ") + Shown(*range.lowest);
    else if (range.highest)
        words = "at most " + Shown(*range.highest);
    // The words are empty when neither bound is set, and then the whole-number rule stands alone.
    if (range.whole)
        return words.empty() ? "a whole number" : "a whole number " + words;
    return words;
}

bool InRange(const NumberRange& range, double value) {
    // 2.5 differs from its floor 2 and is refused, while 2.0 passes, so "2.0" counts as whole
    // however it was typed.
    if (range.whole && value != std::floor(value))
        return false;
    if (range.lowest && (value < *range.lowest || (range.lowestExcluded && value == *range.lowest)))
        return false;
    return !(range.highest && value > *range.highest);
}

}  // namespace

NumberRange Above(double lowest) {
    return {lowest, std::nullopt, true, false};
}

NumberRange AtLeast(double lowest) {
    return {lowest, std::nullopt, false, false};
}

NumberRange Between(double lowest, double highest) {
    return {lowest, highest, false, false};
}

NumberRange WholeBetween(int lowest, int highest) {
    return {lowest, highest, false, true};
}

std::string NumberRefusal(const NumberField& field, std::string_view text) {
    // Only spaces and tabs count as blank. This comes before parsing, since a blank text would
    // otherwise be refused as no number.
    if (field.mayBeEmpty && text.find_first_not_of(" \t") == std::string_view::npos)
        return {};
    const std::string quoted = " (\"" + std::string(text) + "\")";
    const std::optional<double> value = TypedNumber(text);
    if (!value)
        return "ERROR: " + field.label + " must be a number" + quoted;
    if (!InRange(field.range, *value))
        return "ERROR: " + field.label + " must be " + RangeWords(field.range) + quoted;
    return {};
}

std::string FirstRefusal(const std::vector<TypedText>& texts) {
    // Goes in list order and stops at the first refusal, so the user sees one message at a time.
    for (const TypedText& typed : texts)
        if (std::string refusal = NumberRefusal(typed.field, typed.text); !refusal.empty())
            return refusal;
    return {};
}

double EditNumber(const CxDialog& form, int position, double otherwise) {
    CxEditBox* box = form.EditBox(position);
    if (box == nullptr)
        return otherwise;
    // A number outside the field's range is returned as it is; `otherwise` stands in only for a
    // missing box or a text that is no number.
    return TypedNumber(box->GetText()).value_or(otherwise);
}

}  // namespace forms
