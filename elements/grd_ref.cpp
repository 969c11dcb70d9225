/*
 * Keeps a surveyed plan point in two forms, a parameter list and geometry members, and draws it as
 * a symbol with an optional arrow and label. The two conversion methods carry position,
 * coordinates and lock between the forms, while the north angle, arrow and label exist only as
 * parameters, which drawing reads directly. Locked points are gathered from the host into a list,
 * and GpsToPosition uses such a list to place a point from its latitude and longitude. Hit testing
 * uses the same screen square that bounds the symbol.
 */
#include "elements/grd_ref.h"

#include <cmath>
#include <numbers>

#include "common/angleunits.h"
#include "common/appglobals.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"
#include "common/wholenumbers.h"
#include "elements/elementeditstate.h"
#include "elements/elementhost.h"
#include "elements/elementtransforms.h"
#include "render/dcobjects.h"
#include "render/pixelrounding.h"
#include "render/textprimitives.h"
#include "render/viewtransform.h"

namespace {

/// Default position of a new reference point: 0.563 rad north, 1.418 rad west.
constexpr double kDefaultLatitude = 5630;
constexpr double kDefaultLongitude = -14180;
constexpr double kDefaultLabelHeight = 8.0;
/// A label of this many pixels or fewer is not drawn.
constexpr int kSmallestLabel = 4;
constexpr platform::Color kNorthColour = platform::Rgb(127, 0, 0);

using P = GRD_Ref::Param;

}  // namespace

GRD_Ref::GRD_Ref(ElementHost* host) : ElementClass(host, {.first = P::kX, .plan = true}) {
    SetDefaults();
}

// Reads the parameter, so a change made to iLocked alone has no effect here until
// GeometryToParameters has run.
bool GRD_Ref::IsLocked() const {
    return vParameters[Param::kLocked] == 1.0;
}

std::string GRD_Ref::ClassValueFault() {
    return GeographicFault(dLatitude, dLongitude);
}

void GRD_Ref::ParametersToGeometry() {
    PointElement::ParametersToGeometry();
    const auto& p = vParameters;
    // Stored angles are radians times 10000, so the default 5630 becomes 0.563 rad.
    dLatitude = p[P::kLatitude] / kAngleScale;
    dLongitude = p[P::kLongitude] / kAngleScale;
    iLocked = common::TruncatedWholeNumber(p[P::kLocked]);
}

void GRD_Ref::GeometryToParameters() {
    PointElement::GeometryToParameters();
    auto& p = vParameters;
    p[P::kLatitude] = dLatitude * kAngleScale;
    p[P::kLongitude] = dLongitude * kAngleScale;
    p[P::kLocked] = iLocked;
}

void GRD_Ref::SetDefaults() {
    ApplyNonConductorDefaults(kType, 1, 3);
    iSymbolSize = 14;
    SetParameters({0, 0, 0, 0, 1, kDefaultLatitude, kDefaultLongitude, 0, kDefaultLabelHeight, 0, 0});
    ParametersToGeometry();
}

int GRD_Ref::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    edit.iHitPart = 0;
    platform::IntRect rect;
    GetScreenRect(rect, view, 0);
    return screenX >= rect.left && screenX < rect.right && screenY >= rect.top && screenY < rect.bottom;
}

void GRD_Ref::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    platform::IntPoint c;
    view.ProjectToPoint(ptPosition, c);
    // Half the side of the square. A symbol size of 14 at pixel factor and symbol scale 1 gives 14
    // pixels, or 42 when enlarged.
    const int a =
        render::Trunc((enlarge ? 3 * iSymbolSize : iSymbolSize) * view.dPixelFactor * g_SymbolScale);
    rect = {c.x - a, c.y - a, c.x + a, c.y + a};
}

