// Drawing of the current tower in a form's draw box: outline, conductors and bundles, ground line,
// and (in the annotated drawing) labels, dimensions and title.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "library/clbe.h"
#include "library/librarydrawing.h"
#include "library/towerkinds.h"
#include "platform/api/dc.h"
#include "render/arrows.h"
#include "render/dcobjects.h"
#include "render/pixelrounding.h"
#include "render/textprimitives.h"

namespace {

using render::Trunc;

// Paints a tower whose conductor positions are held in feet and bundle spacings in inches.
// DrawTowerPicture measures the tower with ComputeTowerExtents, derives one scale and one origin
// from the result, and hands these to the outline and conductor methods so that all parts line up.
// Height grows upward in the tower but downward in pixels, which is why y is subtracted from the
// origin throughout. Later parts paint over earlier ones: outline, conductors, ground, then
// dimensions and title. DrawTower and DrawTowerPlain differ only in the flag that adds the text
// and dimensions.
constexpr platform::Color kOutlineColour = 0x707070;
constexpr platform::Color kConductorColour = 0x000000;
constexpr platform::Color kLabelGreen = 0x008000;
using library::kDimensionGreen;
using library::kTitleRed;
constexpr platform::Color kWhite = 0xFFFFFF;

// A conductor of a kind that is neither in this list nor in TowerKindInBundles counts towards the
// overall extents alone.
bool IsNeutralOrGround(int kind) {
    switch (kind) {
        case TOWER_KIND_N:
        case TOWER_KIND_G:
        case TOWER_KIND_NN:
        case TOWER_KIND_GG:
        case 22:  // ND
        case 23:  // GD
            return true;
        default:
            return false;
    }
}

// Starts inverted, with min above max, so the first Add sets both ends and Empty needs no flag of
// its own. Span gives 0 for an empty range instead of minus infinity.
struct Range {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    bool Empty() const { return min > max; }
    void Add(double v) {
        min = std::min(min, v);
        max = std::max(max, v);
    }
    double Span() const { return Empty() ? 0.0 : max - min; }
};

}  // namespace

struct CLbe::TowerExtents {
    Range phaseX, phaseY;    // conductors of the kinds that form bundles; 0 when there is none
    // Unlike the phase ranges, these stay empty when there is no such wire; ComputeTowerExtents
    // relies on that to decide whether to raise the top.
    Range groundX, groundY;  // neutrals and grounds
    Range allX, allY;
    double top = 0.0;  // highest conductor, raised over the phases of a structure without ground wires
};

// Needs at least one conductor: with none, allY stays empty and top is infinite. DrawTowerPicture
// checks for this before it calls.
CLbe::TowerExtents CLbe::ComputeTowerExtents() const {
    TowerExtents e;
    for (const TowerConductor& c : vTowerConductors) {
        if (TowerKindInBundles(c.iKind)) {
            e.phaseX.Add(c.dX);
            e.phaseY.Add(c.dY);
        }
        if (IsNeutralOrGround(c.iKind)) {
            e.groundX.Add(c.dX);
            e.groundY.Add(c.dY);
        }
        e.allX.Add(c.dX);
        e.allY.Add(c.dY);
    }
    // Replaces the infinities of an empty range by zeros, so the outlines can calculate with the
    // phase extents in any case.
    if (e.phaseX.Empty()) {
        e.phaseX = {0.0, 0.0};
        e.phaseY = {0.0, 0.0};
    }
    e.top = e.allY.max;
    // With phases up to 40 ft high between x = -15 and x = 15, the top becomes 40 + 0.4 * 30 = 52
    // ft, unless some conductor is higher still.
    if (e.groundX.Empty() && iTowerStructure >= 2 && iTowerStructure <= 4)
        e.top = std::max(e.top, e.phaseY.max + 0.4 * e.phaseX.Span());
    return e;
}

