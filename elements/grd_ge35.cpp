/*
 * Draws a line across a map of the model's solution and labels the points where it crosses the
 * map's contour levels. ComputeLegend picks the first map frame that has values at both ends,
 * samples it along the line and caches the crossings; DrawLegend writes them as turned text. The
 * cache holds while iLegendValid is set and the model keeps the same solution, so code that moves
 * the corners has to clear that flag, as SetCorners, PointsDragged and Properties do. A selected
 * line shows handles and an arrow head instead of labels.
 */
#include "elements/grd_ge35.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/programsettings.h"
#include "common/wholenumbers.h"
#include "elements/editorviewstate.h"
#include "elements/elementeditstate.h"
#include "elements/elementform.h"
#include "elements/elementhost.h"
#include "elements/elementtransforms.h"
#include "elements/feetparameters.h"
#include "elements/grd_ge14.h"
#include "elements/plotmapframe.h"
#include "elements/propertiesformrunner.h"
#include "elements/solutionresult.h"
#include "elements/twopointline.h"
#include "forms/cxdialog.h"
#include "geometry/contourlevels.h"
#include "render/colorramp.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// 1800 / pi, for a font escapement counted in tenths of a degree.
constexpr double kTenthsOfDegreePerRadian = 572.9577951308232;

/// The frame's map value at a point, +infinity outside it, without a current map or for another
/// kind: the scale reads only maps of the model's solution.
double FrameValueAt(const Electrode& frame, double x, double y) {
    if (const auto* map = dynamic_cast<const PlotMapFrame*>(&frame); map && map->CurrentVoltageGrid())
        return map->GetValueAt(x, y);
    return kInfinity;
}

/// The levels a frame draws: its contour levels, and the extra one of a rectangular frame.
std::vector<double> FrameLevels(const Electrode& frame) {
    const auto* map = dynamic_cast<const PlotMapFrame*>(&frame);
    const auto grid = map != nullptr ? map->CurrentVoltageGrid() : nullptr;
    if (!grid)
        return {};
    const auto levels =
        ComputeContourLevels(grid->vmin, grid->vmax, map->iLevelCount, map->iEqpotScale, map->iDecades);
    if (!levels || !levels->Drawable())
        return {};
    // The extra level goes last whatever its value, so ComputeLegend gives it the last index of
    // the colour ramp and the ramp one more step.
    std::vector<double> values = levels->levels;
    if (dynamic_cast<const GRD_GE14*>(map) != nullptr && map->iExtraContour)
        values.push_back(map->dExtraLevel);
    return values;
}

/// Whether the frame takes the quantity of the map it shows.
bool TakesItsMap(const Electrode& frame) {
    const auto* map = dynamic_cast<const PlotMapFrame*>(&frame);
    const auto grid = map != nullptr ? map->CurrentVoltageGrid() : nullptr;
    return grid && map->TakesQuantity(grid->quantity);
}

}  // namespace

GRD_GE35::GRD_GE35(ElementHost* host) : ElementClass(host, {.placesInPlan = true, .roundsEveryPoint = true}) {
    SetDefaults();
}

void GRD_GE35::SetDefaults() {
    ApplyNonConductorDefaults(kType, 2, 1, true);
    iPageId = 2;
    SetParameters({-100, -100, 100, 100, 1.0, 1});
    ParametersToGeometry();
}

void GRD_GE35::ParametersToGeometry() {
    const auto& p = vParameters;
    ptCorner1 = PlanPointFromFeet(p, Param::kX1);
    ptCorner2 = PlanPointFromFeet(p, Param::kX2);
    dTextHeight = p[Param::kTextHeight] * kMetresPerFoot;
    iDecimals = common::TruncatedWholeNumber(p[Param::kDecimals]);
    iGndLayer = -1;
}

void GRD_GE35::GeometryToParameters() {
    auto& p = vParameters;
    PlanPointToFeet(ptCorner1, p, Param::kX1);
    PlanPointToFeet(ptCorner2, p, Param::kX2);
    p[Param::kTextHeight] = dTextHeight * kFeetPerMetre;
    p[Param::kDecimals] = iDecimals;
    iGndLayer = -1;
}

void GRD_GE35::PointsDragged(const ElementEditState&) {
    ptCorner1.z = ptCorner2.z = 0.0;
    iLegendValid = 0;
}

