#include "forms/formdraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "forms/cxobject.h"
#include "forms/formcodes.h"
#include "forms/formtransform.h"

namespace forms {

namespace {

platform::FontFamily FamilyOf(FontFamily family) {
    switch (family) {
        case FontFamily::Swiss:
            return platform::FontFamily::Swiss;
        case FontFamily::Roman:
            return platform::FontFamily::Roman;
        case FontFamily::Modern:
            return platform::FontFamily::Modern;
        case FontFamily::Script:
            return platform::FontFamily::Script;
        default:
            return platform::FontFamily::DontCare;
    }
}

int AlignedX(const platform::IntRect& rect, int width, int margin, int alignment) {
    if (alignment == 0)
        return rect.left + margin;
    if (alignment == 1)
        return (rect.left + rect.right - width) / 2;
    return rect.right - width - margin;
}

}  // namespace

platform::IntRect MapRect(const DesignRect& d, const FormTransform& t) {
    const int x1 = t.X(d.x1);
    const int x2 = t.X(d.x2);
    const int y1 = t.Y(d.y1);
    const int y2 = t.Y(d.y2);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

platform::IntRect Inflate(const platform::IntRect& r, int d) {
    return {r.left - d, r.top - d, r.right + d, r.bottom + d};
}

platform::Font ItemFont(const FontCodes& codes, int height) {
    const FontFace face = FontFaceOf(codes.face);
    platform::Font font;
    font.face = face.name;
    font.family = FamilyOf(face.family);
    font.height = height;
    font.weight = FontWeightOf(codes.weight);
    font.italic = codes.italic != 0;
    return font;
}

namespace {

int LargestFittingHeight(platform::Dc& dc, platform::Font font, int room, bool wholeLine) {
    DcScope scope(dc);
    while (font.height > 1) {
        scope.Font(font);
        const platform::TextMetrics metrics = dc.GetTextMetrics();
        if (metrics.height - (wholeLine ? 0 : metrics.internalLeading) <= room)
            break;
        // Whole pixels of ascent and descent make the line jump by two at times: one pixel at a
        // time finds the largest font that fits.
        --font.height;
    }
    return std::max(1, font.height);
}

}  // namespace

int FittingFontHeight(platform::Dc& dc, platform::Font font, int room) {
    return LargestFittingHeight(dc, font, room, false);
}

int FittingLineFontHeight(platform::Dc& dc, platform::Font font, int room) {
    return LargestFittingHeight(dc, font, room, true);
}

int CellLineRoom(int cellHeight) {
    return cellHeight - cellHeight / 20;
}

int TextLinesLastLineRoom(int height, int lineCount) {
    lineCount = std::max(1, lineCount);
    const int lineHeight = height / lineCount;
    return height - (lineCount - 1) * lineHeight - static_cast<int>(0.1 * height / lineCount);
}

void DrawFrameEdge(platform::Dc& dc, const platform::IntRect& rect, int frameStyle) {
    if (const auto edge = EdgeStyleOf(frameStyle))
        dc.DrawEdge(rect, *edge, platform::EdgeSides::kRect);
}

void FillSolid(platform::Dc& dc, const platform::IntRect& rect, std::uint32_t colour) {
    DcScope scope(dc);
    scope.Pen(kNullPen);
    scope.Brush({platform::BrushStyle::Solid, colour, platform::HatchStyle::Horizontal});
    dc.Rectangle(rect);
}

int MarkupTextWidth(platform::Dc& dc, std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (char c : text) {
        if (c != '^')
            plain.push_back(c);
    }
    return plain.empty() ? 0 : dc.GetTextExtent(plain).cx;
}

void DrawMarkupText(platform::Dc& dc, int x, int y, const platform::IntRect& clip, std::string_view text) {
    dc.SetClipRect(clip);
    if (text.find('^') == std::string_view::npos) {
        if (!text.empty())
            dc.TextOut(x, y, text);
        dc.SetClipRect(std::nullopt);
        return;
    }
    const platform::Font normal = dc.SelectFont({});
    dc.SelectFont(normal);
    platform::Font raised;
    bool raisedMade = false;
    int firstNormalHeight = 0;
    int previousHeight = 0;
    std::size_t start = 0;
    bool superscript = false;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('^', start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        if (!superscript) {
            dc.SelectFont(normal);
        } else {
            if (!raisedMade) {
                raised = ItemFont({}, firstNormalHeight * 4 / 5);
                raisedMade = true;
            }
            dc.SelectFont(raised);
        }
        if (!piece.empty()) {
            const platform::IntSize size = dc.GetTextExtent(piece);
            if (!superscript && firstNormalHeight == 0)
                firstNormalHeight = size.cy;
            const int py = superscript ? y - previousHeight / 5 : y;
            dc.TextOut(x, py, piece);
            x += size.cx + size.cy / 8;
            previousHeight = size.cy;
        }
        superscript = !superscript;
        start = end + 1;
    }
    dc.SelectFont(normal);
    dc.SetClipRect(std::nullopt);
}

void DrawTextLine(platform::Dc& dc, const platform::IntRect& rect, std::string_view text,
                  const FontCodes& font, int alignment) {
    const int height = std::abs(rect.Height());
    DcScope scope(dc);
    scope.Font(ItemFont(font, static_cast<int>(0.8 * height)));
    const int margin = static_cast<int>(0.1 * height);
    const int width = text.empty() ? 0 : dc.GetTextExtent(text).cx;
    dc.SetClipRect(rect);
    dc.TextOut(AlignedX(rect, width, margin, alignment), rect.top + margin, text);
    dc.SetClipRect(std::nullopt);
}

void DrawCellText(platform::Dc& dc, const platform::IntRect& rect, std::string_view text, int alignment) {
    if (text.empty())
        return;
    const int width = dc.GetTextExtent(text).cx;
    int x = rect.left + 2;
    if (alignment == 1)
        x = (rect.left + rect.right - width) / 2;
    else if (alignment == 2)
        x = rect.right - width - 1;
    dc.SetClipRect(rect);
    dc.TextOut(x, rect.top + (rect.bottom - rect.top) / 20, text);
    dc.SetClipRect(std::nullopt);
}

void DrawTextLines(platform::Dc& dc, const platform::IntRect& rect, std::string_view text, int alignment,
                   int lineCount) {
    lineCount = std::max(1, lineCount);
    const int height = std::abs(rect.Height());
    const int lineHeight = height / lineCount;
    const int margin = static_cast<int>(0.1 * height / lineCount);
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\r')
            lines.emplace_back();
        else if (static_cast<unsigned char>(c) >= 0x20)
            lines.back().push_back(c);
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int width = MarkupTextWidth(dc, lines[k]);
        const int y = rect.top + static_cast<int>(k) * lineHeight + margin;
        DrawMarkupText(dc, AlignedX(rect, width, margin, alignment), y, rect, lines[k]);
    }
}

DcScope::~DcScope() {
    if (m_fontSet)
        m_dc.SelectFont(m_font);
    if (m_brushSet)
        m_dc.SelectBrush(m_brush);
    if (m_penSet)
        m_dc.SelectPen(m_pen);
}

void DcScope::Pen(const platform::Pen& pen) {
    const platform::Pen previous = m_dc.SelectPen(pen);
    if (!m_penSet) {
        m_pen = previous;
        m_penSet = true;
    }
}

void DcScope::Brush(const platform::Brush& brush) {
    const platform::Brush previous = m_dc.SelectBrush(brush);
    if (!m_brushSet) {
        m_brush = previous;
        m_brushSet = true;
    }
}

void DcScope::Font(const platform::Font& font) {
    const platform::Font previous = m_dc.SelectFont(font);
    if (!m_fontSet) {
        m_font = previous;
        m_fontSet = true;
    }
}

}  // namespace forms
