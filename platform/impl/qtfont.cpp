/*
 * Turns a logical font into a QFont in steps that build on one another: family and style hint,
 * pixel size, weight and slant, and last the horizontal stretch. Face names are matched in lower
 * case against a fixed table, and a name not found there goes to Qt as it stands. A positive
 * height or width has no direct counterpart in QFont, so each is reached by measuring a trial font
 * on the given device and scaling by the result.
 */
#include "platform/impl/qtfont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>

#include "platform/impl/qttext.h"

namespace platform {
namespace {

struct FaceSubstitute {
    const char* windows;
    const char* installed;
};

// The names on the left must be in lower case, because SubstituteFace lowers the wanted face
// before it compares whole names.
constexpr FaceSubstitute kSubstitutes[] = {
    // No face: the system's default, a sans-serif face; generic family names as faces.
    {"", "Liberation Sans"},
    {"swiss", "Liberation Sans"},
    {"roman", "Liberation Serif"},
    {"modern", "Liberation Mono"},
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"ms serif", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
};

/// Character height used when the logical font asks for the default size.
constexpr int kDefaultCharHeight = 16;

// The lambda takes an unsigned char because std::tolower is undefined for the negative values that
// bytes above 127 have where char is signed.
std::string Lower(const std::string& s) {
    std::string out = s;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

const char* SubstituteFace(const std::string& face) {
    const std::string lower = Lower(face);
    for (const FaceSubstitute& s : kSubstitutes)
        if (lower == s.windows)
            return s.installed;
    // Null tells MakeQFont to use the face name unchanged.
    return nullptr;
}

QFont MakeQFont(const Font& font, const QPaintDevice* device) {
    QFont qf;
    if (const char* installed = SubstituteFace(font.face))
        qf.setFamily(QString::fromLatin1(installed));
    else
        qf.setFamily(ToQString(font.face));
    // The hint guides Qt when the family is not installed. "serif" has to stand at the start of
    // the name, so that "ms sans serif" does not count as a serif face.
    const std::string lower = Lower(font.face);
    if (font.face.empty() && font.family != FontFamily::DontCare) {
        // No face name: the generic family picks the face, as GDI does.
        switch (font.family) {
            case FontFamily::Roman:
                qf.setFamily(QStringLiteral("Liberation Serif"));
                qf.setStyleHint(QFont::Serif);
                break;
            case FontFamily::Modern:
                qf.setFamily(QStringLiteral("Liberation Mono"));
                qf.setStyleHint(QFont::Monospace);
                break;
            // Script and Decorative set only a hint; the family stays the one the table gives for
            // an empty face.
            case FontFamily::Script:
                qf.setStyleHint(QFont::Cursive);
                break;
            case FontFamily::Decorative:
                qf.setStyleHint(QFont::Decorative);
                break;
            default:
                qf.setFamily(QStringLiteral("Liberation Sans"));
                qf.setStyleHint(QFont::SansSerif);
                break;
        }
    } else if (lower.find("courier") != std::string::npos || lower.find("mono") != std::string::npos)
        qf.setStyleHint(QFont::Monospace);
    else if (lower.find("times") != std::string::npos || lower.find("serif") == 0)
        qf.setStyleHint(QFont::Serif);
    else
        qf.setStyleHint(QFont::SansSerif);

    // Heights follow item sizes that come from files; no screen shows a taller glyph whole.
    const long long limit = kMaxDevicePixels;
    const int height = static_cast<int>(std::min(std::llabs(font.height), limit));
    int emHeight = font.height < 0 ? height : kDefaultCharHeight;
    qf.setPixelSize(std::max(1, emHeight));
    // With height 20 and a trial font whose ascent and descent add up to 23, the em height is 20 *
    // 20 / 23 = 17.4, rounded to 17.
    if (font.height > 0) {
        // A positive height is the cell height (ascent + descent): find the em height giving it.
        qf.setPixelSize(height);
        const QFontMetricsF fm(qf, device);
        const double cell = fm.ascent() + fm.descent();
        if (cell > 0)
            emHeight = static_cast<int>(
                std::lround(std::min<double>(static_cast<double>(height) * height / cell, limit)));
        else
            emHeight = height;
        qf.setPixelSize(std::max(1, emHeight));
    }
    // A weight of zero or less means normal, 400; other values are held within 100 to 900.
    const int weight = font.weight <= 0 ? 400 : std::clamp(font.weight, 100, 900);
    qf.setWeight(static_cast<QFont::Weight>(weight));
    qf.setItalic(font.italic);
    qf.setUnderline(font.underline);
    qf.setKerning(false);
    qf.setHintingPreference(QFont::PreferFullHinting);
    // Measured only now, because size, weight and slant all influence the average width. An
    // average of 8 with a wanted width of 6 gives a stretch of 75 percent; 1 to 4000 is the range
    // QFont accepts.
    if (font.width > 0) {
        const QFontMetricsF fm(qf, device);
        const double average = fm.averageCharWidth();
        if (average > 0)
            qf.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * font.width / average)), 1, 4000));
    }
    return qf;
}

}  // namespace platform
