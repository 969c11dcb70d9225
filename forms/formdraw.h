#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/api/dc.h"

struct DesignRect;

namespace forms {

struct FormTransform;

/// The pixel rectangle of a design rectangle: each axis takes the mapped smaller and larger value.
platform::IntRect MapRect(const DesignRect& design, const FormTransform& transform);
/// A rectangle grown (d > 0) or shrunk (d < 0) by d on every side.
platform::IntRect Inflate(const platform::IntRect& rect, int d);

/// The font of an item as its form record gives it: face and weight codes and the italic flag.
struct FontCodes {
    int face = 0;
    int weight = 0;
    int italic = 0;
};

/// A font of an item: the codes of the form file, height in pixels.
platform::Font ItemFont(const FontCodes& codes, int height);

/// The height of `font`, or a smaller one, whose letters fit `room` pixels: the line the drawing
/// context measures less its internal leading (the room for accents over capitals, which a field
/// may give up); at least 1.
int FittingFontHeight(platform::Dc& dc, platform::Font font, int room);
/// The height of `font`, or a smaller one, whose whole line (accents' room and descenders
/// included) fits `room` pixels; at least 1.
int FittingLineFontHeight(platform::Dc& dc, platform::Font font, int room);
/// The room a line of `DrawCellText` has in a cell `cellHeight` pixels tall (it starts a twentieth
/// of the cell down).
int CellLineRoom(int cellHeight);
/// The room the last of `lineCount` lines of `DrawTextLines` has in a rectangle `height` pixels
/// tall (each line starts a tenth of its band down).
int TextLinesLastLineRoom(int height, int lineCount);

/// Draws the edge of a frame style (0 bump, 1 etched, 2 raised, 3 sunken) on all four sides; other
/// styles draw nothing.
void DrawFrameEdge(platform::Dc& dc, const platform::IntRect& rect, int frameStyle);

/// Fills a rectangle with the null pen and a solid brush, restoring the selected pen and brush.
void FillSolid(platform::Dc& dc, const platform::IntRect& rect, std::uint32_t colour);

/// The width of a text with its '^' characters removed, in the selected font.
int MarkupTextWidth(platform::Dc& dc, std::string_view text);

/// Draws a text with '^' markup at (x, y) clipped to `clip`: the pieces between '^' alternate
/// between the selected font on the base line and a raised normal-weight Arial four fifths as high.
void DrawMarkupText(platform::Dc& dc, int x, int y, const platform::IntRect& clip, std::string_view text);

/// One line in a font 0.8 of the rectangle's height with a margin of 0.1 of it; alignment 0 left,
/// 1 centred, 2 right; clipped, no markup.
void DrawTextLine(platform::Dc& dc, const platform::IntRect& rect, std::string_view text,
                  const FontCodes& font, int alignment);

/// A cell text in the selected font: alignment 0 left + 2, 1 centred, 2 right - 1; clipped.
void DrawCellText(platform::Dc& dc, const platform::IntRect& rect, std::string_view text, int alignment);

/// Lines cut at carriage returns (other control characters dropped), each line a height / count
/// band with markup, in the selected font.
void DrawTextLines(platform::Dc& dc, const platform::IntRect& rect, std::string_view text, int alignment,
                   int lineCount);

/// Selects objects for one drawing step and puts the previous ones back when it ends.
class DcScope {
public:
    explicit DcScope(platform::Dc& dc) : m_dc(dc) {}
    DcScope(const DcScope&) = delete;
    DcScope& operator=(const DcScope&) = delete;
    ~DcScope();
    void Pen(const platform::Pen& pen);
    void Brush(const platform::Brush& brush);
    void Font(const platform::Font& font);

private:
    platform::Dc& m_dc;
    bool m_penSet = false;
    bool m_brushSet = false;
    bool m_fontSet = false;
    platform::Pen m_pen;
    platform::Brush m_brush;
    platform::Font m_font;
};

inline constexpr platform::Pen kNullPen{platform::PenStyle::Null, 0, 0};
inline constexpr platform::Brush kHollowBrush{platform::BrushStyle::Null, 0,
                                              platform::HatchStyle::Horizontal};

}  // namespace forms
