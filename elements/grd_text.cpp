/*
 * Keeps, draws, picks and exports a block of annotation text that hangs from one point and turns
 * about it. The text stays in its escaped one-line form and is split into lines first and
 * unescaped afterwards, when it is drawn. Draw2D measures the block in pixels and stores its size,
 * and hit testing and the screen rectangle rely on that size, so they follow the last drawing.
 * Fields hold metres and tenths of a degree while the parameters hold feet and degrees, and the
 * two conversion methods keep them in step.
 */
#include "elements/grd_text.h"

#include <algorithm>
#include <cmath>

#include "common/angleunits.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/textfile.h"
#include "common/wholenumbers.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/editorviewstate.h"
#include "elements/elementeditstate.h"
#include "elements/elementtransforms.h"
#include "elements/feetparameters.h"
#include "elements/pointsets.h"
#include "geometry/segmentgeometry.h"
#include "render/dcobjects.h"
#include "render/pixelrounding.h"
#include "render/textprimitives.h"
#include "render/viewtransform.h"

namespace {

/// RGB(0, 0, 192) as a Windows colour number.
constexpr double kDefaultColour = 12582912.0;
/// Texts drawn smaller than this many pixels show their outline box instead.
constexpr int kSmallestText = 5;
constexpr double kSmallestHeight = 0.01;  ///< metres
constexpr double kLargestHeight = 10.0;   ///< metres
constexpr int kHalfTurn = 1800;           ///< tenths of a degree
// Four characters, not two: a backslash, an r, a backslash and an n, as they stand in the stored
// text.
constexpr std::string_view kLineBreak = "\\r\\n";

using P = GRD_Text::Param;

/// The outline of a text block `width` by `height` pixels from its corner (sx, sy), turned with
/// the text (cosine c, sine s of its angle).
void DrawTurnedBox(platform::Dc& dc, const ViewTransform& view, double sx, double sy, double width,
                   double height, double c, double s) {
    // Screen y grows downwards, so a counter-clockwise turn subtracts the sine from y. At 90
    // degrees a width of 100 runs straight up to (sx, sy - 100), and the height runs to the right.
    const double x1 = sx + width * c, y1 = sy - width * s;
    const double x2 = x1 + height * s, y2 = y1 + height * c;
    const double x3 = sx + height * s, y3 = sy + height * c;
    DrawClippedLine(dc, view, sx, sy, x1, y1);
    DrawClippedLine(dc, view, x1, y1, x2, y2);
    DrawClippedLine(dc, view, x2, y2, x3, y3);
    DrawClippedLine(dc, view, x3, y3, sx, sy);
}

}  // namespace

GRD_Text::GRD_Text(ElementHost* host) : ElementClass(host, {.first = P::kX}) {
    SetDefaults();
}

// Walks the stored text once, collecting characters until a break is met. Two breaks in a row give
// an empty line between them, which keeps blank lines in the drawn block. The returned lines are
// still escaped.
std::vector<std::string> GRD_Text::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.substr(i, kLineBreak.size()) == kLineBreak) {
            lines.push_back(std::move(line));
            // A moved-from string has no specified content, so it is cleared before the next line
            // is collected.
            line.clear();
            i += kLineBreak.size();
            continue;
        }
        // An escape travels whole, so an escaped backslash before "r" never starts a break.
        const std::size_t length = text[i] == '\\' && i + 1 < text.size() ? 2 : 1;
        line.append(text.substr(i, length));
        i += length;
    }
    // An empty rest after a final break is dropped. The test on the line comes first because a
    // text can end in the four break characters without ending in a break, when their first
    // backslash belongs to an escaped pair; the line is then not empty and is kept.
    if (!line.empty() || !text.ends_with(kLineBreak))
        lines.push_back(std::move(line));
    return lines;
}

