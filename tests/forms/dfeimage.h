#pragma once

// Builds form file images word by word, independently of the form text compiler, so that the
// reader is checked against the layout itself.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/common/testsupport.h"

namespace formtest {

class DfeImage {
public:
    /// The ten header words; the first record follows at word 10.
    DfeImage(int scaling = 0, int footer = 1, int sizeFraction = 500, int maxWidth = 800) {
        m_words = {10,
                   static_cast<std::int16_t>(0xC0C0),
                   0x00C0,
                   static_cast<std::int16_t>(scaling),
                   static_cast<std::int16_t>(footer),
                   static_cast<std::int16_t>(sizeFraction),
                   0,
                   0,
                   0,
                   static_cast<std::int16_t>(maxWidth)};
    }

    /// Starts a record: length (filled by End), kind, group, id, version.
    DfeImage& Begin(int kind, int group, int id, int version = 2) {
        m_recordStart = m_words.size();
        m_words.insert(m_words.end(), {0, static_cast<std::int16_t>(kind), static_cast<std::int16_t>(group),
                                       static_cast<std::int16_t>(id), static_cast<std::int16_t>(version)});
        return *this;
    }
    DfeImage& Words(std::initializer_list<int> words) {
        for (int w : words)
            m_words.push_back(static_cast<std::int16_t>(w));
        return *this;
    }
    DfeImage& Colour(std::uint32_t c) {
        return Words({static_cast<std::int16_t>(c & 0xFFFF), static_cast<std::int16_t>(c >> 16)});
    }
    DfeImage& Text(const std::string& text) {
        m_words.push_back(static_cast<std::int16_t>(text.size()));
        for (char c : text)
            m_words.push_back(static_cast<signed char>(c));
        return *this;
    }
    DfeImage& End() {
        m_words[m_recordStart] = static_cast<std::int16_t>(m_words.size() - m_recordStart);
        return *this;
    }
    /// A complete button record of the given type and caption.
    DfeImage& Button(int group, int id, int type, const std::string& caption, int version = 2) {
        return Begin(1, group, id, version)
            .Words({10, 10, 110, 40})
            .Colour(0xC0C0C0)
            .Colour(0)
            .Words({type, 2, 0, 1, 1, 2})
            .Text(caption)
            .End();
    }
    /// A complete edit box record with the optional words given.
    DfeImage& EditBox(int group, int id, std::initializer_list<int> optional = {}) {
        Begin(5, group, id).Words({10, 50, 200, 70}).Colour(0).Colour(0xFFFFFF).Words({3, 0, 0, 0, 0, 0});
        Words(optional);
        return End();
    }

    /// An editable grid record over (0, 0)-(300, 200) with the counts given: row-heading column,
    /// scroll bar and block selection on, weights 50, 30 and 100 for each of four columns.
    DfeImage& EditGrid(int visibleRows, int columns) {
        Begin(13, 0, 0).Words({0, 0, 300, 200}).Colour(0).Colour(0xC0C0C0).Colour(0).Colour(0xFFFFFF);
        Words({0, 0, 0, 1, 0, 0, 0, 0, 3, 1, 1, 1, visibleRows, columns, 50, 30, 100, 100, 100, 100});
        return End();
    }
    /// A read-only table record over (300, 0)-(600, 200) with the row height and column width given:
    /// both headings, no scroll bars, fixed widths, cell selection.
    DfeImage& Table(int rowHeight, int columnWidth) {
        Begin(11, 0, 0).Words({300, 0, 600, 200}).Colour(0).Colour(0xC0C0C0).Colour(0).Colour(0xFFFFFF);
        Words({3, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, rowHeight, columnWidth, 0, 1});
        return End();
    }

    std::vector<std::int16_t>& Raw() { return m_words; }

    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> bytes;
        for (std::int16_t w : m_words) {
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(w) & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(w) >> 8));
        }
        return bytes;
    }

private:
    std::vector<std::int16_t> m_words;
    std::size_t m_recordStart = 0;
};

/// Writes bytes to a file of this test process's temporary folder (tests run in parallel processes)
/// and returns its path.
inline std::string WriteTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const auto path = commontest::ProcessTempFolder("forms") / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

}  // namespace formtest