void GRD_GE35::GetDescription(std::string& text) {
    GeometryToParameters();
    const auto& p = vParameters;
    const auto shown = [&p](std::size_t k) { return LengthToDisplayUnits(1, p[k] * kMetresPerFoot); };
    const char* mark = LengthMark();
    text = common::CFormat("%s.  From (%.1f%s,%.1f%s) To (%.1f%s,%.1f%s).", sName.c_str(), shown(Param::kX1),
                           mark, shown(Param::kY1), mark, shown(Param::kX2), mark, shown(Param::kY2), mark);
}

// The parameters are written at once so that a later ParametersToGeometry cannot bring back the
// old corners.
void GRD_GE35::SetCorners(const Point3D& first, const Point3D& second) {
    ptCorner1 = Point3D(first.x, first.y, 0.0);
    ptCorner2 = Point3D(second.x, second.y, 0.0);
    GeometryToParameters();
    iLegendValid = 0;  // the labels belong to the old line
}

int GRD_GE35::IsVisible(const EditorViewState& state, int, int) {
    return state.iCurrentPage == 2 ? 1 : 0;
}

int GRD_GE35::IsEditable(const EditorViewState& state, int viewMode, int ignored) {
    return IsVisible(state, viewMode, ignored);
}

int GRD_GE35::Check(int& remove) {
    const double dx = ptCorner2.x - ptCorner1.x, dy = ptCorner2.y - ptCorner1.y;
    // The limit is a squared length, so lines up to about 0.032 m (the root of 0.001) are marked
    // for removal.
    remove = dx * dx + dy * dy <= 0.001;
    return 1;
}

double GRD_GE35::GetPlotValueAt(double x, double y) const {
    return m_frame != nullptr ? FrameValueAt(*m_frame, x, y) : kInfinity;
}

// Returns 1 with the labels ready, and 0 when there is no suitable frame, no level or a gap in the
// values along the line. A 0 leaves iLegendValid clear, so the next call searches again. A line
// that crosses no level still returns 1, with an empty list.
int GRD_GE35::ComputeLegend() {
    // The labels are the values of one solution's map: once the model holds another solution they
    // would read as its values.
    if (iLegendValid && IsOfCurrentSolution(pDocument, m_labelsRevision))
        return 1;
    iLegendValid = 0;
    m_labels.clear();
    m_frame = nullptr;
    const int count = pDocument != nullptr ? pDocument->GetElementCount() : 0;
    for (int k = 0; k < count && m_frame == nullptr; ++k) {
        Electrode* element = pDocument->GetElementAt(k);
        if (element == nullptr || !TakesItsMap(*element))
            continue;
        // Both ends must have a value in the same frame; the first element that qualifies wins,
        // even if a later one fits too.
        if (std::isfinite(FrameValueAt(*element, ptCorner1.x, ptCorner1.y)) &&
            std::isfinite(FrameValueAt(*element, ptCorner2.x, ptCorner2.y)))
            m_frame = element;
    }
    if (m_frame == nullptr)
        return 0;
    const std::vector<double> levels = FrameLevels(*m_frame);
    if (levels.empty())
        return 0;
    // The reference cast and the grid access rely on TakesItsMap, which accepts an element only if
    // it is a PlotMapFrame with a current grid.
    m_labelsRevision = dynamic_cast<const PlotMapFrame&>(*m_frame).CurrentVoltageGrid()->solutionRevision;
    const int n = static_cast<int>(levels.size());
    const Point3D step = (ptCorner2 - ptCorner1) * (1.0 / (kSamples - 1));
    for (int i = 0; i < n; ++i) {
        const double g = levels[static_cast<std::size_t>(i)];
        double f = GetPlotValueAt(ptCorner1.x, ptCorner1.y);
        for (int k = 1; k < kSamples && std::isfinite(f); ++k) {
            const Point3D p = ptCorner1 + step * k;
            const double e = GetPlotValueAt(p.x, p.y);
            // One sample without a value drops all labels, those of earlier levels included,
            // rather than leaving a partial scale.
            if (!std::isfinite(e)) {
                m_labels.clear();
                return 0;
            }
            // A level counts at the end of a step but not at its start, so one met exactly at a
            // sample is labelled once: with g = 100, the step from 90 to 100 counts and the one
            // from 100 to 110 does not. Equal values match neither test, which keeps e - f from
            // being zero. The crossing is placed linearly: f = 90, e = 110 and g = 95 put it a
            // quarter of the way along the step.
            if ((f < g && g <= e) || (f > g && g >= e))
                m_labels.push_back(
                    {ptCorner1 + step * (k - 1) + step * ((g - f) / (e - f)), g, ColorRamp(i, n)});
            f = e;
        }
        if (!std::isfinite(f)) {
            m_labels.clear();
            return 0;
        }
    }
    iLegendValid = 1;
    return 1;
}