std::string GRD_Text::UnescapeText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash in the last position has nothing to escape and is copied like any other
        // character.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        // Stepping over the escaped character keeps it from being read again as the start of
        // another escape. Backslash, backslash, n therefore gives a backslash and an n, not a line
        // feed.
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// Each character is escaped by itself. A typed carriage return and line feed together become the
// four-character break SplitLines looks for, while a line feed alone becomes two characters that
// do not split the line.
std::string GRD_Text::EscapeText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// Makes at most one full turn of correction, so the input must lie within -5400 to 5400. For
// example 2000 becomes -1600, while 1800 and -1800 both stay as they are.
int GRD_Text::WrapAngle(int tenths) {
    if (tenths > kHalfTurn)
        return tenths - 2 * kHalfTurn;
    if (tenths < -kHalfTurn)
        return tenths + 2 * kHalfTurn;
    return tenths;
}

void GRD_Text::ParametersToGeometry() {
    PointElement::ParametersToGeometry();
    const auto& p = vParameters;
    dTextHeight = p[P::kHeight] * kMetresPerFoot;
    // Digits beyond a tenth of a degree are cut off: 45.27 degrees becomes 452, and
    // GeometryToParameters then gives back 45.2.
    iAngle = common::TruncatedWholeNumber(p[P::kAngle] * 10.0);
    iWeight = common::TruncatedWholeNumber(p[P::kWeight]);
    // The bounds 0 and 255 match what the cast to an unsigned char can hold.
    bItalic = static_cast<unsigned char>(common::TruncatedWholeNumber(p[P::kItalic], 0, 255));
    bUnderline = static_cast<unsigned char>(common::TruncatedWholeNumber(p[P::kUnderline], 0, 255));
    iFontFace = common::TruncatedWholeNumber(p[P::kFontFace]);
    iPlacementView = common::TruncatedWholeNumber(p[P::kPlacementView]);
    iColor = common::ColourValue(p[P::kColour]);
}

void GRD_Text::GeometryToParameters() {
    PointElement::GeometryToParameters();
    auto& p = vParameters;
    p[P::kHeight] = dTextHeight * kFeetPerMetre;
    p[P::kAngle] = iAngle * 0.1;
    p[P::kWeight] = iWeight;
    p[P::kItalic] = bItalic;
    p[P::kUnderline] = bUnderline;
    p[P::kFontFace] = iFontFace;
    p[P::kPlacementView] = iPlacementView;
    p[P::kColour] = iColor;
}

void GRD_Text::SetDefaults() {
    ApplyNonConductorDefaults(kType, 1, 1, true);
    // The values follow the order of Param. The fourth is a height of 40 feet, which is 12.192 m,
    // and the zero before the colour lets the text show in every view.
    SetParameters({0, 0, 0, 40, 0, 0, 0, 0, 0, 0, kDefaultColour});
    // Fields such as dTextHeight and iColor get their defaults from the parameters here.
    ParametersToGeometry();
}

void GRD_Text::PlaceAt(double x, double y, double z, int viewMode) {
    iPlacementView = viewMode;
    PointElement::PlaceAt(x, y, z, viewMode);
}

int GRD_Text::IsInsideLimits(const ViewTransform* view, int check) {
    // The check alters the element: a height outside the range is pulled to the nearer limit
    // instead of being reported.
    dTextHeight = std::clamp(dTextHeight, kSmallestHeight, kLargestHeight);
    return Electrode::IsInsideLimits(view, check);
}

void GRD_Text::EndDrag(const ElementEditState&, double, double, double) {}

// Lists the corners in order round the outline, from the anchor down the left side, so they form a
// proper polygon for PointInPolygon. With a width of 100, a height of 20 and a turn of 90 degrees
// they are the anchor plus (0, 0), (20, 0), (20, -100) and (0, -100). Until Draw2D has stored a
// size, all four fall on the anchor.
std::vector<Point3D> GRD_Text::BlockCorners(const ViewTransform& view) const {
    platform::IntPoint p;
    view.ProjectToPoint(ptPosition, p);
    const double theta = iAngle * 0.1 * kRadiansPerDegree;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const auto at = [](double x, double y) { return Point3D(std::round(x), std::round(y), 0.0); };
    const double w = nTextWidth;
    const double h = nTextHeight;
    return {at(p.x, p.y), at(p.x + h * s, p.y + h * c), at(p.x + h * s + w * c, p.y + h * c - w * s),
            at(p.x + w * c, p.y - w * s)};
}

