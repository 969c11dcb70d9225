// The drawing frame of the editor's picture: zone marks, title box and scale bar.

#include <algorithm>
#include <array>
#include <cmath>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"
#include "editor/groundsystemdrawing.h"
#include "platform/api/dc.h"
#include "platform/api/image.h"
#include "render/vectorglyph.h"
#include "render/viewtransform.h"

namespace editor {
namespace {

using platform::IntRect;

/// Pixels across below which the title box leaves its logo out.
constexpr double kSmallestLogo = 12.0;

/// Writes the text with its centre at (cx, cy).
void CentredText(platform::Dc& dc, double cx, double cy, const std::string& text) {
    if (text.empty())
        return;
    // The extent belongs to the font selected at the moment, so the caller must select the font
    // first. The position is the text's top left corner, which relies on the left and top
    // alignment that DrawDrawingFrame sets.
    const platform::IntSize size = dc.GetTextExtent(text);
    dc.TextOut(static_cast<int>(cx) - size.cx / 2, static_cast<int>(cy) - size.cy / 2, text);
}

/// Writes the text centred on cx with its top at `top`.
void TextBelow(platform::Dc& dc, double cx, int top, const std::string& text) {
    const platform::IntSize size = dc.GetTextExtent(text);
    dc.TextOut(static_cast<int>(cx) - size.cx / 2, top, text);
}

void Line(platform::Dc& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void DrawZoneMarks(platform::Dc& dc, const IntRect& r, const IntRect& in, double a) {
    const int w = in.right - in.left;
    const int h = in.bottom - in.top;
    // As many zones as fit when each is at least 1.5 * a wide: with w = 1000 and a = 60 that makes
    // 11 zones of about 90.9 pixels. In a frame too narrow for one zone the loop does not run, so
    // nothing is divided by zero.
    const int across = static_cast<int>(w / (1.5 * a));
    for (int u = 0; u < across; ++u) {
        // Worked out afresh from u instead of adding up rounded widths, so that rounding errors do
        // not pile up toward the right edge.
        const double left = static_cast<double>(u) * w / across + in.left;
        const int x = static_cast<int>(left);
        Line(dc, x, in.bottom, x, r.bottom);
        Line(dc, x, in.top, x, r.top);
        const double middle = left + 0.5 * w / across;
        const std::string number = common::CFormat("%d", u + 1);
        TextBelow(dc, middle, in.bottom, number);
        TextBelow(dc, middle, r.top, number);
    }
    // The loop draws only the left edge of each zone; this closes the last one.
    if (across > 0) {
        Line(dc, in.right, in.bottom, in.right, r.bottom);
        Line(dc, in.right, in.top, in.right, r.top);
    }
    const int down = static_cast<int>(h / (1.5 * a));
    for (int k = 0; k < down; ++k) {
        const double top = static_cast<double>(k) * h / down + in.top;
        const int y = static_cast<int>(top);
        Line(dc, in.left, y, r.left, y);
        Line(dc, in.right, y, r.right, y);
        const double middle = top + 0.5 * h / down;
        // After Z the letters start again at A, so the 27th row is another A.
        const std::string letter(1, static_cast<char>('A' + k % 26));
        CentredText(dc, 0.5 * (r.left + in.left), middle, letter);
        CentredText(dc, 0.5 * (r.right + in.right), middle, letter);
    }
    Line(dc, r.left, in.bottom, in.left, in.bottom);
    Line(dc, in.right, in.bottom, r.right, in.bottom);
    // The extra 1 is for a Rectangle that leaves out its right and bottom edges, as GDI's does; it
    // makes the outline meet the lines drawn above. The null brush selected by DrawDrawingFrame
    // keeps the picture inside from being painted over.
    dc.Rectangle({in.left, in.top, in.right + 1, in.bottom + 1});
    dc.Rectangle({r.left, r.top, r.right + 1, r.bottom + 1});
}

struct BoxSize {
    int width = 0;
    int height = 0;
};

BoxSize DrawTitleImage(platform::Dc& dc, const IntRect& in, double a, const platform::Image& image,
                       double factor) {
    // Makes the image a * factor wide and keeps its proportions: a = 60, factor 2 and an image of
    // 480 by 240 give s = 0.25 and a box of 120 by 60. The width must not be zero, which the
    // caller's IsNull test is there for.
    const double s = a * factor / image.width;
    const BoxSize box{static_cast<int>(s * image.width), static_cast<int>(s * image.height)};
    // The image stops a little short of the frame's right and bottom lines, while the returned box
    // reaches up to them.
    const IntRect dest{in.right - box.width, in.bottom - box.height, static_cast<int>(in.right - (s + 2)),
                       static_cast<int>(in.bottom - (s + 2))};
    dc.StretchBlt(dest, image, {0, 0, image.width, image.height}, platform::StretchMode::Halftone);
    return box;
}

BoxSize DrawTitleBox(platform::Dc& dc, const IntRect& in, int g, const std::array<std::string, 7>& texts,
                     VectorGlyph logo, const platform::Font& titleFont) {
    const int w = in.right - in.left;
    const int h2 = static_cast<int>(0.8 * g);
    // Factors from a text's width to the box width it needs. Texts 1 and 2 stand side by side,
    // each in half of the box, and so count double. Text 3 is measured in the current smaller font
    // but drawn in titleFont, which is about 1.25 times as high.
    static constexpr std::array<double, 7> kWidthWeights{1.2, 2.0, 2.0, 1.3, 1.0, 1.0, 1.0};
    int c = w / 8;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!texts[i].empty())
            c = std::max(c, static_cast<int>(dc.GetTextExtent(texts[i]).cx * kWidthWeights[i]));
    // With w = 1000 and a 90 pixel wide text 1, c grows from 125 to 180, and this margin makes it
    // 230.
    c += w / 20;
    std::vector<std::size_t> rows;
    for (std::size_t i = 3; i <= 6; ++i)
        if (!texts[i].empty())
            rows.push_back(i);
    const int e = static_cast<int>(rows.size());
    // One row of 1.2 * h2 for each filled text, one for the middle row, and a bottom row that is
    // 0.5 * h2 higher. With e = 2 and h2 = 20 that is 48 + 24 + 34 = 106 pixels.
    const BoxSize box{c, static_cast<int>((e + 2) * 1.2 * h2 + 0.5 * h2)};
    const int x0 = in.right - c;
    const int y0 = in.bottom - box.height;
    const int xm = (2 * in.right - c) / 2;
    const int y1 = static_cast<int>(in.bottom - 2.4 * h2 - 0.5 * h2);
    const int y2 = static_cast<int>(in.bottom - 1.2 * h2 - 0.5 * h2);
    for (int y : {y0, y1, y2, in.bottom})
        Line(dc, x0, y, in.right, y);
    Line(dc, x0, y0, x0, in.bottom);
    Line(dc, xm, y1, xm, y2);

    const double bottomMiddle = 0.5 * (y2 + in.bottom);
    CentredText(dc, xm, bottomMiddle, texts[0]);
    platform::IntRect glyphBox{};
    // The order matters: glyphBox is filled by the second test and read by the third, which also
    // keeps the aspect ratio from dividing by zero.
    if (!logo.empty() && GetVectorGlyphBox(logo, glyphBox) && glyphBox.bottom > glyphBox.top) {
        // Half the row high, and never wider than the room left of the program's name.
        const int textLeft = xm - dc.GetTextExtent(texts[0]).cx / 2;
        const double aspect =
            static_cast<double>(glyphBox.right - glyphBox.left) / (glyphBox.bottom - glyphBox.top);
        // This is a width. For a bottom row of 34 pixels, an aspect of 2 and 60 pixels left of the
        // name it is the smaller of 34 and 30, so 30.
        const double size = std::min(0.5 * (in.bottom - y2) * aspect, 0.5 * (textLeft - x0));
        // Smaller, its lettering would shrink to nothing (and a zero font height means the
        // font's default size): no logo then.
        if (size >= kSmallestLogo) {
            const platform::Color text = dc.SetTextColor(colors::kFrame);
            SetGlyphDetail(0);
            render::GlyphDrawState glyphs;
            // The glyph's origin is not the middle of its box: place the box's middle on the cell's.
            const int boxWidth = glyphBox.right - glyphBox.left;
            // Pixels per glyph unit. A box of width 3 or less would give a division by zero or a
            // negative scale, so it takes 0 and the origin itself lands on the middle of the cell.
            const double unit = boxWidth > 3 ? size / (boxWidth - 3) : 0.0;
            const int x =
                static_cast<int>((x0 + textLeft) / 2 - unit * 0.5 * (glyphBox.left + glyphBox.right));
            const int y = static_cast<int>(bottomMiddle - unit * 0.5 * (glyphBox.top + glyphBox.bottom));
            DrawVectorGlyphSizedWhole(glyphs, dc, logo, x, y, size);
            SetGlyphDetail(1);
            // The glyph leaves its own pen and text colour behind.
            dc.SelectPen({platform::PenStyle::Solid, 0, colors::kFrame});
            dc.SetTextColor(text);
            dc.SetTextAlign(platform::TextAlign::kLeft | platform::TextAlign::kTop);
            dc.SetBkMode(platform::BackgroundMode::Transparent);
        }
    }
    const double middleRow = 0.5 * (y1 + y2);
    CentredText(dc, 0.5 * (x0 + xm), middleRow, texts[1]);
    CentredText(dc, 0.5 * (xm + in.right), middleRow, texts[2]);
    if (e > 0) {
        // The title takes the first row and the notes the rows below it, in their order; notes
        // left empty leave no gap (their fixed rows would fall into the middle row).
        const double pitch = static_cast<double>(y1 - y0) / e;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r] == 3)
                continue;
            CentredText(dc, xm, y0 + (static_cast<double>(r) + 0.5) * pitch, texts[rows[r]]);
        }
        // The loop above leaves the title out because it needs its own font. Rows are gathered in
        // ascending order, so a title, if there is one, is at the front.
        if (rows.front() == 3) {
            const platform::Font notes = dc.SelectFont(titleFont);
            CentredText(dc, xm, y0 + 0.5 * pitch, texts[3]);
            dc.SelectFont(notes);
        }
    }
    return box;
}