void GRD_GE35::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    view.Project(ptCorner1, x1, y1);
    view.Project(ptCorner2, x2, y2);
    const platform::Color colour = GetSelected() ? platform::Rgb(255, 0, 0) : platform::Rgb(255, 255, 255);
    const platform::Pen previousPen = dc.SelectPen({platform::PenStyle::Solid, 0, colour});
    DrawClippedLine(dc, view, x1, y1, x2, y2);
    // An unselected line leaves here with the earlier pen already restored, so the labels are
    // drawn without the line's pen.
    if (!GetSelected()) {
        dc.SelectPen(previousPen);
        DrawLegend(dc, view);
        return;
    }
    const platform::Brush previousBrush =
        dc.SelectBrush({platform::BrushStyle::Solid, platform::Rgb(128, 128, 128)});
    DrawHandleLarge(dc, view, render::Trunc(x1), render::Trunc(y1));
    DrawHandleLarge(dc, view, render::Trunc(x2), render::Trunc(y2));
    // The arrow head at end 2, as wide as it is long.
    const double size = 10 * view.dPixelFactor;
    if (std::hypot(x2 - x1, y2 - y1) > size)
        dc.Polygon(ArrowHead(x1, y1, x2, y2, size));
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
}

void GRD_GE35::DrawLegend(platform::Dc& dc, const ViewTransform& view) {
    if (!ComputeLegend() || m_labels.empty())
        return;
    // The text runs at right angles to the line, its angle being the line's less 90 degrees: a
    // line along +y gives 0 and level text, one along +x gives -90 degrees, an escapement of about
    // -900.
    const double theta = std::atan2(-(ptCorner2.x - ptCorner1.x), ptCorner2.y - ptCorner1.y);
    const int h = render::Trunc(dTextHeight * view.dScale);
    // Labels too small to read are left out: a text height of 0.3048 m at a scale of 10 gives 3
    // and no labels, at 20 it gives 6 and they appear.
    if (h < 5)
        return;
    platform::Font font;
    font.face.clear();
    font.height = h;
    font.weight = 700;
    font.escapement = render::Trunc(theta * kTenthsOfDegreePerRadian);
    font.family = platform::FontFamily::Swiss;
    const platform::Font previousFont = dc.SelectFont(font);
    dc.SetBkMode(platform::BackgroundMode::Opaque);
    dc.SetBkColor(view.iOutputFlag ? platform::Rgb(255, 255, 255) : platform::Rgb(255, 235, 225));
    // Builds the format for the values, so one decimal gives "%.1f V"; the clamp keeps a negative
    // or huge count out of it.
    const std::string format = common::CFormat("%%.%df V", std::clamp(iDecimals, 0, 12));
    const double c = std::cos(theta), s = std::sin(theta);
    for (const Label& label : m_labels) {
        dc.SetTextColor(label.colour);
        const std::string text = common::CFormat(format.c_str(), label.value);
        const platform::IntSize extent = dc.GetTextExtent(text);
        double px = 0, py = 0;
        view.Project(label.point, px, py);
        // Centres the turned text on the crossing.
        dc.TextOut(render::Trunc(px - 0.5 * extent.cx * c - 0.5 * extent.cy * s),
                   render::Trunc(py + 0.5 * extent.cx * s - 0.5 * extent.cy * c), text);
    }
    dc.SelectFont(previousFont);
}

namespace {

using elementform::ShownUnit;
using P = GRD_GE35::Param;
// The first row spans five boxes from 0, which relies on the corner coordinates and the text
// height being consecutive parameters.
const elementform::ParameterField kFields[] = {
    {0, P::kX1, ShownUnit::Length, "%.3f", 5},
    {5, P::kDecimals, ShownUnit::Count, "%.0f"},
};

}  // namespace

std::span<const elementform::ParameterField> GRD_GE35::FormFields() {
    return kFields;
}

int GRD_GE35::Properties() {
    using namespace elementform;
    PropertiesForm form{.file = "GRD_EquiScale.DFE", .fields = kFields};
    // The corners may have moved since the parameters were last written, so these are refreshed
    // before the form shows them.
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [](CxDialog& f) {
        for (int k = 0; k < 5; ++k)
            SetTextBox(f, k, LengthUnitWord());
    };
    form.apply = [this](CxDialog&) {
        ParametersToGeometry();
        iLegendValid = 0;  // new ends or text
        return true;
    };
    return RunPropertiesForm(*this, form);
}
