/*
 * Measures, labels and draws a dimension line between two points held in metres, while the
 * parameters hold the same ends, and the sizes, in feet. Two conversion methods carry the ends
 * across, so a change on one side needs the matching call before the other is read. Draw2D
 * projects the ends, takes sizes and label angle from LayOutDimension and the text from
 * DimensionLabel, then draws the label, the arrow heads and the line in the space left. It also
 * writes the clamped decimals and line width back into the parameters.
 */
#include "elements/grd_dimension.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/angleunits.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"
#include "common/wholenumbers.h"
#include "elements/feetparameters.h"
#include "geometry/segmentgeometry.h"
#include "render/arrows.h"
#include "render/dcobjects.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

namespace {

using P = GRD_Dimension::Param;

constexpr int kMaxDecimals = 15;
constexpr int kMaxLineWidth = 5;
/// A label of this many pixels or fewer is left out.
constexpr int kSmallestLabel = 7;
/// Arrow heads of this many pixels or fewer are left out.
constexpr double kSmallestArrow = 4.0;
/// The longest arrow as a share of the line.
constexpr double kArrowShare = 0.15;

// Codes share the vector of doubles with the lengths, so they are cut to whole numbers before
// being compared or used as an index.
int Code(const std::vector<double>& p, std::size_t i) {
    return common::TruncatedWholeNumber(p[i]);
}

}  // namespace

std::string DimensionLabel(double metres, double degrees, int units, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    // The doubled percent sign survives the first formatting, so 2 decimals give "%.2f". With
    // units 1, 3.048 metres then reads 10.00'.
    const std::string format = common::CFormat("%%.%df", decimals);
    switch (units) {
        case 0:
            return common::CFormat(format.c_str(), metres / kMetresPerInch) + "\"";
        case 1:
            return common::CFormat(format.c_str(), metres * kFeetPerMetre) + "'";
        case 2:
            return common::CFormat(format.c_str(), metres) + "m";
        case 3:
            return common::CFormat(format.c_str(), metres / kMetresPerMile) + "mi";
        case 4:
            return common::CFormat(format.c_str(), degrees) + " Deg";
        default:
            return {};
    }
}

DimensionLayout LayOutDimension(double metres, double ux, double uy, double scale, double textHeight,
                                double arrowSize, int textMode) {
    DimensionLayout layout;
    const double k = textMode == 0 ? 0.2 : 0.5;
    // The text is held to a fifth of the line when it lies along it, else to half, but to no less
    // than 0.01 m. A 10 m line at 20 pixels per metre with 8 ft text (2.438 m) in mode 0 gets 2 m,
    // or 40 pixels.
    layout.labelHeight = render::Trunc(scale * std::max(0.01, std::min(textHeight, k * metres)));
    layout.arrowMetres = std::min(arrowSize, kArrowShare * metres);
    if (textMode == 1 || textMode == 2) {
        // This is the line's own angle plus 90 degrees, so the label stands across the line; a
        // line to the right gives 90. Such a label is not flipped.
        layout.escapement = std::atan2(ux, uy) * kDegreesPerRadian;
        return layout;
    }
    // Screen y points down, so uy is negated to get a counter-clockwise angle. Folding then keeps
    // it from -90 up to but not including 90: a line at 135 degrees gets a label at -45, flipped.
    layout.escapement = std::atan2(-uy, ux) * kDegreesPerRadian;
    if (layout.escapement < -90) {
        layout.escapement += 180;
        layout.flipped = true;
    } else if (layout.escapement >= 90) {
        layout.escapement -= 180;
        layout.flipped = true;
    }
    return layout;
}

GRD_Dimension::GRD_Dimension(ElementHost* host)
    : ElementClass(host, {.placedHandle = 2, .levelDepth = true, .snapsToModel = true}) {
    SetDefaults();
}

void GRD_Dimension::ParametersToGeometry() {
    const auto& p = vParameters;
    ptStart = PointFromFeet(p, P::kStartX);
    ptEnd = PointFromFeet(p, P::kEndX);
}

void GRD_Dimension::GeometryToParameters() {
    PointToFeet(ptStart, vParameters, P::kStartX);
    PointToFeet(ptEnd, vParameters, P::kEndX);
}

void GRD_Dimension::SetDefaults() {
    ApplyNonConductorDefaults(kType, 2, 2);
    iPageId = 0;
    // The values follow the order of Param, one for each position up to kCount. They include 4 ft
    // arrows, 8 ft text, colour -1 (the element's own) and feet or metres by the user's units.
    SetParameters({0, 0, 0, 0, 0, 0, 0, 0, -1, 4, 3, 8, 0, 1, 0, g_EnglishUnits ? 1.0 : 2.0, 2, 0});
    ParametersToGeometry();
}

double GRD_Dimension::PlanAngle() const {
    const double dx = ptEnd.x - ptStart.x;
    const double dy = ptEnd.y - ptStart.y;
    // The limit is in metres. Below it the direction would come from rounding noise, so 0 is
    // returned.
    return std::hypot(dx, dy) > 0.001 ? std::atan2(dy, dx) * kDegreesPerRadian : 0.0;
}

