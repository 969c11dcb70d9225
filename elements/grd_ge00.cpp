/*
 * Implements a point element that ties a named bus to the grounding system. Its geometry, in
 * metres and radians, mirrors vParameters, in feet and scaled radians; code that changes one side
 * has to call the matching conversion. Placing and dragging move the point first and then adopt
 * the group of the nearest grounding element, while the data check repeats that search without
 * storing the result. The 3-D drawing picks one number out of the element's name, leaves it in
 * dInterfaceValue for GetInterfaceValue and shows it as a bar. Transfer and record methods add the
 * bus name to the shared data.
 */
#include "elements/grd_ge00.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>

#include "common/appglobals.h"
#include "common/elementdefaults.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/pathnames.h"
#include "common/programsettings.h"
#include "common/tokenizer.h"
#include "elements/elementeditstate.h"
#include "elements/elementhost.h"
#include "elements/elementtransforms.h"
#include "elements/feetparameters.h"
#include "elements/picktolerance.h"
#include "elements/xferblock.h"
#include "render/dcobjects.h"
#include "render/elementsymbols.h"
#include "render/gldrawcontext.h"
#include "render/glmaterials.h"
#include "render/glrenderer.h"
#include "render/viewtransform.h"

namespace {

using P = GRD_GE00::Param;

constexpr platform::Color kSymbolFill = platform::Rgb(200, 255, 0);
constexpr platform::Color kKyrBusText = platform::Rgb(0, 0, 255);
constexpr platform::Color kBusText = platform::Rgb(200, 0, 0);
constexpr platform::Color kXBar = platform::Rgb(64, 192, 64);
constexpr platform::Color kYBar = platform::Rgb(64, 64, 192);
constexpr platform::Color kOtherBar = platform::Rgb(192, 64, 64);
constexpr platform::Color kWhite = platform::Rgb(255, 255, 255);
/// Extent of the node around its point, metres.
constexpr double kExtent = 0.1;
constexpr int kMaxValues = 16;

/// 1 for value indices 4 to 6, 2 for 7 to 9, else 0.
int BarStyle(int valueIndex) {
    if (valueIndex >= 4 && valueIndex <= 6)
        return 1;
    if (valueIndex >= 7 && valueIndex <= 9)
        return 2;
    return 0;
}

}  // namespace

std::optional<NodeValueBar> ComputeNodeValueBar(const std::string& name, const std::string& busName,
                                                int valueIndex, double barScale, double z) {
    const std::size_t open = name.find('(');
    if (open == std::string::npos || valueIndex < 0)
        return std::nullopt;
    std::string fields[kMaxValues];
    // Everything after the bracket is split, so the last field keeps the closing one. In "A (4,
    // -2)" index 1 still gives -2, because atof passes over a leading blank and stops at the
    // bracket.
    const int count = SplitCommaFields(name.substr(open + 1), fields, kMaxValues);
    if (count <= valueIndex)
        return std::nullopt;
    NodeValueBar bar;
    bar.value = std::atof(fields[valueIndex].c_str());
    const int style = BarStyle(valueIndex);
    // X is tested before Y, so a bus name holding both capitals, anywhere in it, is treated as an
    // X bus.
    if (busName.find('X') != std::string::npos) {
        if (style == 1)
            return std::nullopt;
        bar.colour = kXBar;
    } else if (busName.find('Y') != std::string::npos) {
        if (style == 1)
            return std::nullopt;
        bar.colour = kYBar;
    } else {
        if (style == 2)
            return std::nullopt;
        bar.colour = kOtherBar;
    }
    // The factor is 1 at a barScale of 0.5 and about 2.72 at 0.6. It is never negative, so the
    // sign of the value decides whether the bar stands or hangs.
    const double h = std::exp((barScale - 0.5) * 10.0) * bar.value;
    bar.hanging = !(h > 0);
    // With h = -3 at z = -0.5 the bar runs from -3.5 up to -0.5, so `bottom` does not exceed `top`
    // for either sign. A value of zero counts as hanging and gives a bar without height.
    bar.bottom = bar.hanging ? z - std::fabs(h) : z;
    bar.top = bar.hanging ? z : z + h;
    bar.label = bar.value < 0 ? "-" + FormatNumberFine(std::fabs(bar.value)) : FormatNumberFine(bar.value);
    return bar;
}

GRD_GE00::GRD_GE00(ElementHost* host)
    : ElementClass(host, {.placedHandle = 0, .roundsEveryPoint = true, .levelDepth = true}) {
    SetDefaults();
}

