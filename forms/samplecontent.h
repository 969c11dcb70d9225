#pragma once

#include <string>

namespace forms {

/// Demonstration text for a text or edit box of a form preview: a number for a right-aligned
/// box, words with descenders and digits otherwise, one line per line of the box (lines end with
/// CR LF, as a several-line field keeps them).
std::string SampleText(int alignment, int lineCount);

}  // namespace forms
