/*
 * Handles a rectangular frame in the earth, upright or level, and shows the current or current
 * density through it. The result comes either from UpdateCurrentGrid, which computes at once, or
 * from a job that works on a copied request; both publish to the same shared slot, which the
 * label, the sample pairs and the status text read. The corners are recorded when a computation is
 * started, and moving away from them by more than a tolerance withdraws the result. Each result
 * carries the revision of its solution, so the label can tell when it is out of date.
 */
#include "elements/grd_vframe.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "common/angleunits.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/programsettings.h"
#include "common/statustext.h"
#include "common/wholenumbers.h"
#include "elements/editorviewstate.h"
#include "elements/elementeditstate.h"
#include "elements/elementhost.h"
#include "elements/picktolerance.h"
#include "elements/plotgridslot.h"
#include "elements/pointsets.h"
#include "elements/solutionresult.h"
#include "geometry/segmentgeometry.h"
#include "render/arrows.h"
#include "render/dcobjects.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"
#include "solver/groundsolution.h"

namespace {

constexpr platform::Color kArrowColour = platform::Rgb(0, 0, 255);
constexpr platform::Color kLightGrey = platform::Rgb(192, 192, 192);
constexpr platform::Color kWhite = platform::Rgb(255, 255, 255);
constexpr char kNotComputed[] = "Not computed";

/// The frame's current from its request, on the plot-update worker.
class FrameCurrentJob final : public PlotUpdateJob {
public:
    // The job shares ownership of the slot and holds its own copy of the request, so it never
    // reads the frame's fields while the user may be editing them.
    FrameCurrentJob(std::shared_ptr<common::Published<FrameCurrentResult>> slot, FrameCurrentRequest request)
        : m_slot(std::move(slot)), m_request(std::move(request)) {}

    // Returns true when a current was found. A failed computation is published too, so that the
    // frame can later tell the reason.
    bool Run(const GroundSolution& solution, const std::atomic<int>& stop, PlotUpdateResult& result,
             std::string& failure) override {
        FrameCurrentResult computed = ComputeFrameCurrent(SolvedEarthPotential(solution, &stop), m_request);
        computed.solutionRevision = solution.revision;
        // Tested before anything is counted or published, so a stopped computation leaves no
        // partial figures.
        if (stop.load() != 0)
            return false;  // the frame stays without a current
        const bool done = computed.current.has_value();
        // Densities are left out of the total, since amperes per square metre cannot be added to
        // amperes.
        if (done && !m_request.density) {
            ++result.currents;
            result.totalCurrent += *computed.current;
        }
        if (!done)
            failure = computed.failure;
        // The result is moved away here, so its current and failure text must be read before this
        // line.
        m_slot->Publish(std::make_shared<const FrameCurrentResult>(std::move(computed)));
        return done;
    }

private:
    std::shared_ptr<common::Published<FrameCurrentResult>> m_slot;
    FrameCurrentRequest m_request;
};

using P = GRD_VFrame::Param;
constexpr PlotReportElement::CornerParameters kCorners{P::kX1, P::kY1, P::kZ1, P::kX2, P::kY2, P::kZ2};

int ToPixel(double v) {
    return static_cast<int>(v);
}

}  // namespace

GRD_VFrame::GRD_VFrame(ElementHost* host) : ElementClass(host, {.closed = true}) {
    SetDefaults();
}

void GRD_VFrame::SetDefaults() {
    ApplyReportDefaults(kType, 2);
    SetParameters({-100, -100, 0, 100, 100, -20, 1.0, 16, 2, 0, 0, 0});
    ParametersToGeometry();
}

// An empty string means no fault. The test is stricter than ParametersToGeometry, which would cut
// 16.5 cells to 16, whereas here a fraction is reported.
std::string GRD_VFrame::ClassValueFault() {
    const double cells = vParameters[Param::kCells];
    if (!common::WholeNumber(cells, 0, kMostCells))
        return common::CFormat("has %g cells, not 0 to the %d a frame may have", cells, kMostCells);
    return {};
}

void GRD_VFrame::ParametersToGeometry() {
    const auto& p = vParameters;
    // Must be read before the corners, because it decides which height the second corner takes.
    iHorizontal = common::TruncatedWholeNumber(p[Param::kHorizontal]);
    // A horizontal frame takes the first corner's height for both corners, which keeps it level
    // whatever the second height says.
    CornersFromParameters(kCorners, iHorizontal ? Param::kZ1 : Param::kZ2);
    dLabelScale = p[Param::kLabelScale];
    nCells = common::TruncatedWholeNumber(p[Param::kCells]);
    dSampleSpacing = p[Param::kSampleSpacing] * kMetresPerFoot;
    iShowSamplePairs = common::TruncatedWholeNumber(p[Param::kShowSamplePairs]);
    iCurrentDensity = common::TruncatedWholeNumber(p[Param::kCurrentDensity]);
    // Newly loaded corners become the reference, so the frame does not count as moved from them.
    ptGridCorner1 = ptCorner1;
    ptGridCorner2 = ptCorner2;
    iGndLayer = -1;
}

