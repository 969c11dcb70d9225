/*
 * Paints one view of the ground model back to front on a device context, so that later steps lie
 * on top of earlier ones. DrawGroundSystem is the entry that runs the whole sequence: background
 * bands, title frame, pictures, grid, elements, strikes, then axes and legends. It first refreshes
 * the sines and cosines in the view, which the perspective background reads, so a caller of
 * DrawBackground alone must have set them. The steps share the context's selected pen and brush,
 * and DrawBackground and DrawGrid leave a plain solid pen behind for what follows. With the view's
 * output flag set, the grid and the axes are left out and the background shrinks to boundary
 * lines.
 */
#include "editor/groundsystemdrawing.h"

#include <algorithm>
#include <cmath>

#include "common/cformat.h"
#include "common/numberformat.h"
#include "common/programname.h"
#include "common/programsettings.h"
#include "editor/strikedrawing.h"
#include "elements/editorviewstate.h"
#include "elements/electrode.h"
#include "elements/grd_path.h"
#include "geometry/point3d.h"
#include "ground/lsaresults.h"
#include "ground/m139data.h"
#include "platform/api/dc.h"
#include "render/labelplacement.h"
#include "render/viewtransform.h"
#include "solver/conductorcurrentreport.h"
#include "solver/elementtype.h"
#include "solver/m139slvr.h"
#include "solver/soillayer.h"

