/*
 * Converts text between single-byte strings and UTF-16 through one table, indexed directly to
 * decode and searched linearly to encode.
 */
#include "platform/impl/qtcp1252.h"

#include <array>

namespace platform {
namespace {

// Bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                            0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

}  // namespace

QString QStringFromCp1252(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char ch : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative without this cast and miss
        // the table.
        const auto b = static_cast<unsigned char>(ch);
        out.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char16_t>(b)));
    }
    return out;
}

std::string Cp1252FromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // Works per UTF-16 unit, so a surrogate pair gives two '?'.
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        // U+0080 to U+009F fail this test, since those byte values decode to other characters.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char byte = '?';
        for (std::size_t i = 0; i < kHigh.size(); ++i) {
            // U+FFFD marks unassigned slots; unguarded, it would match index 1 and come out as
            // 0x81. U+2122 at index 25 gives 0x99.
            if (kHigh[i] == c && c != 0xFFFD) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.push_back(byte);
    }
    return out;
}

}  // namespace platform