void GRD_Dimension::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    HandlePointsElement::GetScreenRect(rect, view, enlarge);
    if (!enlarge)
        return;
    const auto& p = vParameters;
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    const int a = render::Trunc(view.dScale * p[P::kArrowSize] * kMetresPerFoot);
    // Estimates the label's reach from the middle: half the decimals, in whole numbers, plus 3
    // text heights. With 2 decimals, 8 ft text and 10 pixels per metre that is 97 pixels.
    const int t =
        render::Trunc((Code(p, P::kDecimals) / 2 + 3) * p[P::kTextHeight] * kMetresPerFoot * view.dScale);
    // The label is centred on the line, so half the rectangle already covers part of its reach.
    // With a reach of 97 and a width of 100, 47 more pixels are needed, unless the arrow needs
    // more.
    const int gx = std::max(a, t - w / 2);
    const int gy = std::max(a, t - h / 2);
    rect = {rect.left - gx, rect.top - gy, rect.right + gx, rect.bottom + gy};
}

double GRD_Dimension::DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) {
    // An infinite distance keeps the dimension from being chosen as the nearest target of a snap;
    // nearest is left untouched.
    if (SeeksSnap())
        return std::numeric_limits<double>::infinity();
    if (!endsOnly)
        return PointSegmentNearest(point, ptStart, ptEnd, nearest);
    const double ds = point.Distance(ptStart);
    const double de = point.Distance(ptEnd);
    // At equal distances the end point wins.
    nearest = ds < de ? ptStart : ptEnd;
    return std::min(ds, de);
}