void GRD_GE00::CopyTo(Electrode& target) {
    Electrode::CopyTo(target);
    if (auto* node = dynamic_cast<GRD_GE00*>(&target))
        node->sBusName = sBusName;
}

std::string GRD_GE00::ClassValueFault() {
    return GeographicFault(dLatitude, dLongitude);
}

void GRD_GE00::ParametersToGeometry() {
    const auto& p = vParameters;
    // Takes x, y and z from kX onwards, which relies on the order of Param. The angles are stored
    // enlarged: a parameter of 5000 is 0.5 radians.
    ptNode = PointFromFeet(p, P::kX);
    dLatitude = p[P::kLatitude] / kAngleScale;
    dLongitude = p[P::kLongitude] / kAngleScale;
}

void GRD_GE00::GeometryToParameters() {
    auto& p = vParameters;
    PointToFeet(ptNode, p, P::kX);
    p[P::kLatitude] = dLatitude * kAngleScale;
    p[P::kLongitude] = dLongitude * kAngleScale;
}

void GRD_GE00::SetDefaults() {
    ApplyNonConductorDefaults(kType, 1, 2, true);
    sGroup = g_DefaultNodeName;
    sBusName = kDefaultBusName;
    // The third parameter is a height, not a depth, hence the minus sign. The geometry has to be
    // derived afterwards, or ptNode would keep its former position.
    SetParameters({0, 0, -g_DefaultBurialDepth, 0, 0});
    ParametersToGeometry();
}

void GRD_GE00::PlaceAt(double x, double y, double z, int viewMode) {
    HandlePointsElement::PlaceAt(x, y, z, viewMode);
    AttachToNearestGroup();
}

int GRD_GE00::DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
                     int keyFlags) {
    HandlePointsElement::DragTo(edit, state, x, y, z, keyFlags);
    // The group is looked up after the base has moved the point. The answer is also 0 when x and y
    // are still those of the last search, as after a purely vertical drag.
    return AttachToNearestGroup();
}

int GRD_GE00::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    edit.iHitPart = 0;
    platform::IntPoint p;
    view.ProjectToPoint(ptNode, p);
    const double s = g_SymbolScale;
    const double half = std::max(static_cast<double>(kPickTolerancePixels), 8.0 * s);
    if (std::abs(p.x - screenX) < half && std::abs(p.y - screenY) < half)
        return 1;
    // The text block is a box reaching w to either side of p.x + w and h above and below p.y + 1.5
    // h. At symbol scale 1 with a longer name of eight letters, w is 40 and h is 16, so it covers
    // 0 to 80 pixels right of the node and 8 to 40 below it.
    const double n = static_cast<double>(std::max(sBusName.size(), sGroup.size()));
    const double w = std::max(4.0, 5.0 * s) * n;
    const double h = std::max(14.0, 16.0 * s);
    if (std::fabs(p.x + w - screenX) > w)
        return 0;
    return std::fabs(p.y + 1.5 * h - screenY) <= h;
}

void GRD_GE00::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    platform::IntPoint p;
    view.ProjectToPoint(ptNode, p);
    if (!enlarge) {
        rect = {p.x - 6, p.y - 6, p.x + 6, p.y + 6};
        return;
    }
    const int textWidth = 10 * static_cast<int>(sBusName.size());
    rect = {p.x - 11, p.y - 11, p.x + 6 + textWidth, p.y + 36};
}

void GRD_GE00::GetExtent(Point3D& minimum, Point3D& maximum) const {
    // A point has no size of its own, so a cube with sides of 0.2 m stands in for it and the
    // extent does not collapse to nothing.
    minimum = ptNode - Point3D(kExtent, kExtent, kExtent);
    maximum = ptNode + Point3D(kExtent, kExtent, kExtent);
}

double GRD_GE00::GetInterfaceValue() {
    return dInterfaceValue;
}

void GRD_GE00::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    const platform::Color pen = iSelected ? platform::Rgb(255, 0, 0) : platform::Rgb(0, 0, 0);
    render::ScopedPen scopedPen(dc, {platform::PenStyle::Solid, view.iPenWidth, pen});
    render::ScopedBrush scopedBrush(dc, render::SolidBrush(kSymbolFill));
    const platform::Color old =
        dc.SetTextColor(sBusName.find("KYR") != std::string::npos ? kKyrBusText : kBusText);
    double x = 0;
    double y = 0;
    view.Project(ptNode, x, y);
    DrawNodeSymbol(dc, view, x, y, sBusName.c_str(), sGroup.c_str());
    // The caller's device context gets its former text colour back; the pen and brush are left to
    // their scoped objects.
    dc.SetTextColor(old);
}