namespace editor {
namespace {

using platform::IntRect;

// Limits the row while it is still a double, because converting a value beyond the range of int is
// undefined. With a rectangle from 0 to 600, a row of 1e12 gives 600 and one of -50 gives 0. The
// rectangle's top must not lie below its bottom.
int Clamp(double row, const IntRect& rect) {
    return static_cast<int>(std::clamp(row, static_cast<double>(rect.top), static_cast<double>(rect.bottom)));
}

/// One band of the background. On paper (the printer's projection) the paper stays white and a
/// band that starts below the top shows only as the line where it starts: the ground line and
/// the soil boundaries of the side views, the horizon of the perspective.
void Band(platform::Dc& dc, const ViewTransform& view, int top, int bottom, platform::Color color) {
    const IntRect& rect = view.rcClient;
    if (bottom <= top)
        return;
    // The colour plays no part on paper. The line pen stays selected afterwards, which does no
    // harm to the next band, as that one draws a line too or nothing.
    if (view.iOutputFlag) {
        if (top <= rect.top)
            return;
        dc.SelectPen({platform::PenStyle::Solid, view.iPenWidth, colors::kPaperLine});
        dc.MoveTo(rect.left, top);
        dc.LineTo(rect.right, top);
        return;
    }
    dc.SelectBrush({platform::BrushStyle::Solid, color});
    // A rectangle leaves out its right and bottom edge: one more on each side fills the band.
    dc.Rectangle({rect.left, top, rect.right + 1, bottom + 1});
}

/// Draws `draw` with the projection's centre lowered by the element's ground level.
template <typename Draw>
void AtGroundLevel(const ViewTransform& view, const Electrode& element, Draw draw) {
    // A level of exactly zero is the plain case and saves copying the view.
    if (element.dGroundLevel == 0.0) {
        draw(view);
        return;
    }
    // The shift goes into a copy, so the next element starts again from the unshifted view. By the
    // row formula of DrawBackground, a level of 2 at a scale of 10 moves an element 20 rows up in
    // a side view.
    ViewTransform lowered = view;
    lowered.dCentreZ -= element.dGroundLevel;
    draw(lowered);
}

}  // namespace

// Slot 0 is the program line, 1 the date, 2 the number, 3 the title and 4 to 6 the three notes.
// Without a model only slot 0 is filled and the others stay empty.
std::array<std::string, 7> TitleTexts(const M139Data* model) {
    std::array<std::string, 7> texts;
    texts[0] = std::string("ZIV / ") + GetProgramName();
    if (model == nullptr)
        return texts;
    texts[1] = model->sDrawingDate;
    texts[2] = model->sDrawingNumber;
    texts[3] = model->sFrameTitle;
    for (std::size_t i = 0; i < 3; ++i)
        texts[4 + i] = model->sFrameNotes[i];
    return texts;
}

// Fills the client rectangle from top to bottom in bands that share their boundary row, so that
// rounding leaves no gap between them. A null `soil`, or one with fewer than two layers, gives
// uniform ground.
void DrawBackground(platform::Dc& dc, const ViewTransform& view, const std::vector<SoilLayer>* soil) {
    const IntRect& rect = view.rcClient;
    // The bands are filled rectangles; a visible pen would outline each of them.
    dc.SelectPen({platform::PenStyle::Null, 0, 0});
    switch (view.iProjection) {
        case 2:
        case 3: {
            // Row of depth zero; adding 0.5 before the cut to int rounds a positive row to the
            // nearest.
            const int ground = Clamp(view.dOriginY + view.dScale * view.dCentreZ + 0.5, rect);
            Band(dc, view, rect.top, ground + 1, colors::kSky);
            if (soil == nullptr || soil->size() < 2) {
                Band(dc, view, ground, rect.bottom, colors::kGround);
                break;
            }
            // A boundary only where the resistivity changes; bands alternate from the ground colour.
            int top = ground;
            // Example at origin row 200, scale 10 and centre 0, with layers 1, 2 and 5 thick of
            // resistivity 100, 100 and 300: the first boundary is skipped, the second lies at
            // depth 3, row 230. Rows 200 to 230 get the ground colour and the rest the even
            // colour.
            bool even = false;
            double depth = 0.0;
            for (std::size_t i = 0; i + 1 < soil->size(); ++i) {
                // The thickness counts even when the boundary is skipped below, or the deeper
                // boundaries would come out too high. The last layer's thickness is not used: its
                // band runs to the bottom edge.
                depth += (*soil)[i].dThickness;
                if ((*soil)[i].dResistivity == (*soil)[i + 1].dResistivity)
                    continue;
                const int row = Clamp(view.dOriginY + (depth + view.dCentreZ) * view.dScale + 0.5, rect);
                Band(dc, view, top, row + 1, even ? colors::kSoilEven : colors::kGround);
                top = row;
                even = !even;
            }
            Band(dc, view, top, rect.bottom, even ? colors::kSoilEven : colors::kGround);
            break;
        }
        case 4: {
            // Only an exact zero has to be caught before the division. A cosine that is merely
            // tiny gives a huge row, which Clamp pins to an edge of the rectangle.
            if (view.dCosElevation == 0.0) {
                Band(dc, view, rect.top, rect.bottom, colors::kGround);
                break;
            }
            const int horizon = Clamp(
                view.dOriginY - view.dSinElevation * view.dScale * view.dEyeDistance / view.dCosElevation,
                rect);
            // Looking up from below turns sky and ground over.
            const bool fromBelow = view.dCosElevation < 0.0;
            Band(dc, view, rect.top, horizon + 1, fromBelow ? colors::kGround : colors::kSky);
            Band(dc, view, horizon, rect.bottom, fromBelow ? colors::kSky : colors::kGround);
            break;
        }
        default:
            Band(dc, view, rect.top, rect.bottom, colors::kGround);
            break;
    }
    // The null brush makes closed shapes drawn next come out as outlines instead of covering the
    // background.
    dc.SelectBrush({platform::BrushStyle::Null, 0});
    dc.SelectPen({platform::PenStyle::Solid, 0, 0});
}

// The grid lies in the plane z = 0, which the two side views see edge-on as a single line, so they
// get none.
void DrawGrid(platform::Dc& dc, const ViewTransform& view) {
    if (view.iProjection == 2 || view.iProjection == 3 || view.iOutputFlag)
        return;
    const double step = LengthFromDisplayUnits(1, g_GridSpacing);
    // Written as a negated comparison so that a NaN spacing is turned away along with zero and
    // negative ones.
    if (!(step > 0.0))
        return;
    // Beyond a few thousand lines the grid is a white sheet: it is left out then.
    const double count = view.dEyeDistance * 1.5 / step;
    // Also rejects NaN, and the upper limit keeps the conversion to int below within range.
    if (!(count >= 0.0) || count > 4000.0)
        return;
    // Cutting to whole steps makes the outermost lines close the grid. An eye distance of 100 and
    // a step of 20 give a count of 7.5, so n is 7, the extent 140, and 14 solid lines run each
    // way.
    const int n = static_cast<int>(count);
    const double extent = n * step;
    dc.SelectPen({platform::PenStyle::Dot, 0, colors::kGrid});
    DrawClippedLine3D(dc, view, {-extent, 0.0, 0.0}, {extent, 0.0, 0.0});
    DrawClippedLine3D(dc, view, {0.0, -extent, 0.0}, {0.0, extent, 0.0});
    dc.SelectPen({platform::PenStyle::Solid, 0, colors::kGrid});
    for (int i = -n; i <= n; ++i) {
        // The two lines through the origin were drawn dotted above; a solid one here would hide
        // that.
        if (i == 0)
            continue;
        const double at = i * step;
        DrawClippedLine3D(dc, view, {-extent, at, 0.0}, {extent, at, 0.0});
        DrawClippedLine3D(dc, view, {at, -extent, 0.0}, {at, extent, 0.0});
    }
    dc.SelectPen({platform::PenStyle::Solid, 0, 0});
}

// Works in passes over the visible elements, each pass in model order: first the solid parts of
// all, then the lines, then the plot scales. A single pass would let the solid part of a later
// element cover the lines of an earlier one.
void DrawElements(platform::Dc& dc, const ViewTransform& view, M139Data& model,
                  const EditorViewState& state) {
    const int type = view.iProjection;
    std::vector<Electrode*> visible;
    visible.reserve(static_cast<std::size_t>(model.GetElementCount()));
    for (Electrode* element : model.Elements())
        if (element->IsVisible(state, type, 0))
            visible.push_back(element);
    for (Electrode* element : visible)
        AtGroundLevel(view, *element, [&](const ViewTransform& v) { element->Draw2DSolid(dc, v); });
    g_PathNumber = 1;  // the profile lines count from 1 in every drawing
    std::vector<Electrode*> scales;
    for (Electrode* element : visible) {
        // DrawPictures has drawn these beneath the grid; drawing them again here would put them
        // over the grid and the elements' solid parts.
        if (element->iType == ElementType::kPicture)
            continue;
        if (element->iType == ElementType::kPlotScale) {
            scales.push_back(element);
            continue;
        }
        AtGroundLevel(view, *element, [&](const ViewTransform& v) { element->Draw2D(dc, v); });
    }
    // Plot scales last, so that their labels lie on top of the plots.
    for (Electrode* element : scales)
        AtGroundLevel(view, *element, [&](const ViewTransform& v) { element->Draw2D(dc, v); });
}

namespace {

// Kept apart from DrawElements because it has to run before the grid.
void DrawPictures(platform::Dc& dc, const ViewTransform& view, M139Data& model,
                  const EditorViewState& state) {
    for (Electrode* element : model.Elements())
        if (element->iType == ElementType::kPicture && element->IsVisible(state, view.iProjection, 0))
            AtGroundLevel(view, *element, [&](const ViewTransform& v) { element->Draw2D(dc, v); });
}

void DrawLabel(platform::Dc& dc, int x, int y, const std::string& text) {
    dc.TextOut(x, y, text);
}

// Draws with the pen, brush, font and text alignment that DrawAxesAndInfo has selected. At a pixel
// factor of 1, in a client area with right edge 800 and top 0, the corner is at (740, 60) and the
// arms end at (760, 60) and (740, 40); rows grow downwards, so the upward arm subtracts.
void DrawAxisIndicator2D(platform::Dc& dc, const ViewTransform& view, const char* first, const char* second) {
    const double f = view.dPixelFactor;
    const int ox = static_cast<int>(view.rcClient.right - 60 * f);
    const int oy = static_cast<int>(view.rcClient.top + 60 * f);
    const int length = static_cast<int>(20 * f);
    const int radius = static_cast<int>(2 * f);
    dc.MoveTo(ox, oy);
    dc.LineTo(ox + length, oy);
    dc.MoveTo(ox, oy);
    dc.LineTo(ox, oy - length);
    dc.Ellipse({ox - radius, oy - radius, ox + radius + 1, oy + radius + 1});
    const platform::IntSize a = dc.GetTextExtent(first);
    // Text is placed by its top left corner, hence the half extents: this label is centred on its
    // arm's height, the second one across its arm.
    DrawLabel(dc, ox + length + a.cx / 2, oy - a.cy / 2, first);
    const platform::IntSize b = dc.GetTextExtent(second);
    DrawLabel(dc, ox - b.cx / 2, oy - length - b.cy, second);
}

// Projects three axes of 100 units with the real view and redraws them, shrunk or enlarged, near
// the top right corner. The triad therefore turns with the view but does not move with it.
void DrawAxisTriad3D(platform::Dc& dc, const ViewTransform& view) {
    const double f = view.dPixelFactor;
    // A magnification of zero counts as 1, since the vertical part is divided by it.
    const double magnification = g_ZMagnification != 0.0 ? g_ZMagnification : 1.0;
    const auto project = [&](double dx, double dy, double dz) {
        double sx = 0.0;
        double sy = 0.0;
        view.ProjectXYZ(dx, dy, dz / magnification, sx, sy);
        return std::pair{sx, sy};
    };
    const auto [ox, oy] = project(0, 0, 0);
    const std::array<std::array<double, 3>, 3> axes{{{100, 0, 0}, {0, 100, 0}, {0, 0, 100}}};
    double e = 0.0;
    for (const auto& axis : axes) {
        const auto [x, y] = project(axis[0], axis[1], axis[2]);
        // The largest horizontal or vertical reach of the three axes sets one common scale, so
        // their proportions survive.
        e = std::max({e, std::abs(x - ox), std::abs(y - oy)});
    }
    // Nothing can be scaled when all axes fall on one point, and the division below would fail.
    if (e == 0.0)
        return;
    // With a reach of 200 and a pixel factor of 1 the scale is 0.25: the longest axis spans 50
    // pixels along its larger direction, and its label is centred at 60.
    const double k = 50.0 * f / e;
    // Scaled about the projected origin so that the triad keeps its size wherever it points.
    const double cx = view.rcClient.right - 80 * f;
    const double cy = view.rcClient.top + 80 * f;
    static constexpr std::array<const char*, 3> kLabels{"X", "Y", "Z"};
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const auto [x, y] = project(axes[i][0], axes[i][1], axes[i][2]);
        dc.MoveTo(static_cast<int>(cx), static_cast<int>(cy));
        dc.LineTo(static_cast<int>(cx + (x - ox) * k), static_cast<int>(cy + (y - oy) * k));
        const platform::IntSize size = dc.GetTextExtent(kLabels[i]);
        DrawLabel(dc, static_cast<int>(cx + (x - ox) * k * 1.2) - size.cx / 2,
                  static_cast<int>(cy + (y - oy) * k * 1.2) - size.cy / 2, kLabels[i]);
    }
    const int radius = static_cast<int>(2 * f);
    dc.Ellipse({static_cast<int>(cx) - radius, static_cast<int>(cy) - radius,
                static_cast<int>(cx) + radius + 1, static_cast<int>(cy) + radius + 1});
}

}  // namespace

