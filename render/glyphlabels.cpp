/*
 * Writes the texts around a glyph or connection and provides small colour and interpolation
 * helpers. Glyph functions read pins, line direction and flags from a GlyphDrawState, so these
 * must be set before the call. Text height follows the view scale, and captions and labels of 5
 * pixels or less are left out. Four-line labels pass through one writer, which stacks the
 * non-empty strings and turns them with the line. Screen y grows downwards, which explains the
 * opposite signs of the sine and cosine terms.
 */
#include "render/glyphlabels.h"

#include <cmath>
#include <vector>

#include "common/elementdefaults.h"
#include "platform/api/dc.h"
#include "render/dcobjects.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

using platform::IntPoint;
using render::GlyphDrawState;
using render::Trunc;

namespace {

/// Label heights are given in percent of this factor.
constexpr double kTextSizeFactor = 100.0;
// Radians in a tenth of a degree, the unit in which fonts take their rotation.
constexpr double kRadiansPerTenth = 0.00174532925199;

// A quarter turn (pi / 2) gives 900.
int TenthsOf(double angle) {
    return Trunc(angle / kRadiansPerTenth);
}

/// Height in pixels of the captions (0.075) and the four-line labels (0.08).
int LabelHeight(double factor, const ViewTransform& view) {
    // With dScale 2 and dGlyphFactor 1, a factor of 0.08 gives 16 pixels; at dScale 0.5 it gives
    // 4, too small to be drawn.
    return Trunc(kTextSizeFactor * factor * view.dScale * view.dGlyphFactor);
}

// `text` only refers to the caller's string, so the labels must outlive the lines.
struct LabelLine {
    std::string_view text;
    int position = 0;  // 0-3, picks the colour
    double offset = 0.0;
};

/// The non-empty strings with their offsets across the line.
std::vector<LabelLine> LayoutLines(const std::array<std::string, 4>& labels, int h) {
    std::vector<LabelLine> lines;
    // The original index is kept as position, so a label keeps its colour when others are empty.
    // With only labels 1 and 3 filled, two lines result, with positions 1 and 3.
    for (int i = 0; i < 4; ++i) {
        if (!labels[static_cast<std::size_t>(i)].empty())
            lines.push_back({labels[static_cast<std::size_t>(i)], i, 0.0});
    }
    // The row is the number of lines less one; values are multiples of the text height, positive
    // above the line. At h = 10, two lines are centred 5 above and 5 below, and the outer ones of
    // four at 14 above and below.
    static const double kOffsets[4][4] = {
        {0.5, 0, 0, 0}, {0.5, -0.5, 0, 0}, {1.4, 0.5, -0.5, 0}, {1.4, 0.5, -0.5, -1.4}};
    if (!lines.empty()) {
        for (std::size_t k = 0; k < lines.size(); ++k)
            lines[k].offset = kOffsets[lines.size() - 1][k] * h;
    }
    return lines;
}

/// Writes the four-line labels, right-aligned ending at (ax, ay) or left-aligned starting there.
void WriteLabelLines(platform::Dc& dc, const std::array<std::string, 4>& labels, const ViewTransform& view,
                     double ax, double ay, double sinT, double cosT, double angle, bool rightAligned) {
    const int h = LabelHeight(0.08, view);
    if (h <= 5)
        return;
    const std::vector<LabelLine> lines = LayoutLines(labels, h);
    if (lines.empty())
        return;
    // The font must be selected before the extents are measured, since they depend on it.
    render::ScopedFont font(dc,
                            render::FaceFont("Times", platform::FontFamily::Roman, h, 400, TenthsOf(angle)));
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    for (const LabelLine& line : lines) {
        dc.SetTextColor(g_GlyphLabelColors[line.position]);
        const platform::IntSize ext = dc.GetTextExtent(line.text);
        const double e = line.offset;
        // Moves from the anchor across the text by half its height plus the line's offset. At
        // angle 0, with anchor (100, 50), extent 40 by 10 and offset 5, the text starts at (100,
        // 40), or at (60, 40) when right-aligned.
        double x = ax - 0.5 * sinT * ext.cy - sinT * e;
        double y = ay - 0.5 * cosT * ext.cy - cosT * e;
        if (rightAligned) {
            // Goes back by the text's width along its own direction, so that it ends at the
            // anchor.
            x -= cosT * ext.cx;
            y += sinT * ext.cx;
        }
        dc.TextOut(Trunc(x), Trunc(y), line.text);
    }
}

bool AllEmpty(const std::array<std::string, 4>& labels) {
    for (const std::string& s : labels) {
        if (!s.empty())
            return false;
    }
    return true;
}

platform::Font CaptionFont(int h, int escapement) {
    return render::FaceFont("Arial", platform::FontFamily::Swiss, h, 400, escapement);
}

}  // namespace