void DrawScaleBar(platform::Dc& dc, const ViewTransform& view, const IntRect& in, int g) {
    // Pixels for one of the user's units, feet or metres.
    const double perUnit = g_EnglishUnits ? view.dScale * kMetresPerFoot : view.dScale;
    // Written as a negated test so that nan is turned away too; ScaleBarStep divides by this
    // value.
    if (!(perUnit > 0.0))
        return;
    const int d = ScaleBarStep(perUnit, in.right - in.left);
    const int x0 = in.left + g;
    const double step = d * perUnit;
    const int x3 = static_cast<int>(x0 + 3 * step);
    const std::string title = std::string("Scale (") + (g_EnglishUnits ? "feet" : "meters") + ")";
    TextBelow(dc, 0.5 * (x0 + x3), static_cast<int>(in.bottom - 2 * g), title);
    const int bar = static_cast<int>(in.bottom - 1.2 * g);
    const int tick = static_cast<int>(in.bottom - 0.9 * g);
    Line(dc, x0, bar, x3, bar);
    for (int i = 0; i <= 3; ++i) {
        // Each tick is placed from the unrounded step, so the last one falls on the end of the bar
        // at x3.
        const int x = static_cast<int>(x0 + i * step);
        Line(dc, x, bar, x, tick);
        TextBelow(dc, x, tick, common::CFormat("%d", i * d));
    }
}

}  // namespace