void CLbe::DrawTower(platform::Dc& dc, int left, int top, int right, int bottom) {
    DrawTowerPicture(dc, left, top, right, bottom, true);
}

void CLbe::DrawTowerPlain(platform::Dc& dc, int left, int top, int right, int bottom) {
    DrawTowerPicture(dc, left, top, right, bottom, false);
}

void CLbe::DrawTowerPicture(platform::Dc& dc, int left, int top, int right, int bottom, bool annotated) {
    if (sTowerName.empty() || !SelectCurrentTower() || vTowerConductors.empty())
        return;
    const TowerExtents e = ComputeTowerExtents();

    // World extent: the conductors, the raised top, the outline drawn from the file, and the ground.
    Range wx = e.allX, wy = e.allY;
    wy.Add(e.top);
    // Height 0 is the ground, which has to be in the picture even though the conductors are well
    // above it.
    wy.Add(0.0);
    if (iTowerStructure == 1)
        for (const TowerPoint& p : vTowerOutline) {
            wx.Add(p.dX);
            wy.Add(p.dY);
        }
    // A single conductor has no width, so one foot is the least extent; this keeps the divisions
    // below from dividing by zero.
    const double width = std::max(wx.Span(), 1.0), height = std::max(wy.Span(), 1.0);
    const double boxWidth = right - left, boxHeight = bottom - top;
    // The size factor for text, arrows and gaps: 1 for boxes up to 500 pixels high, 1.6 for one of
    // 800.
    const double t = std::max(1.0, 0.002 * boxHeight);
    // The smaller ratio serves both directions, so the tower keeps its proportions. A tower 60 ft
    // wide and 100 ft high in a box of 600 by 500 pixels gets min(8, 4) = 4 pixels per foot.
    const double scale = std::min(0.8 * boxWidth / width, 0.8 * boxHeight / height);
    // Written as a negation so that a NaN is turned away too, along with an empty or inverted box.
    if (!(scale > 0.0))
        return;
    // The origin is the pixel position of x = 0 at ground level, chosen so that the tower's middle
    // falls on the box's middle. With 4 pixels per foot, a box from (0, 0) to (600, 500), x from
    // -30 to 30 and heights from 0 to 100, ox is 300 and oy is 250 + 200 = 450; the tower then
    // reaches from row 450 up to row 50.
    const double ox = left + boxWidth / 2.0 - scale * (wx.min + wx.max) / 2.0;
    const double oy = top + boxHeight / 2.0 + scale * (wy.min + wy.max) / 2.0;
    const auto px = [&](double x) { return Trunc(ox + scale * x + 0.5); };
    const auto py = [&](double y) { return Trunc(oy - scale * y + 0.5); };

    render::ScopedFont font(dc, render::FamilyFont(platform::FontFamily::Swiss, Trunc(18.0 * t), 400));
    // The old text settings are kept for the end of the method. The early returns all lie above,
    // where nothing has been changed yet.
    const platform::BackgroundMode oldMode = dc.SetBkMode(platform::BackgroundMode::Transparent);
    const platform::Color oldText = dc.SetTextColor(kLabelGreen);
    const unsigned oldAlign = dc.SetTextAlign(platform::TextAlign::kLeft | platform::TextAlign::kTop);

    DrawTowerOutline(dc, e, scale, ox, oy);
    for (const TowerConductor& c : vTowerConductors)
        DrawTowerConductor(dc, c, scale, ox, oy, t, annotated);

    // Ground: a line across the inner 80 % with hatch strokes every 5 pixels below it.
    {
        render::ScopedPen pen(dc, render::BlackPen());
        library::DrawHatchedGround(dc, Trunc(left + 0.1 * boxWidth), Trunc(left + 0.9 * boxWidth), py(0.0));
    }

    if (annotated) {
        const bool english = g_LibraryEnglishUnits != 0;
        // Converts the label values only; positions remain in feet.
        const double unit = english ? 1.0 : kMetresPerFoot;
        const char* unitName = english ? "ft" : "m";
        const int arrow = Trunc(12.0 * t);
        const int gap = Trunc(25.0 * t);
        // A filled white background keeps the dimension labels legible where they cross lines
        // already drawn.
        dc.SetBkMode(platform::BackgroundMode::Opaque);
        const platform::Color oldBack = dc.SetBkColor(kWhite);
        dc.SetTextColor(kDimensionGreen);
        const int textHeight = Trunc(18.0 * t);
        // A vertical dimension from y1 up to y2 (feet) at pixel column x, its label beside it.
        const auto vertical = [&](int x, double y1, double y2, bool labelLeft) {
            DrawDoubleArrowLine(dc, x, py(y1), x, py(y2), arrow, kDimensionGreen);
            const std::string label = common::CFormat("%.1f %s", (y2 - y1) * unit, unitName);
            const int w = dc.GetTextExtent(label).cx;
            dc.TextOut(labelLeft ? x - 4 - w : x + 4, (py(y1) + py(y2) - textHeight) / 2, label);
        };
        const double lowest = e.allY.min;
        // The overall height ends at the highest conductor, not at the raised top. The clamp keeps
        // the arrow inside the left edge.
        vertical(std::max(left + 2, px(wx.min) - gap), 0.0, e.allY.max, true);
        int column = std::min(right - 2, px(wx.max) + gap);
        bool hasPhase = false;
        for (const TowerConductor& c : vTowerConductors)
            hasPhase = hasPhase || TowerKindInBundles(c.iKind);
        // Shows how far the phases lie above the lowest conductor, and is left out when a phase is
        // itself the lowest. Without phases phaseY is just the zero placeholder, hence the test of
        // hasPhase.
        if (hasPhase && e.phaseY.min - lowest > 0.005) {
            vertical(column, lowest, e.phaseY.min, false);
            // Moves the next dimension one gap outward, so the two do not share a column unless
            // the right edge limits both.
            column = std::min(right - 2, column + gap);
        }
        // The height between the lowest and highest phase is shown if it is large enough to
        // matter: with conductors from 30 to 60 ft it has to exceed 0.15 * 30 = 4.5 ft.
        if (hasPhase && e.phaseY.Span() > 0.15 * (e.allY.max - lowest))
            vertical(column, e.phaseY.min, e.phaseY.max, false);
        const int xLow = px(e.allX.min), xHigh = px(e.allX.max);
        if (xHigh - xLow > 20.0 * t) {
            // The label sits textHeight + 2 above this line, so the lower limit keeps it at least
            // 2 pixels below the top of the box.
            const int yd = std::max(top + textHeight + 4, py(e.top) - gap);
            DrawDoubleArrowLine(dc, xLow, yd, xHigh, yd, arrow, kDimensionGreen);
            const std::string label = common::CFormat("%.1f %s", e.allX.Span() * unit, unitName);
            const int w = dc.GetTextExtent(label).cx;
            dc.TextOut((xLow + xHigh - w) / 2, yd - textHeight - 2, label);
        }
        dc.SetBkColor(oldBack);
        dc.SetBkMode(platform::BackgroundMode::Transparent);
        dc.SetTextColor(kTitleRed);
        dc.TextOut(Trunc(left + t), Trunc(bottom - 22.0 * t), sTowerTitle);
    }
    dc.SetTextAlign(oldAlign);
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
}