void GRD_VFrame::GeometryToParameters() {
    auto& p = vParameters;
    CornersToParameters(kCorners);
    p[Param::kLabelScale] = dLabelScale;
    p[Param::kCells] = nCells;
    p[Param::kSampleSpacing] = dSampleSpacing * kFeetPerMetre;
    p[Param::kShowSamplePairs] = iShowSamplePairs;
    p[Param::kHorizontal] = iHorizontal;
    p[Param::kCurrentDensity] = iCurrentDensity;
    iGndLayer = -1;
}

// Gives the corners in order round the frame. For an upright frame the first two are the line at
// the first corner's height and the last two lie beneath or above them: (-100, -100, 0) and (100,
// 100, -20) give (-100, -100, 0), (100, 100, 0), (100, 100, -20) and (-100, -100, -20). Draw2D
// relies on this order to draw just the first side when the frame is seen from above.
std::array<Point3D, 4> GRD_VFrame::Corners() const {
    const Point3D& a = ptCorner1;
    const Point3D& b = ptCorner2;
    if (iHorizontal)
        return {Point3D(a.x, a.y, a.z), Point3D(b.x, a.y, a.z), Point3D(b.x, b.y, a.z),
                Point3D(a.x, b.y, a.z)};
    return {Point3D(a.x, a.y, a.z), Point3D(b.x, b.y, a.z), Point3D(b.x, b.y, b.z), Point3D(a.x, a.y, b.z)};
}

// A horizontal frame lists its handles the other way round than its corners. MoveHandle depends on
// these positions, counted from 1, so the two must change together.
std::vector<Point3D> GRD_VFrame::Handles() const {
    const auto k = Corners();
    if (iHorizontal)
        return {k[0], k[3], k[2], k[1]};  // (x1, y1), (x1, y2), (x2, y2), (x2, y1)
    return {k.begin(), k.end()};
}

void GRD_VFrame::PlaceAt(double x, double y, double z, int viewMode) {
    // A newly placed frame starts upright.
    iHorizontal = 0;
    PlotReportElement::PlaceAt(x, y, z, viewMode);
}

// Each handle takes its coordinates from one or both stored corners, and the handle opposite stays
// put in the frame's plane. Dragging handle 2 of an upright frame sets x and y of the second
// corner but z of the first.
int GRD_VFrame::MoveHandle(ElementEditState&, const EditorViewState&, int handle, const Point3D& to) {
    const auto corner = [this](bool first) -> Point3D& { return first ? ptCorner1 : ptCorner2; };
    if (!iHorizontal) {
        Point3D& plan = corner(handle == 1 || handle == 4);
        plan.x = to.x;
        plan.y = to.y;
        corner(handle == 1 || handle == 2).z = to.z;
    } else {
        corner(handle == 1 || handle == 2).x = to.x;
        corner(handle == 1 || handle == 4).y = to.y;
        // Both heights follow the drag, so the frame stays level.
        ptCorner1.z = ptCorner2.z = to.z;
    }
    return 0;
}

// Adds the shifts of both corners, so moving the whole frame by 0.3 counts as 0.6 against the
// tolerance.
bool GRD_VFrame::MovedSinceComputed() const {
    return ptCorner1.Distance(ptGridCorner1) + ptCorner2.Distance(ptGridCorner2) > dMoveTolerance;
}

void GRD_VFrame::CornersMoved() {
    if (MovedSinceComputed())
        InvalidateCurrent();
}

void GRD_VFrame::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int) {
    const auto [left, top, right, bottom] = ProjectedBox(Corners(), view);
    // Room for the label beside a frame seen edge-on, and for the arrow and the sample pairs.
    double grow = 0.0, growX = 75.0, growY = 12.0;
    if (iHorizontal) {
        // Seen from the side, a level frame needs one sample spacing more above and below: 0.6 m
        // at 50 pixels per metre adds 30 pixels.
        grow = view.iProjection != 1 ? view.dScale * dSampleSpacing : 0.0;
        growX = growY = 50.0;
    }
    rect = {ToPixel(left - growX), ToPixel(top - grow - growY), ToPixel(right + growX),
            ToPixel(bottom + grow + growY)};
}