// Picks about 8 % of the width, at least 1 unit, and rounds it to a multiple of 5, 10 or 50 as it
// grows. With 1000 pixels and 3 pixels per unit, 26.7 is cut to 26 and rounded to 25, so the three
// steps of the bar cover 75 units or 225 pixels. Values up to 10 stay as they are.
int ScaleBarStep(double pixelsPerUnit, int innerWidth) {
    int d = static_cast<int>(std::max(1.0, 0.08 * innerWidth / pixelsPerUnit));
    if (d > 250)
        d = static_cast<int>(0.02 * d + 0.5) * 50;
    else if (d > 50)
        d = static_cast<int>(0.1 * d + 0.5) * 10;
    else if (d > 10)
        d = static_cast<int>(0.2 * d + 0.5) * 5;
    return d;
}

// Selects the pen, brush, fonts and text modes that the helpers above rely on, so they cannot be
// called before it has done so. Font, pen and brush are put back at the end; the text colour, text
// modes and the new clip polygon stay in force on return.
FrameLayout DrawDrawingFrame(platform::Dc& dc, const ViewTransform& view, double a,
                             const std::array<std::string, 7>& texts, VectorGlyph logo,
                             const platform::Image* image, double imageFactor) {
    // The client rectangle's right and bottom lie one past its last pixel; r holds the last pixels
    // themselves, so that lines drawn on them are visible.
    const IntRect r{view.rcClient.left, view.rcClient.top, view.rcClient.right - 1, view.rcClient.bottom - 1};
    const int g = static_cast<int>(a * 0.25);
    FrameLayout layout;
    layout.inner = {r.left + g, r.top + g, r.right - g, r.bottom - g};
    const IntRect& in = layout.inner;

    const platform::Pen oldPen = dc.SelectPen({platform::PenStyle::Solid, 0, colors::kFrame});
    const platform::Brush oldBrush = dc.SelectBrush({platform::BrushStyle::Null, 0});
    platform::Font font1;
    font1.face = "Arial";
    font1.height = g;
    font1.family = platform::FontFamily::Swiss;
    platform::Font font2 = font1;
    font2.height = static_cast<int>(0.8 * g);
    const platform::Font oldFont = dc.SelectFont(font1);
    dc.SetTextColor(colors::kFrame);
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    dc.SetTextAlign(platform::TextAlign::kLeft | platform::TextAlign::kTop);

    DrawZoneMarks(dc, r, in, a);
    dc.SelectFont(font2);
    BoxSize box;
    // Three cases: a filled image is drawn, no image at all gives the text box, and an image that
    // is present but empty draws neither and leaves the box at 0 by 0.
    if (image != nullptr && !image->IsNull())
        box = DrawTitleImage(dc, in, a, *image, imageFactor);
    else if (image == nullptr)
        box = DrawTitleBox(dc, in, g, texts, logo, font1);
    DrawScaleBar(dc, view, in, g);
    layout.boxWidth = box.width;
    layout.boxHeight = box.height;

    dc.SelectFont(oldFont);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
    // The rest of the drawing stays inside the frame and off the title box.
    std::array<platform::IntPoint, 6> clip{{{in.right, in.top},
                                            {in.left, in.top},
                                            {in.left, in.bottom},
                                            {in.right - box.width, in.bottom},
                                            {in.right - box.width, in.bottom - box.height},
                                            {in.right, in.bottom - box.height}}};
    // The corners run round the inner frame with the title box cut out at the bottom right. With a
    // box of 0 by 0 the last three fall together and the whole inner rectangle stays open. The
    // clip comes last because it would cut off the zone marks and the title box themselves.
    PreviewToScreenPoints(dc, clip);
    dc.SetClipPolygon(clip);
    return layout;
}

}  // namespace editor