// Structure 1 draws the polylines stored with the tower, 2 to 5 draw generic shapes, and other
// values draw nothing. The scale and origin must be those used for the conductors, or the arms
// miss them.
void CLbe::DrawTowerOutline(platform::Dc& dc, const TowerExtents& e, double scale, double ox, double oy) {
    render::ScopedPen pen(dc, render::SolidPen(kOutlineColour));
    const auto point = [&](double x, double y) {
        return platform::IntPoint{Trunc(ox + scale * x + 0.5), Trunc(oy - scale * y + 0.5)};
    };
    const auto line = [&](double x1, double y1, double x2, double y2) {
        const platform::IntPoint a = point(x1, y1), b = point(x2, y2);
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
    };

    if (iTowerStructure == 1) {
        std::size_t start = 0;
        // As the writer reads the ends: one that does not move past the last marks no polyline.
        for (int end : vTowerPolylineEnds) {
            // Each end is the index after a polyline's last point. Ends of 4, 4 and 7 give points
            // 0 to 3, nothing, and points 4 to 6. Testing for zero or less comes first because a
            // negative end would turn into a huge unsigned number.
            if (end <= 0 || static_cast<std::size_t>(end) <= start || start >= vTowerOutline.size())
                continue;
            const std::size_t stop = std::min(static_cast<std::size_t>(end), vTowerOutline.size());
            std::vector<platform::IntPoint> points;
            for (std::size_t i = start; i < stop; ++i)
                points.push_back(point(vTowerOutline[i].dX, vTowerOutline[i].dY));
            if (points.size() >= 2)
                dc.Polyline(points);
            // Moves on even when the piece was too short to draw, so the next polyline starts at
            // its own first point.
            start = stop;
        }
        return;
    }
    if (iTowerStructure < 2 || iTowerStructure > 5)
        return;

    // Generic outlines built from the conductor extents.
    const double centre = (e.allX.min + e.allX.max) / 2.0;
    const double topY = e.top;
    // Phases stacked at a single x have no span; a tenth of the height then stands in, so that a
    // bridge still has some width.
    const double span = std::max(e.phaseX.Span(), 0.1 * topY);
    // Ground wires above the phases sit on peaks that rise from the body at `waist`.
    const auto peaks = [&](double waist, double halfWidth) {
        // Each wire is joined to the side of the body it lies on; one exactly at the centre goes
        // to the right. Wires at or below the waist get no peak.
        for (const TowerConductor& c : vTowerConductors)
            if (IsNeutralOrGround(c.iKind) && c.dY > waist)
                line(centre + (c.dX < centre ? -halfWidth : halfWidth), waist, c.dX, c.dY);
    };
    // Insulator strings hang the phases from the arm at height `arm`.
    const auto strings = [&](double arm) {
        for (const TowerConductor& c : vTowerConductors)
            if (TowerKindInBundles(c.iKind) && arm > c.dY)
                line(c.dX, arm, c.dX, c.dY);
    };

    switch (iTowerStructure) {
        case 2: {
            // Tapered pole with davit arms to the conductors beside it.
            const double base = std::max(0.02 * topY, 0.5), tip = base / 2.0;
            const std::vector<platform::IntPoint> pole = {
                point(centre - base, 0.0), point(centre - tip, topY), point(centre + tip, topY),
                point(centre + base, 0.0)};
            dc.Polyline(pole);
            // A conductor within the tip's half width of the axis sits on the pole and needs no
            // arm.
            for (const TowerConductor& c : vTowerConductors)
                if (std::fabs(c.dX - centre) > tip)
                    line(centre + (c.dX < centre ? -tip : tip), c.dY, c.dX, c.dY);
            break;
        }
        case 3:
        case 5: {
            // Lattice with its bridge above the phases: legs that meet at a waist (3) or a portal
            // frame that the middle phase hangs in (5).
            const double arm = e.phaseY.max + 0.06 * topY;
            // With a span of 40 ft the bridge reaches 22 ft to each side. The legs go from 8 ft at
            // the ground to 3.2 ft at the arm for structure 3, and from 12 ft to 10 ft for
            // structure 5.
            const double armEnd = 0.5 * span + 0.05 * span;
            const double legTop = iTowerStructure == 3 ? 0.08 * span : 0.25 * span;
            const double legBase = iTowerStructure == 3 ? 0.2 * span : 0.3 * span;
            line(centre - legBase, 0.0, centre - legTop, arm);
            line(centre + legBase, 0.0, centre + legTop, arm);
            line(centre - armEnd, arm, centre + armEnd, arm);
            const double chord = arm - 0.05 * topY;
            line(centre - armEnd, arm, centre - legTop, chord);
            line(centre + armEnd, arm, centre + legTop, chord);
            line(centre - legTop, chord, centre + legTop, chord);
            strings(arm);
            peaks(arm, legTop);
            break;
        }
        case 4: {
            // Double-circuit tower: a tapering body with an arm at each conductor's height.
            const double base = 0.12 * topY, tip = 0.03 * topY;
            // The half width of the body at height y, falling evenly from base to tip. With a top
            // of 100 ft it is 12 ft at the ground and 7.5 ft at 50 ft. The clamp holds it at tip
            // for arms that lie above the top.
            const auto halfWidth = [&](double y) {
                return base + (tip - base) * std::clamp(y / topY, 0.0, 1.0);
            };
            line(centre - base, 0.0, centre - tip, topY);
            line(centre + base, 0.0, centre + tip, topY);
            line(centre - tip, topY, centre + tip, topY);
            for (const TowerConductor& c : vTowerConductors) {
                // A ground wire at or above the highest phase is joined to a top corner of the
                // body instead of hanging from an arm.
                if (IsNeutralOrGround(c.iKind) && c.dY >= e.phaseY.max) {
                    line(centre + (c.dX < centre ? -tip : tip), topY, c.dX, c.dY);
                    continue;
                }
                const double arm = c.dY + 0.04 * topY;
                const double side = c.dX < centre ? -halfWidth(arm) : halfWidth(arm);
                // Inside the body no arm is needed, but the string below is still drawn.
                if (std::fabs(c.dX - centre) > std::fabs(side))
                    line(centre + side, arm, c.dX, arm);
                line(c.dX, arm, c.dX, c.dY);
            }
            break;
        }
        default:
            break;
    }
}