// Draws leads from the connection's ends to the glyph's pins, moved by (dx, dy), if exactly two
// pins were recorded.
void ConnectGlyphPins(GlyphDrawState& st, platform::Dc& dc, int x1, int y1, int x2, int y2, int dx, int dy) {
    if (x1 == x2 && y1 == y2)
        return;
    if (st.pinCount == 2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(st.pins[0].x + dx, st.pins[0].y + dy);
        dc.MoveTo(x2, y2);
        dc.LineTo(st.pins[1].x + dx, st.pins[1].y + dy);
    }
    // Ends the colour override for this glyph. DrawGlyphIndexedText reads the flag, so it has to
    // run earlier.
    st.overrideOn = 0;
}

void DrawGlyphCaption(const GlyphDrawState& st, platform::Dc& dc, std::string_view text,
                      const ViewTransform& view, int dx) {
    const int h = LabelHeight(0.075, view);
    if (text.empty() || h <= 5)
        return;
    render::ScopedFont font(dc, CaptionFont(h, 0));
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    dc.SetTextColor(0);
    dc.TextOut(Trunc(st.originX + dx), Trunc(st.originY), text);
}

void DrawGlyphLabel(const GlyphDrawState& st, platform::Dc& dc, std::string_view text,
                    const ViewTransform& view) {
    const int h = LabelHeight(0.075, view);
    if (text.empty() || h <= 5)
        return;
    const double angle = std::atan2(st.scaleJ, st.scaleH);
    render::ScopedFont font(dc, CaptionFont(h, TenthsOf(angle)));
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    dc.SetTextColor(0);
    const platform::IntSize ext = dc.GetTextExtent(text);
    // Twice the distance from the pin line, because the sums below are halved as a whole. A scaled
    // box top of 20 and h = 15 put the text origin 20 + 15 + 5 = 40 pixels off the line.
    const double d = (view.dScale * st.boxYMax * view.dGlyphFactor + h + 5) * 2;
    const IntPoint p0 = st.pins[0];
    const IntPoint p1 = st.pins[1];
    // Starts from the midpoint of the pins and goes back half the text width along the line, which
    // centres the text. Both pins are read without a look at pinCount, so they must be set.
    dc.TextOut(Trunc((p0.x + p1.x - st.lineSin * d - ext.cx * st.lineCos) / 2),
               Trunc((p0.y + p1.y - st.lineCos * d + ext.cx * st.lineSin) / 2), text);
}

void DrawGlyphPinLabels(const GlyphDrawState& st, platform::Dc& dc, const std::array<std::string, 4>& labels,
                        int x1, int y1, int x2, int y2, const ViewTransform& view, int side) {
    // The end points serve only to detect a connection of no length; positions come from the pins.
    if ((x1 == x2 && y1 == y2) || AllEmpty(labels))
        return;
    if (side != 1 && side != 2)
        return;
    const double angle = std::atan2(st.scaleJ, st.scaleH);
    const double h = LabelHeight(0.08, view);
    const double s = st.lineSin;
    const double c = st.lineCos;
    // Side 1 ends one text height before pin 0 and side 2 starts one text height after pin 1, so
    // both run away from the glyph.
    if (side == 1) {
        WriteLabelLines(dc, labels, view, st.pins[0].x - h * c, st.pins[0].y + h * s, s, c, angle, true);
    } else {
        WriteLabelLines(dc, labels, view, st.pins[1].x + h * c, st.pins[1].y - h * s, s, c, angle, false);
    }
}

void DrawConnectionLabels(platform::Dc& dc, const std::array<std::string, 4>& labels, int x1, int y1, int x2,
                          int y2, const ViewTransform& view) {
    if ((x1 == x2 && y1 == y2) || AllEmpty(labels))
        return;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Direction is always taken from left to right, so c is never negative and the text never
    // stands upside down. The early return for coincident ends keeps len above zero.
    const bool rightwards = x1 < x2;
    const double c = rightwards ? (x2 - x1) / len : (x1 - x2) / len;
    const double s = rightwards ? (y1 - y2) / len : (y2 - y1) / len;
    const double angle = std::atan2(s, c);
    const double h = LabelHeight(0.08, view);
    // Both cases write at the second end, one text height inside the line: text ends there on a
    // rightward line and starts there on a leftward or vertical one.
    if (rightwards) {
        WriteLabelLines(dc, labels, view, x2 - h * c, y2 + h * s, s, c, angle, true);
    } else {
        WriteLabelLines(dc, labels, view, x2 + h * c, y2 - h * s, s, c, angle, false);
    }
}