// The font, pen and brush found on entry are put back at the end; text colour, alignment and
// background mode stay as set here.
void DrawAxesAndInfo(platform::Dc& dc, const ViewTransform& view, M139Slvr& solver, const M139Data* model) {
    if (view.iOutputFlag)
        return;
    const int h = static_cast<int>(16 * view.dPixelFactor);
    platform::Font font;
    font.face.clear();
    font.height = h;
    font.weight = 700;
    font.family = platform::FontFamily::Swiss;
    const platform::Font oldFont = dc.SelectFont(font);
    const platform::Pen oldPen = dc.SelectPen({platform::PenStyle::Solid, 0, colors::kAxes});
    const platform::Brush oldBrush = dc.SelectBrush({platform::BrushStyle::Null, 0});
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    dc.SetTextAlign(platform::TextAlign::kLeft | platform::TextAlign::kTop);
    dc.SetTextColor(colors::kAxes);
    switch (view.iProjection) {
        case 1:
            DrawAxisIndicator2D(dc, view, "X", "Y");
            break;
        case 2:
            DrawAxisIndicator2D(dc, view, "X", "Z");
            break;
        case 3:
            DrawAxisIndicator2D(dc, view, "Y", "Z");
            break;
        case 4:
            DrawAxisTriad3D(dc, view);
            break;
        default:
            break;
    }
    dc.SetTextColor(colors::kInfo);
    const int x = view.rcClient.left + 2 * h;
    int y = view.rcClient.top + 2 * h;
    dc.TextOut(x, y,
               common::CFormat("Grid Spacing: %.1f %s", g_GridSpacing, LengthUnitName(1, true).c_str()));
    y += h;
    // Ground model 0 shows as A, 1 as B and so on.
    std::string line = common::CFormat("Model %c", static_cast<char>('A' + solver.GetGroundModel()));
    if (model != nullptr && model->options.iEquivalentMode)
        line += " - Equivalent Mode";
    dc.TextOut(x, y, line);
    dc.SelectFont(oldFont);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

// `view` is changed: its sines and cosines are recomputed from the angles and remain set for the
// caller. The model, the solver and the state may each be null; the steps that need a missing one
// are skipped, and a missing state is replaced by defaults.
void DrawGroundSystem(platform::Dc& dc, ViewTransform& view, const DrawingSources& sources) {
    const EditorViewState defaults;
    const EditorViewState& state = sources.state != nullptr ? *sources.state : defaults;
    view.dSinElevation = std::sin(view.dElevation);
    view.dCosElevation = std::cos(view.dElevation);
    view.dSinAzimuth = std::sin(view.dAzimuth);
    view.dCosAzimuth = std::cos(view.dAzimuth);
    DrawBackground(dc, view, sources.model != nullptr ? &sources.model->vSoilLayers : nullptr);
    if (sources.showTitleBlock) {
        const platform::DeviceCaps caps = dc.GetDeviceCaps();
        // A printer uses its full resolution, any other device three quarters of it times the
        // pixel factor: 96 per inch at a factor of 1 gives 72.
        const double a = caps.isPrinter ? caps.logPixelsX : caps.logPixelsX * 0.75 * view.dPixelFactor;
        const double factor = sources.model != nullptr ? sources.model->dTitleBoxImageScale : 5.0;
        DrawDrawingFrame(dc, view, a, TitleTexts(sources.model), sources.logo, sources.titleImage, factor);
    }
    if (sources.model != nullptr)
        DrawPictures(dc, view, *sources.model, state);
    DrawGrid(dc, view);
    if (sources.model != nullptr)
        DrawElements(dc, view, *sources.model, state);
    // Results computed from another model are not drawn over this one. Step -1 is passed when all
    // crest values are wanted, otherwise the index of the last step.
    if (const auto results = g_LsaResults.Get(); results && sources.model && results->source == sources.model)
        DrawLsaStrikes(dc, view, *results, state.iAllCrestValues ? -1 : results->StepCount() - 1);
    if (sources.solver != nullptr) {
        DrawAxesAndInfo(dc, view, *sources.solver, sources.model);
        DrawDeveloperDiagnostics(dc, view, sources.model, *sources.solver, state);
        DrawConductorCurrentLegend(dc, view);
    }
    if (sources.showTitleBlock)
        dc.SetClipRect(std::nullopt);
}

}  // namespace editor
