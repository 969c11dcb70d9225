#pragma once

#include <optional>
#include <string_view>

namespace common {

/// The number `text` spells as a user types it: optional blanks, a sign, digits with at most one
/// '.', an optional exponent, optional blanks, and nothing else; finite. Empty for any other text
/// ("1o", "4oo", "12 ft", "", "1,5", "1e999"). Typed text gets none of the leniency of the file
/// readers, which take the longest leading number of a token (LeadingDouble): "19o8" read as 19
/// turns a slip into a wrong figure without a word. The form engine's number fields
/// (forms/typednumber.h) refuse what this refuses.
std::optional<double> TypedNumber(std::string_view text);

}  // namespace common