int GRD_Text::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    // Cleared before any return, so a miss leaves no earlier drag mode behind.
    edit.iDragMode = 0;
    platform::IntPoint p;
    view.ProjectToPoint(ptPosition, p);
    const int reach = std::max(nTextWidth, nTextHeight) + 3;
    if (std::abs(screenX - p.x) > reach || std::abs(screenY - p.y) > reach)
        return 0;
    return PointInPolygon(BlockCorners(view), Point3D(screenX, screenY, 0.0));
}

// Encloses the turned block with a margin of one pixel on each side. The size is that of the last
// drawing, so a changed text or height counts after it has been drawn again.
void GRD_Text::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int) {
    const std::vector<Point3D> corners = BlockCorners(view);
    Point3D low, high;
    PointsExtent(corners, low, high);
    rect = {render::Trunc(low.x) - 1, render::Trunc(low.y) - 1, render::Trunc(high.x) + 1,
            render::Trunc(high.y) + 1};
}

void GRD_Text::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    const std::vector<std::string> lines = SplitLines(sName);
    if (lines.empty())
        return;
    // The height in whole pixels; 0.5 m at 20 pixels per metre gives 10.
    const int h = render::Trunc(view.dScale * dTextHeight);
    double sx = 0, sy = 0;
    view.Project(ptPosition, sx, sy);
    const double theta = iAngle * 0.1 * kRadiansPerDegree;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    if (h >= kSmallestText) {
        platform::Font font;
        font.height = h;
        // The font's escapement is also in tenths of a degree counter-clockwise, so the angle goes
        // in unchanged.
        font.escapement = iAngle;
        font.weight = iWeight == 1 ? 700 : 400;
        font.italic = bItalic != 0;
        font.underline = bUnderline != 0;
        switch (iFontFace) {
            case 1:
                font.face = "Times";
                font.family = platform::FontFamily::Roman;
                break;
            case 2:
                font.face = "Courier";
                font.family = platform::FontFamily::Modern;
                break;
            default:
                font.face = "Arial";
                font.family = platform::FontFamily::Swiss;
        }
        render::ScopedFont scopedFont(dc, font);
        const platform::Color colour = dc.SetTextColor(iColor);
        const platform::BackgroundMode mode = dc.SetBkMode(platform::BackgroundMode::Transparent);
        int widest = 0;
        int lineHeight = 0;
        int total = 0;
        double x = sx;
        double y = sy;
        for (const std::string& line : lines) {
            // Unescaping must follow the split, because it would turn the breaks SplitLines looks
            // for into plain control characters.
            const std::string shown = UnescapeText(line);
            DrawTextAt(dc, view, x, y, shown);
            const platform::IntSize extent = dc.GetTextExtent(shown);
            widest = std::max(widest, extent.cx);
            lineHeight = std::max(lineHeight, extent.cy);
            // The line height is the largest seen so far, so the block's height is the sum of the
            // steps actually taken.
            total += lineHeight;
            // The next line starts one line height further along the text's own downward
            // direction: straight down at 0 degrees, to the right at 90.
            x += lineHeight * s;
            y += lineHeight * c;
        }
        // Stored for BlockCorners, which has no device context to measure with.
        nTextWidth = widest;
        nTextHeight = total;
        dc.SetBkMode(mode);
        dc.SetTextColor(colour);
    } else {
        std::size_t longest = 0;
        for (const std::string& line : lines)
            longest = std::max(longest, line.size());
        const double H = static_cast<double>(h) * static_cast<double>(lines.size());
        // Reckons half the height per character, with escapes counted as stored. Two lines of at
        // most 10 characters at a height of 4 give a box of 20 by 8, stored as 22 by 10; the extra
        // 2 keeps the block from having no size when the height is 0.
        const double W = 0.5 * h * static_cast<double>(longest);
        render::ScopedPen pen(dc, {platform::PenStyle::Solid, 0, iColor});
        DrawTurnedBox(dc, view, sx, sy, W, H, c, s);
        nTextWidth = render::Trunc(W + 2);
        nTextHeight = render::Trunc(H + 2);
    }
    if (iSelected) {
        render::ScopedPen pen(dc, {platform::PenStyle::Solid, 0, platform::Rgb(255, 0, 0)});
        render::ScopedBrush brush(dc, render::HollowBrush());
        // Uses the size stored just above, so the red box fits whichever form was drawn.
        DrawTurnedBox(dc, view, sx, sy, nTextWidth, nTextHeight, c, s);
    }
}

