#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace forms {

/// Reads the value encodings of a form file from its word array, starting at a word position.
/// Mandatory fields may be read up to the end of the file; optional trailing fields only up to the
/// end of their record. A read past the end of the file fails, leaves its target unchanged and makes
/// every later read fail too, so a whole record can be read and checked once with Ok().
class DfeReader {
public:
    DfeReader(std::span<const std::int16_t> words, int position, int recordEnd);

    bool Word(int& value);
    /// Two words, low word first: a colour 0x00BBGGRR.
    bool Colour(std::uint32_t& value);
    /// Two words, low word first: the bits of an IEEE single.
    bool Float(float& value);
    /// A count word and as many character words (the low byte of each). A count above 127, taken
    /// unsigned, consumes only the count word and leaves the text as it was.
    bool Text(std::string& value);
    /// Reads a word only while the position lies inside the record; otherwise leaves the value.
    bool OptionalWord(int& value);
    /// True while the position lies inside the record.
    bool InsideRecord() const { return m_position < m_recordEnd; }

    bool Ok() const { return m_ok; }
    int Position() const { return m_position; }

private:
    bool Raw(std::uint16_t& value);

    std::span<const std::int16_t> m_words;
    int m_position;
    int m_recordEnd;
    bool m_ok = true;
};

/// Texts longer than this are cut when written and refused when read.
inline constexpr int kMaxDfeTextLength = 127;

}  // namespace forms