int GRD_VFrame::IsVisible(const EditorViewState& state, int, int) {
    // The frame belongs to page 2 alone, whatever the view mode.
    return state.iCurrentPage == 2 ? 1 : 0;
}

int GRD_VFrame::IsEditable(const EditorViewState& state, int viewMode, int ignored) {
    return IsVisible(state, viewMode, ignored);
}

// Copies everything the computation needs, so that it can run apart from the frame. The soil
// layers come from the solution itself, so they match the potentials computed from it.
FrameCurrentRequest GRD_VFrame::CurrentRequest(const GroundSolution& solution) const {
    FrameCurrentRequest request;
    request.frame.corner1 = ptCorner1;
    request.frame.corner2 = ptCorner2;
    request.frame.horizontal = iHorizontal != 0;
    request.frame.cells = nCells;
    request.frame.sampleSpacing = dSampleSpacing;
    request.layers = solution.soil.vSoilLayers;
    request.density = iCurrentDensity != 0;
    request.keepSamples = iShowSamplePairs != 0;
    return request;
}

int GRD_VFrame::UpdateCurrentGrid(const std::atomic<int>* stop) {
    // Recorded before the work starts, as the position MovedSinceComputed compares with.
    ptGridCorner1 = ptCorner1;
    ptGridCorner2 = ptCorner2;
    FrameCurrentResult result;
    // Computed here and now from the solution of the model as it is.
    if (const auto solution = pDocument != nullptr ? pDocument->Solution() : nullptr) {
        result = ComputeFrameCurrent(SolvedEarthPotential(*solution, stop), CurrentRequest(*solution));
        result.solutionRevision = solution->revision;
    } else {
        result.failure = "The grounding system has not been solved";
    }
    // Taken before the result is moved into the slot.
    const int computed = result.current ? 1 : 0;
    // A stopped run may have stopped partway, so its figures are withdrawn instead of published. A
    // null stop means the run cannot be interrupted.
    if (stop != nullptr && stop->load() != 0)
        InvalidateCurrent();
    else
        m_result->Publish(std::make_shared<const FrameCurrentResult>(std::move(result)));
    return computed;
}

std::unique_ptr<PlotUpdateJob> GRD_VFrame::MakePlotUpdateJob(const GroundSolution& solution, int,
                                                             std::string*) {
    ptGridCorner1 = ptCorner1;
    ptGridCorner2 = ptCorner2;
    // The old result belongs to the earlier corners or solution, so it is withdrawn before the job
    // gets the slot.
    InvalidateCurrent();
    return std::make_unique<FrameCurrentJob>(m_result, CurrentRequest(solution));
}

// Shows magnitude and phase angle in degrees: a current of 3 + 4i has the magnitude 5 and the
// angle 53.1 D. A result from another solution revision is still shown, with a note added.
std::string GRD_VFrame::CurrentLabel() const {
    const auto result = CurrentShown();
    if (!result || !result->current)
        return kNotComputed;
    const std::complex<double> c = *result->current;
    std::string label = FormatValueWithUnit(std::abs(c), iCurrentDensity ? "A/m2" : "A") +
                        common::CFormat(" %.1f D", std::arg(c) * kDegreesPerRadian);
    if (!IsOfCurrentSolution(pDocument, result->solutionRevision))
        label += std::string(" - ") + kOutOfDateNote;
    return label;
}

int GRD_VFrame::ShowPlotValueAt(platform::IntPoint point, const ViewTransform& view) {
    // A throwaway edit state, so that asking for a value does not disturb a drag in progress.
    ElementEditState pick;
    if (!HitTest(point.x, point.y, view, pick))
        return 0;
    const auto result = CurrentShown();
    const char* what = iCurrentDensity ? "Earth Current Density" : "Earth Current";
    if (result && result->current)
        SetStatusText(std::string(what) + " = " + CurrentLabel());
    else if (result && !result->failure.empty())
        SetStatusText(std::string(what) + " Not Computed: " + result->failure);
    else
        SetStatusText(std::string(what) + " Not Computed");
    return 1;
}