void GRD_Text::Draw3D(GlDrawContext&) {}

int GRD_Text::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    std::string layer;
    if (!BeginDxfEntity(factor, layer))
        return 0;
    const double H = 0.5 * factor * dTextHeight;
    const double theta = iAngle * 0.1 * kRadiansPerDegree;
    // Each group code stands on its own line before its value: 1 the text, 10, 20 and 30 the
    // point, 40 the height and 50 the angle in degrees. The name goes out in its escaped form,
    // which keeps the value on one line. The point moves by H along the text's downward direction,
    // since a TEXT entity hangs on its baseline while the element holds the top-left corner. DXF y
    // grows upwards, so at 0 degrees y falls by H.
    file.WriteString("0\nTEXT\n" + layer + "1\n" + sName + "\n" +
                     common::CFormat("10\n%.4f\n20\n%.4f\n30\n%.4f\n40\n%.4f\n50\n%.4f\n",
                                     DxfCoordinate(ptPosition.x, 0, factor) + H * std::sin(theta),
                                     DxfCoordinate(ptPosition.y, 1, factor) - H * std::cos(theta),
                                     DxfCoordinate(ptPosition.z, 2, factor), H, iAngle * 0.1));
    return 1;
}

void GRD_Text::SetLength(double length) {
    dTextHeight = length;
}

double GRD_Text::GetLength() {
    return dTextHeight;
}

void GRD_Text::SetColor(platform::Color colour) {
    iColor = colour;
}

platform::Color GRD_Text::GetColor() {
    return iColor;
}

// Zero and negative values mean no restriction; any other value must equal the view mode asked
// about.
bool GRD_Text::ShowsIn(int viewMode) const {
    return iPlacementView <= 0 || iPlacementView == viewMode;
}

int GRD_Text::IsVisible(const EditorViewState& state, int viewMode, int ignored) {
    return ShowsIn(viewMode) && Electrode::IsVisible(state, viewMode, ignored);
}

int GRD_Text::IsEditable(const EditorViewState& state, int viewMode, int ignored) {
    // Besides being visible, the text must belong to the page now open to be edited.
    return ShowsIn(viewMode) && iPageId == state.iCurrentPage &&
           Electrode::IsEditable(state, viewMode, ignored);
}

// The point is scaled about (cx, cy): with cx 10 and fx 2, an x of 14 becomes 18. The height
// follows fy alone, and the angle and z are left alone.
void GRD_Text::Scale(double cx, double cy, double, double fx, double fy, double) {
    ptPosition.x = (ptPosition.x - cx) * fx + cx;
    ptPosition.y = (ptPosition.y - cy) * fy + cy;
    dTextHeight *= fy;
}

// The angle comes in radians and is added as tenths of a degree, cut to a whole number. Both the
// point and the text's own direction turn, so the text keeps its place relative to other elements
// turned about the same centre.
void GRD_Text::Rotate(double cx, double cy, double, double angle) {
    RotatePointXY(ptPosition, cx, cy, std::cos(angle), std::sin(angle));
    iAngle = WrapAngle(static_cast<int>(iAngle + angle * 10.0 * kDegreesPerRadian));
}