void CLbe::DrawTowerConductor(platform::Dc& dc, const TowerConductor& c, double scale, double ox, double oy,
                              double t, bool annotated) {
    const double x = ox + scale * c.dX + 0.5, y = oy - scale * c.dY + 0.5;
    {
        render::ScopedPen pen(dc, render::SolidPen(kConductorColour));
        if (c.iSubConductors > 1) {
            render::ScopedBrush brush(dc, render::HollowBrush());
            const double radius = std::max(2.0, 1.5 * t);
            // Spacing is in inches, and dividing by 24 gives half of it in feet: 18 inches make
            // 0.75 ft, or 3 pixels at 4 pixels per foot.
            DrawBundleSymbol(dc, x, y, c.dSpacing / 24.0 * scale, radius, c.iSubConductors, "");
        } else {
            render::ScopedBrush brush(dc, render::SolidBrush(kConductorColour));
            const int r = Trunc(2.0 * t);
            const int ix = Trunc(x), iy = Trunc(y);
            // The extra 1 puts the centre pixel in the middle: with r = 2 the rectangle runs from
            // ix - 2 to ix + 3, five pixels wide.
            dc.Ellipse({ix - r, iy - r, ix + r + 1, iy + r + 1});
        }
    }
    if (!annotated)
        return;
    const std::string label = common::CFormat("%s%d", TowerKindShortName(c.iKind), c.iCircuit);
    const platform::IntSize size = dc.GetTextExtent(label);
    // A bundle needs room for half its spacing as well, so that the label clears the symbol.
    const int gap = Trunc(5.0 * t) + (c.iSubConductors > 1 ? Trunc(c.dSpacing / 24.0 * scale) : 0);
    // Labels go on the outer side, as seen from x = 0, which keeps them away from the tower's
    // body.
    const int tx = c.dX < 0.0 ? Trunc(x) - gap - size.cx : Trunc(x) + gap;
    dc.SetTextColor(kLabelGreen);
    dc.TextOut(tx, Trunc(y) - size.cy / 2, label);
}