void GRD_Ref::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    platform::IntPoint centre;
    view.ProjectToPoint(ptPosition, centre);
    const double cx = centre.x;
    const double cy = centre.y;
    const double s = iSymbolSize;
    const double f = view.dPixelFactor * g_SymbolScale;
    const double R = s * f;
    const double r = R / 2;
    const auto at = [](double v) { return render::Trunc(v); };
    {
        render::ScopedPen pen(dc, {platform::PenStyle::Solid, view.iPenWidth, GetDrawColor()});
        render::ScopedBrush brush(dc, render::HollowBrush());
        // The extra pixel at the right and bottom makes up for the edge that a device context
        // leaves out of ellipses and rectangles, and for the last pixel it leaves out of lines.
        dc.Ellipse({at(cx - r), at(cy - r), at(cx + r + 1), at(cy + r + 1)});
        dc.Ellipse({at(cx - R), at(cy - R), at(cx + R + 1), at(cy + R + 1)});
        dc.MoveTo(at(cx), at(cy - R));
        dc.LineTo(at(cx), at(cy + R + 1));
        dc.MoveTo(at(cx - R), at(cy));
        dc.LineTo(at(cx + R + 1), at(cy));
        if (IsLocked()) {
            dc.MoveTo(at(cx - R), at(cy - R));
            dc.LineTo(at(cx + R + 1), at(cy + R + 1));
            dc.MoveTo(at(cx + R + 1), at(cy - R));
            dc.LineTo(at(cx - R), at(cy + R + 1));
        }
        if (iSelected)
            dc.Rectangle({at(cx - R), at(cy - R), at(cx + R + 1), at(cy + R + 1)});
        const double b = vParameters[P::kNorthAngle] / kAngleScale;
        // An angle beyond one full turn either way draws no arrow. The angle runs
        // counter-clockwise from the x axis, so 0 points right and 15708, about 1.5708 rad, points
        // up; the sine is subtracted because screen y grows downwards.
        if (vParameters[P::kShowNorthArrow] != 0 && b >= -2 * std::numbers::pi && b <= 2 * std::numbers::pi) {
            const double length = 2 * s * f;
            dc.MoveTo(at(cx), at(cy));
            dc.LineTo(at(cx + length * std::cos(b)), at(cy - length * std::sin(b)));
            const int h = render::Trunc(16 * view.dPixelFactor);
            platform::Font font;
            font.face.clear();
            font.height = h;
            font.weight = 700;
            font.family = platform::FontFamily::Swiss;
            render::ScopedFont scopedFont(dc, font);
            const platform::Color colour = dc.SetTextColor(kNorthColour);
            const platform::BackgroundMode mode = dc.SetBkMode(platform::BackgroundMode::Transparent);
            // Puts the middle of the letter half its height past the tip: an arrow of 28 pixels
            // and a letter of 16 give 36.
            const double reach = length + h / 2;
            dc.TextOut(at(cx + reach * std::cos(b) - h / 3), at(cy - reach * std::sin(b) - h / 2), "N");
            dc.SetBkMode(mode);
            dc.SetTextColor(colour);
        }
    }
    if (vParameters[P::kShowLabel] != 1)
        return;
    // The label height is scaled with the view, unlike the symbol, so labels vanish when zoomed
    // out: 8 m at a scale of 0.5 is 4 pixels and is skipped.
    const int h = render::Trunc(view.dScale * vParameters[P::kLabelHeight]);
    if (h <= kSmallestLabel)
        return;
    double sx = 0, sy = 0;
    view.Project(ptPosition, sx, sy);
    const double t = vParameters[P::kLabelAngle] * kRadiansPerDegree;
    platform::Font font;
    font.face = "Arial";
    font.height = h;
    font.weight = 700;
    // Escapement counts tenths of a degree, so 30 degrees become 300.
    font.escapement = render::Trunc(10 * vParameters[P::kLabelAngle]);
    font.family = platform::FontFamily::Swiss;
    render::ScopedFont scopedFont(dc, font);
    const platform::Color colour = dc.SetTextColor(common::ColourValue(vParameters[P::kLabelColour]));
    const platform::BackgroundMode mode = dc.SetBkMode(platform::BackgroundMode::Transparent);
    // Starts the text 1.5 symbol radii out along its own direction and half its height up from
    // that line, which centres it on the symbol. With a radius of 14, a height of 20 and no angle,
    // that is 21 pixels right and 10 up.
    DrawTextAt(dc, view, sx + 1.5 * s * f * std::cos(t) - 0.5 * h * std::sin(t),
               sy - 1.5 * s * f * std::sin(t) - 0.5 * h * std::cos(t), sName);
    dc.SetBkMode(mode);
    dc.SetTextColor(colour);
}

int GRD_Ref::GpsToPosition(std::span<const GpsRefPoint> lockedReferences) {
    GpsRefPoint point{ptPosition.x, ptPosition.y, dLongitude, dLatitude};
    double errorFeet = 0, northAngle = 0;
    if (!ConvertGpsToLocal(lockedReferences, point, errorFeet, northAngle, 1))
        return 0;
    ptPosition.x = point.x;
    ptPosition.y = point.y;
    // The north angle has no geometry member, so it goes straight into the parameters; the new x
    // and y get there with the next GeometryToParameters.
    vParameters[P::kNorthAngle] = northAngle * kAngleScale;
    return 1;
}

std::vector<GpsRefPoint> CollectLockedRefPoints(ElementHost& host) {
    std::vector<GpsRefPoint> points;
    for (int i = 0; i < host.GetElementCount(); ++i) {
        auto* reference = dynamic_cast<GRD_Ref*>(host.GetElementAt(i));
        if (!reference || reference->iType != GRD_Ref::kType || !reference->IsLocked())
            continue;
        reference->GeometryToParameters();
        // Longitude comes before latitude here, matching x before y.
        points.push_back(
            {reference->ptPosition.x, reference->ptPosition.y, reference->dLongitude, reference->dLatitude});
    }
    return points;
}