void GRD_GE00::Draw3D(GlDrawContext& context) {
    // Reset first, so that a node without a bar reports 0 and not the value of an earlier drawing.
    // The new value is stored before the renderer is tested, so a call without a renderer updates
    // it too.
    dInterfaceValue = 0;
    const std::optional<NodeValueBar> bar =
        ComputeNodeValueBar(sName, sBusName, context.iDataIndex, context.dPlotScale, ptNode.z);
    if (bar)
        dInterfaceValue = bar->value;
    if (!bar || !context.pRenderer)
        return;
    GlRenderer& gl = *context.pRenderer;
    const double r = context.dMinRadius;
    gl.Materials().SetMaterial(ColorRefArg(bar->colour));
    gl.DrawCappedCylinder({ptNode.x, ptNode.y, bar->bottom}, {ptNode.x, ptNode.y, bar->top}, 5 * r);
    // The label faces the viewer: the frame turns about the bar by 180 degrees less the view's spin.
    const double turn = 180.0 - context.dSpinAngle;
    const double t = turn * std::numbers::pi / 180.0;
    const double labelZ = bar->hanging ? bar->bottom - 10 * r : bar->top + 5 * r;
    // The label stands 10 r from the bar's axis, twice the bar's radius. At spin 0 the turn is 180
    // degrees and the label lies on the -x side; at spin 90 it lies on the +y side.
    const Point3D at(ptNode.x + 10 * r * std::cos(t), ptNode.y + 10 * r * std::sin(t), labelZ);
    gl.DrawAlignedText3D(at, gl.dTextTiltX, turn + gl.dTextTurnZ, 10 * r, kWhite, bar->label, -1);
}

int GRD_GE00::XferToMem(XferBlock& block) {
    return Electrode::XferToMem(block) && block.WriteString(sBusName);
}

int GRD_GE00::XferFromMem(XferBlock& block) {
    // Read into a local first, so that a failed read leaves sBusName as it was. The shared data
    // comes before the name, in the order XferToMem writes them.
    std::string bus;
    if (!Electrode::XferFromMem(block))
        return 0;
    if (!block.ReadString(bus))
        return 0;
    sBusName = std::move(bus);
    return 1;
}

int GRD_GE00::XferSize() {
    // Has to stay in step with XferToMem: the name counts for its characters and one more byte.
    return Electrode::XferSize() + static_cast<int>(sBusName.size()) + 1;
}

std::optional<std::string> GRD_GE00::NearestGroup() {
    if (!pDocument)
        return std::nullopt;
    std::optional<std::string> group;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < pDocument->GetElementCount(); ++i) {
        Electrode* other = pDocument->GetElementAt(i);
        // The node itself is passed over, as are elements outside the ground model and those on
        // inactive layers.
        if (!other || other == this || !other->bGroundingModel || !other->GetLayerActiveFlag())
            continue;
        Point3D nearest;
        const double d = other->DistanceToPoint(ptNode, nearest, 0);
        // Strictly less, so of two elements at the same distance the earlier one in the document
        // wins.
        if (d < best) {
            best = d;
            group = other->sGroup;
        }
    }
    return group;
}

int GRD_GE00::AttachToNearestGroup() {
    if (ptNode.x == m_lastSearchX && ptNode.y == m_lastSearchY)
        return 0;
    const std::optional<std::string> group = NearestGroup();
    // When nothing is found the group is emptied, not kept. The position is remembered either way,
    // so the next call at the same x, y does not search again.
    sGroup = group.value_or(std::string());
    m_lastSearchX = ptNode.x;
    m_lastSearchY = ptNode.y;
    return group ? 1 : 0;
}

void GRD_GE00::NextBusName() {
    IncrementTrailingNumber(sBusName);
}

int GRD_GE00::Check(int& remove) {
    remove = 0;
    // Calls NearestGroup directly because other elements may have changed while this node stood
    // still, a case AttachToNearestGroup would skip. Finding nothing compares as an empty group,
    // so a node whose group is empty passes.
    const std::string found = NearestGroup().value_or(std::string());
    if (found == sGroup)
        return 1;
    ReportCheckFault("\r\nA grounding interface group would change from " + sGroup + " to " + found + "\r\n");
    return 0;
}

void GRD_GE00::AppendRecordLines(std::string& text) {
    std::string bus = sBusName;
    // The name must stay on its one "BUS_NAME" line, so each line break in it becomes a space.
    std::replace_if(
        bus.begin(), bus.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    text += "BUS_NAME " + bus + "\n";
}

void GRD_GE00::ReadRecordLine(const std::string& keyword, const std::string& value) {
    if (keyword == "BUS_NAME")
        sBusName = value;
}
