#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

// The readable text form of a .DFE form file. A form is written as a header block and one block per
// item record, each block a kind keyword line followed by one "field value..." line per record field
// in record order:
//
//     DFE form
//     first_record 10
//     form_colour #C0C0C0
//     ...
//
//     button
//     group 0
//     id 0
//     version 2
//     rect 10 10 120 40
//     background #C0C0C0
//     ...
//     caption "OK"
//
//     end
//
// Colours are #RRGGBB (or 0x and the raw 32-bit value when its top byte is used), floats the shortest
// decimal that reads back to the same single, texts double-quoted with \" \\ and \xHH escapes for
// bytes outside printable ASCII. Records the field lists cannot express (unknown kinds, damaged
// records) are kept as "record" blocks of raw words, and words after the last record as "tail" lines,
// so that any file dumps to a text that compiles back to the same bytes, and the dump of a compiled
// text is that text again.

/// The text of a form file's bytes.
std::string DumpDfeText(std::span<const std::uint8_t> bytes);

/// The bytes of a form text. False with "line N: reason" in `error` when the text is not a form.
bool CompileDfeText(std::string_view text, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace forms