int DrawGlyphIndexedText(const GlyphDrawState& st, platform::Dc& dc, VectorGlyph record,
                         const ViewTransform& view, int count, std::span<const std::string> strings) {
    // Returns 0 only for a record that is too short; having nothing to draw still counts as
    // success.
    if (st.highlight || strings.data() == nullptr)
        return 1;
    if (record.size() < 15)
        return 0;
    const int index = record[14];
    // The index must be below both the stated count and the real number of strings.
    if (index < 0 || index >= count || static_cast<std::size_t>(index) >= strings.size())
        return 1;
    const IntPoint p1 = render::GlyphToScreenPlain(st, record[3], record[4]);
    const IntPoint p2 = render::GlyphToScreenPlain(st, record[5], record[6]);
    // The text follows the line from p1 to p2. The y difference is reversed because screen y grows
    // downwards, and the factor, 1800 / pi, converts radians to tenths of a degree.
    const int escapement = Trunc(
        std::atan2(static_cast<double>(p1.y - p2.y), static_cast<double>(p2.x - p1.x)) * 572.9577951308);
    // An active override replaces the record's own colour, of which only the low byte of each part
    // is used.
    const platform::Color color = st.overrideOn
                                      ? st.overrideColor
                                      : platform::Rgb(record[8] & 0xFF, record[9] & 0xFF, record[10] & 0xFF);
    render::DrawGlyphText(dc, p1, record[12], Trunc(record[11] * view.dScale), record[13],
                          (record[7] & 0xFF) != 0, color, escapement,
                          strings[static_cast<std::size_t>(index)]);
    return 1;
}

int DrawGlyphPin(const GlyphDrawState& st, platform::Dc& dc, VectorGlyph record) {
    if (record.size() < 7)
        return 0;
    const IntPoint p = render::GlyphToScreen(st, record[3], record[4]);
    render::ScopedPen pen(dc, render::BlackPen());
    render::ScopedBrush brush(
        dc, st.highlight ? render::HollowBrush() : render::SolidBrush(platform::Rgb(0, 200, 0)));
    // The box reaches 2 before and 3 after the centre. With the far edge excluded, as GDI does, p
    // at 10 covers pixels 8 to 12.
    dc.Ellipse({p.x - 2, p.y - 2, p.x + 3, p.y + 3});
    return 1;
}

platform::Color GlyphColourByIndex(int index) {
    switch (index) {
        case 1:
            return platform::Rgb(0, 0, 192);
        case 2:
            return platform::Rgb(192, 0, 0);
        case 3:
            return platform::Rgb(0, 0, 0);
        // Every other index, zero and negative ones included, gives light grey.
        default:
            return platform::Rgb(192, 192, 192);
    }
}

// Each limit belongs to the next colour up: 199.9 is black, 200 is blue. A NaN fails every
// comparison and gets the last colour.
platform::Color ColourByLevel(double level) {
    if (level < 200)
        return platform::Rgb(0, 0, 0);
    if (level < 300)
        return platform::Rgb(0, 0, 200);
    if (level < 450)
        return platform::Rgb(0, 192, 192);
    if (level < 650)
        return platform::Rgb(192, 0, 192);
    return platform::Rgb(200, 0, 0);
}

// Each point is passed with its y before its x. For x = 15 between (10, 100) and (20, 200) the
// result is 150; an x outside the range is extrapolated.
int InterpolateInt(int x, int y1, int x1, int y2, int x2) {
    double y = 0.0;
    // For whole numbers this means x1 and x2 differ. Equal ones would divide by zero, so the mean
    // of y1 and y2 is used. Converting to double first keeps the differences from overflowing.
    if (std::fabs(static_cast<double>(x2) - x1) > 0.5) {
        y = (static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1) * (static_cast<double>(x) - x1) +
            y1;
    } else {
        y = (static_cast<double>(y1) + y2) / 2;
    }
    return render::Nearest(y);
}