void GRD_Dimension::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    auto& p = vParameters;
    const int lineColour = Code(p, P::kLineColour);
    const platform::Color c = lineColour == -1 ? GetDrawColor() : static_cast<platform::Color>(lineColour);
    // The full length in space, not the plan length, is what the label states.
    const double L = ptStart.Distance(ptEnd);
    double sx = 0, sy = 0, ex = 0, ey = 0;
    view.Project(ptStart, sx, sy);
    view.Project(ptEnd, ex, ey);
    const double screenLength = std::hypot(ex - sx, ey - sy);
    // Leaves before the division below, which needs a length well above zero; a marker still shows
    // where the line is.
    if (screenLength < 2) {
        render::ScopedPen black(dc, render::BlackPen());
        DrawSquareMarker(dc, view, sx, sy, 4);
        return;
    }
    const double ux = (ex - sx) / screenLength;
    const double uy = (ey - sy) / screenLength;
    const double mx = (sx + ex) / 2;
    const double my = (sy + ey) / 2;
    const int textMode = Code(p, P::kTextMode);
    const DimensionLayout layout = LayOutDimension(L, ux, uy, view.dScale, p[P::kTextHeight] * kMetresPerFoot,
                                                   p[P::kArrowSize] * kMetresPerFoot, textMode);
    // Both gap ends start at the midpoint; if they stay equal, the line is drawn whole.
    double g1x = mx, g1y = my, g2x = mx, g2y = my;
    if (layout.labelHeight > kSmallestLabel) {
        static const char* const kFaces[] = {"Arial", "Times", "Courier"};
        static const platform::FontFamily kFamilies[] = {
            platform::FontFamily::Swiss, platform::FontFamily::Roman, platform::FontFamily::Modern};
        const int face = Code(p, P::kFontFace);
        p[P::kDecimals] = std::clamp(Code(p, P::kDecimals), 0, kMaxDecimals);
        platform::Font font;
        font.face = face >= 0 && face <= 2 ? kFaces[face] : "";
        font.family = face >= 0 && face <= 2 ? kFamilies[face] : platform::FontFamily::DontCare;
        font.height = layout.labelHeight;
        font.weight = p[P::kBold] != 0 ? 700 : 400;
        font.italic = p[P::kItalic] != 0;
        // The font takes its angle in tenths of a degree.
        font.escapement = render::PlusHalf(layout.escapement * 10);
        const platform::Font oldFont = dc.SelectFont(font);
        const std::string label = DimensionLabel(L, PlanAngle(), Code(p, P::kUnits), Code(p, P::kDecimals));
        // Must follow SelectFont, as the extent depends on the selected font.
        const platform::IntSize extent = dc.GetTextExtent(label);
        const double cx = extent.cx;
        const double cy = extent.cy;
        double ox = 0, oy = 0;
        if (textMode == 1) {
            // Mode 1 starts the label a quarter of its height off the line and runs away from it.
            // On a line to the right with a 60 by 20 label, it starts 5 pixels above.
            ox = cy * (ux - uy / 2);
            oy = cy * (ux / 2 + uy);
        } else if (textMode == 2) {
            // Mode 2 uses the other side: the same label starts 65 pixels below the line and runs
            // up to 5 pixels below it.
            ox = cy * ux + (2 * cx + cy / 2) * uy;
            oy = cy * uy - (2 * cx + cy / 2) * ux;
        } else {
            ox = cx * ux - cy * uy;
            oy = cx * uy + cy * ux;
        }
        // The offset is half the label's diagonal, taken back from the midpoint to centre it. A
        // flipped label runs against the line, so the sign turns too: for 60 by 20, both cases
        // start 30 pixels left and 10 above.
        const double sign = textMode == 0 && layout.flipped ? 1.0 : -1.0;
        const platform::Color oldColour = dc.SetTextColor(c);
        const auto oldMode = dc.SetBkMode(platform::BackgroundMode::Transparent);
        dc.TextOut(render::Trunc(mx + sign * ox / 2), render::Trunc(my + sign * oy / 2), label);
        dc.SetBkMode(oldMode);
        dc.SetTextColor(oldColour);
        dc.SelectFont(oldFont);
        if (textMode == 0) {
            // The gap is 1.2 label widths, so a 60 pixel label leaves 6 pixels free at each end.
            g1x = mx - 0.6 * cx * ux;
            g1y = my - 0.6 * cx * uy;
            g2x = mx + 0.6 * cx * ux;
            g2y = my + 0.6 * cx * uy;
        }
    }
    p[P::kLineWidth] = std::clamp(Code(p, P::kLineWidth), 0, kMaxLineWidth);
    const int style = Code(p, P::kLineStyle);
    // An unknown style keeps this thin solid pen; the width parameter counts for style 0 alone.
    platform::Pen linePen{platform::PenStyle::Solid, 0, c};
    if (style == 0)
        linePen.width = render::Trunc(Code(p, P::kLineWidth) * view.dPixelFactor);
    else if (style == 1)
        linePen.style = platform::PenStyle::Dot;
    else if (style == 2)
        linePen.style = platform::PenStyle::Dash;
    else if (style == 3)
        linePen.style = platform::PenStyle::DashDot;
    double ax = sx, ay = sy, bx = ex, by = ey;
    const double arrowPixels = layout.arrowMetres * view.dScale;
    const int arrowStyle = Code(p, P::kArrowStyle);
    if (arrowPixels > kSmallestArrow && arrowStyle >= 1 && arrowStyle <= 3) {
        render::ScopedPen headPen(dc, {platform::PenStyle::Solid,
                                       linePen.style == platform::PenStyle::Solid ? linePen.width : 0, c});
        render::ScopedBrush headBrush(dc, render::SolidBrush(c));
        const int tick = arrowStyle == 3;
        // The line stops at the base of the head, so it does not run through to the tip. Style 1
        // has a head at the end only, 2 and 3 at both ends, 3 with the tick form.
        bx = ex - arrowPixels * ux;
        by = ey - arrowPixels * uy;
        DrawDimensionArrow(dc, bx, by, ex, ey, tick);
        if (arrowStyle >= 2) {
            ax = sx + arrowPixels * ux;
            ay = sy + arrowPixels * uy;
            DrawDimensionArrow(dc, ax, ay, sx, sy, tick);
        }
    }
    {
        render::ScopedPen pen(dc, linePen);
        // Along the line the label sits in a gap; without a label the line is whole.
        if (textMode == 0 && (g1x != g2x || g1y != g2y)) {
            DrawClippedLine(dc, view, ax, ay, g1x, g1y);
            DrawClippedLine(dc, view, g2x, g2y, bx, by);
        } else {
            DrawClippedLine(dc, view, ax, ay, bx, by);
        }
    }
    if (iSelected) {
        render::ScopedPen black(dc, render::BlackPen());
        DrawSquareMarker(dc, view, sx, sy, 4);
        DrawSquareMarker(dc, view, ex, ey, 4);
    }
}

int GRD_Dimension::WriteDXF(common::TextFile&) {
    return 1;
}

void GRD_Dimension::GetDescription(std::string& text) {
    const double L = ptStart.Distance(ptEnd);
    text = common::CFormat("%s, %.3f %s", sName.c_str(), g_EnglishUnits ? L * kFeetPerMetre : L,
                           g_EnglishUnits ? "feet" : "meters");
    const double a = PlanAngle();
    // An angle of 0 is left out, whether the line runs along x or has no plan length.
    if (a != 0)
        text += common::CFormat(", Axy = %.3f degrees", a);
    const double dz = ptEnd.z - ptStart.z;
    if (std::fabs(dz) > 0.001)
        text += common::CFormat(", Az = %.3f degrees",
                                std::atan2(dz, ptStart.DistanceXY(ptEnd)) * kDegreesPerRadian);
}

void GRD_Dimension::SetLength(double length) {
    vParameters[P::kArrowSize] = vParameters[P::kTextHeight] = length * kFeetPerMetre;
}

double GRD_Dimension::GetLength() {
    // The mean of both sizes: 4 ft and 8 ft give 6 ft, or 1.829 m. Passing that to SetLength makes
    // both 6 ft, so their ratio is lost.
    return (vParameters[P::kArrowSize] + vParameters[P::kTextHeight]) / 2 * kMetresPerFoot;
}