void GRD_VFrame::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    const int type = view.iProjection;
    if (type < 1 || type > 4)
        return;
    // The highlight takes precedence over the selection.
    const platform::Color colour = iHighlight != 0 ? platform::Rgb(192, 192, 0)
                                   : GetSelected() ? platform::Rgb(255, 0, 0)
                                                   : kLightGrey;
    const auto k = Corners();
    std::array<double, 4> sx{}, sy{};
    for (std::size_t i = 0; i < 4; ++i)
        view.Project(k[i], sx[i], sy[i]);
    // A vertical frame seen from above is the line from K1 to K2.
    const bool edgeOn = type == 1 && !iHorizontal;
    // Seen from above, the third and fourth corners of an upright frame fall on the second and
    // first, so two handles are enough.
    const std::size_t drawn = edgeOn ? 2 : 4;
    const platform::Pen previousPen =
        dc.SelectPen({platform::PenStyle::Solid, render::Trunc(3 * view.dPixelFactor), colour});
    for (std::size_t i = 0; i < (edgeOn ? 1 : 4); ++i)
        DrawClippedLine(dc, view, sx[i], sy[i], sx[(i + 1) % 4], sy[(i + 1) % 4]);
    // The pen returned here is the thick one just used; the pen to restore at the end is the one
    // saved above.
    dc.SelectPen({platform::PenStyle::Solid, view.iPenWidth, colour});
    {
        // The scope puts the caller's brush back, although the loop below selects others in
        // between.
        render::ScopedBrush brush(dc, render::SolidBrush(kWhite));
        if (GetSelected())
            for (std::size_t i = 0; i < drawn; ++i)
                DrawHandleLarge(dc, view, ToPixel(sx[i]), ToPixel(sy[i]));
        for (std::size_t i = 0; i < drawn; ++i) {
            // The first corner white (and the third of a horizontal frame), the others light grey.
            const bool white = i == 0 || (iHorizontal && i == 2);
            dc.SelectBrush(render::SolidBrush(white ? kWhite : kLightGrey));
            DrawHandleSmall(dc, view, ToPixel(sx[i]), ToPixel(sy[i]));
        }
    }
    // Seen from above, the normal of a level frame points along the line of sight, and the arrow
    // would shrink to a point.
    if (!(type == 1 && iHorizontal))
        DrawCurrentArrow(dc, view, k);
    // The label sits midway between the first corner and this one: the middle of the line when
    // edge-on, otherwise the middle of the diagonal.
    const std::size_t other = edgeOn ? 1 : 2;
    DrawCurrentLabel(dc, view, ToPixel(0.5 * (sx[0] + sx[other])), ToPixel(0.5 * (sy[0] + sy[other])));
    dc.SelectPen(previousPen);
}

void GRD_VFrame::DrawCurrentArrow(platform::Dc& dc, const ViewTransform& view,
                                  const std::array<Point3D, 4>& k) {
    // unit(K1 - K3) x (K2 - K4) points along the frame's normal, the positive direction.
    Point3D diagonal = k[0] - k[2];
    // With one diagonal at unit length, the arrow's length grows with the frame's size. For a
    // level 4 m square whose second corner has the larger x and y, the cross product is 5.66 and
    // the arrow rises 1.41 m. Exchanging just the x values of the two corners turns it downwards.
    diagonal.Normalize();
    const Point3D centre = (k[0] + k[2]) * 0.5;
    const Point3D tip = centre + diagonal.Cross(k[1] - k[3]) * 0.25;
    platform::IntPoint from, to;
    view.ProjectToPoint(centre, from);
    view.ProjectToPoint(tip, to);
    DrawArrowLine(dc, from.x, from.y, to.x, to.y, 10, kArrowColour);
}

void GRD_VFrame::DrawCurrentLabel(platform::Dc& dc, const ViewTransform& view, int x, int y) {
    render::ScopedBrush brush(dc, render::SolidBrush(kWhite));
    const auto result = CurrentShown();
    // Samples are kept when the option was on at the time of the computation, so switching it on
    // later shows none until the next one.
    if (iShowSamplePairs && result)
        for (const FrameSamplePair& pair : result->samples) {
            platform::IntPoint a, b;
            view.ProjectToPoint(pair.a, a);
            view.ProjectToPoint(pair.b, b);
            dc.MoveTo(a.x, a.y);
            dc.LineTo(b.x, b.y);
            DrawHandleSmall(dc, view, b.x, b.y);
        }
    const std::string text = CurrentLabel();
    // The font must be selected before the text is measured below.
    render::ScopedFont font(dc, render::FaceFont("Arial", platform::FontFamily::Swiss,
                                                 render::Trunc(dLabelScale * 14 * view.dPixelFactor), 700));
    const platform::Color previousColour = dc.SetTextColor(0);
    const platform::BackgroundMode previousMode = dc.SetBkMode(platform::BackgroundMode::Transparent);
    const platform::IntSize extent = dc.GetTextExtent(text);
    const int left = x - extent.cx / 2, top = y - extent.cy / 2;
    // Leaves 4 pixels round the text: a text of 60 by 16 centred on (100, 50) gets a box from (66,
    // 38) to (134, 62). The box is filled white, so it has to be drawn before the text.
    dc.Rectangle({left - 4, top - 4, left - 4 + extent.cx + 8, top - 4 + extent.cy + 8});
    dc.TextOut(left, top, text);
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
}
