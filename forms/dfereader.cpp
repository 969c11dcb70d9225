/*
 * Decodes numbers, colours, floats and texts from 16-bit words, moving a position forward. Each
 * read takes its words through Raw, which checks the bounds and keeps the failure flag, so after
 * one failure the later reads fail as well.
 */
#include "forms/dfereader.h"

#include <bit>

namespace forms {

DfeReader::DfeReader(std::span<const std::int16_t> words, int position, int recordEnd)
    : m_words(words), m_position(position), m_recordEnd(recordEnd) {
    if (m_position < 0)
        m_ok = false;
}

bool DfeReader::Raw(std::uint16_t& value) {
    if (!m_ok || m_position < 0 || static_cast<std::size_t>(m_position) >= m_words.size()) {
        m_ok = false;
        return false;
    }
    value = static_cast<std::uint16_t>(m_words[static_cast<std::size_t>(m_position)]);
    ++m_position;
    return true;
}

bool DfeReader::Word(int& value) {
    std::uint16_t w = 0;
    if (!Raw(w))
        return false;
    // The cast restores the sign: the word 0xFFFF becomes -1, not 65535.
    value = static_cast<std::int16_t>(w);
    return true;
}

bool DfeReader::Colour(std::uint32_t& value) {
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    if (!Raw(low) || !Raw(high))
        return false;
    // The words 0x3344 and 0x0011 give 0x00113344.
    value = static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
    return true;
}

bool DfeReader::Float(float& value) {
    std::uint32_t bits = 0;
    if (!Colour(bits))
        return false;
    value = std::bit_cast<float>(bits);
    return true;
}

bool DfeReader::Text(std::string& value) {
    std::uint16_t count = 0;
    if (!Raw(count))
        return false;
    if (count > kMaxDfeTextLength)
        return true;
    // Checked before the string is built, so a count that runs past the end leaves the caller's
    // text alone.
    if (static_cast<std::size_t>(m_position) + count > m_words.size()) {
        m_ok = false;
        return false;
    }
    std::string text(count, '\0');
    for (int i = 0; i < count; ++i) {
        text[static_cast<std::size_t>(i)] = static_cast<char>(
            m_words[static_cast<std::size_t>(m_position) + static_cast<std::size_t>(i)] & 0xFF);
    }
    m_position += count;
    value = std::move(text);
    return true;
}

bool DfeReader::OptionalWord(int& value) {
    // An absent optional word counts as success unless an earlier read has failed.
    if (!InsideRecord())
        return m_ok;
    return Word(value);
}

}  // namespace forms
