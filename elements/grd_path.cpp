/*
 * Converts a profile line between its parameters in feet and its geometry in metres, draws it with
 * a running number, and has a voltage or conductor profile computed along it. There are two routes
 * to a profile: UpdateProfileNow computes at once, while MakePlotUpdateJob hands a PathProfileJob
 * to the plot-update worker. Both free the old profile, build a request with ProfileRequest, call
 * ComputePathProfile and publish the result in the line's shared slot. ShowPlotValueAt reads that
 * slot for the status bar. Moving the ends clears it, since a profile is valid only for the line
 * it was computed on.
 */
#include "elements/grd_path.h"

#include <algorithm>
#include <cmath>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/numberformat.h"
#include "common/programsettings.h"
#include "common/statustext.h"
#include "common/wholenumbers.h"
#include "elements/elementeditstate.h"
#include "elements/elementform.h"
#include "elements/elementhost.h"
#include "elements/picktolerance.h"
#include "elements/plotframesettings.h"
#include "elements/plotgridslot.h"
#include "elements/solutionresult.h"
#include "elements/twopointline.h"
#include "geometry/segmentgeometry.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"
#include "solver/groundsolution.h"
#include "solver/voltagegrid.h"

// Draw2D counts this up, so a redraw that does not set it back to 1 first goes on from the last
// number.
int g_PathNumber = 1;

namespace {

constexpr char kNotSolved[] = "The grounding system must be solved before its voltages are plotted.";
using P = GRD_Path::Param;
// The heights stand apart from x and y in the parameter list (entries 7 and 8, after the
// terminal), hence an explicit index for each coordinate.
constexpr PlotReportElement::CornerParameters kCorners{P::kX1, P::kY1, P::kZ1, P::kX2, P::kY2, P::kZ2};

/// "Earth Voltage = 12.30 V at 24.50 feet": a profile value and where it lies along the line.
std::string FormatProfileReading(const PathProfile& profile, double position, double value) {
    return common::CFormat(
        "%s = %s at %.2f %s", profile.sProfileTitle.c_str(),
        FormatValueWithUnit(GRD_Path::ShownValue(profile.mode, value), GRD_Path::ShownUnit(profile.mode))
            .c_str(),
        GRD_Path::ShownLength(position), elementform::LengthUnitWord());
}

}  // namespace

double GRD_Path::ShownLength(double metres) {
    // Goes through feet because the unit factor starts from feet: 10 m becomes 32.81 feet before
    // FeetToShown is applied.
    return metres * kFeetPerMetre * elementform::FeetToShown();
}

double GRD_Path::ShownValue(int mode, double value) {
    // A current per metre shrinks when counted per foot: 1 A/m is 0.3048 A/ft. ShownUnit tests the
    // same condition, and the two must change together or values would carry the wrong unit.
    return mode == kProfileLeakageCurrent && g_EnglishUnits ? value * kMetresPerFoot : value;
}

std::string GRD_Path::ShownUnit(int mode) {
    return mode == kProfileLeakageCurrent && g_EnglishUnits ? "A/ft" : PathProfileUnit(mode);
}

GRD_Path::GRD_Path(ElementHost* host) : ElementClass(host, {}) {
    SetDefaults();
}

// The new line is a diagonal at height 0 from (-100, -100) to (100, 100) feet, about 283 feet
// long, with group and terminal 0.
void GRD_Path::SetDefaults() {
    ApplyReportDefaults(kType, 3);
    // The step distance round in the units shown, as a new plot frame's.
    SetParameters({-100, -100, 100, 100, 0, NewFrameStepDistanceFeet(), 0, 0, 0, kProfileEarthVoltage});
    ParametersToGeometry();
}

void GRD_Path::ParametersToGeometry() {
    const auto& p = vParameters;
    CornersFromParameters(kCorners, Param::kZ2);
    iGroupIndex = common::TruncatedWholeNumber(p[Param::kGroup]);
    dStepDistance = p[Param::kStepDistance] * kMetresPerFoot;
    iTerminalIndex = common::TruncatedWholeNumber(p[Param::kTerminal]);
    iReportMode = common::TruncatedWholeNumber(p[Param::kReportMode]);
    // A value outside 0 to 1 keeps Draw2D from drawing the cursor.
    dCursorFraction = -1.0;
    // Like the plot frames, the line is on no layer of the grounding system: the solution leaves
    // it out instead of asking its group.
    iGndLayer = -1;
}

// Only the ends are written back. Group, step distance, terminal and report mode are read from the
// parameters, so a lasting change to them has to be made there, or the next ParametersToGeometry
// overwrites it.
void GRD_Path::GeometryToParameters() {
    CornersToParameters(kCorners);
}

void GRD_Path::CornersMoved() {
    dCursorFraction = -1.0;
    FreeProfile();
}

void GRD_Path::SetCorners(const Point3D& first, const Point3D& second) {
    ptCorner1 = first;
    ptCorner2 = second;
    // Keeps the parameters in step, so that a later ParametersToGeometry does not bring the old
    // ends back.
    GeometryToParameters();
    FreeProfile();  // the profile belongs to the old line
}

void GRD_Path::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    // Stored before the count goes up below, so it equals the number drawn. ProfileRequest passes
    // it on, and a line not yet drawn still has 0.
    iPathNumber = g_PathNumber;
    const platform::Color colour = GetDrawColor();
    const double f = view.dPixelFactor;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    view.Project(ptCorner1, x1, y1);
    view.Project(ptCorner2, x2, y2);
    // The pen that was selected before is kept from this first call only; later calls replace the
    // line's own pens and their return values are not needed.
    const platform::Pen previousPen = dc.SelectPen({platform::PenStyle::Solid, render::Trunc(3 * f), colour});
    DrawClippedLine(dc, view, x1, y1, x2, y2);

    dc.SelectPen({platform::PenStyle::Solid, view.iPenWidth, colour});
    const platform::Brush white{platform::BrushStyle::Solid, platform::Rgb(255, 255, 255)};
    const platform::Brush previousBrush = dc.SelectBrush(white);
    const int ix1 = render::Trunc(x1), iy1 = render::Trunc(y1);
    const int ix2 = render::Trunc(x2), iy2 = render::Trunc(y2);
    if (GetSelected()) {
        DrawHandleLarge(dc, view, ix1, iy1);
        DrawHandleLarge(dc, view, ix2, iy2);
    }
    DrawHandleSmall(dc, view, ix1, iy1);
    // End 2 gets grey where end 1 has white, which tells the two ends apart.
    dc.SelectBrush({platform::BrushStyle::Solid, platform::Rgb(192, 192, 192)});
    DrawHandleSmall(dc, view, ix2, iy2);

    // The number in a circle at the middle.
    dc.SelectBrush(white);
    const int l = render::Trunc(8 * f);
    const int mx = render::Trunc(0.5 * (x1 + x2)), my = render::Trunc(0.5 * (y1 + y2));
    // With f = 1, l is 8 and the box runs from mx - 8 to mx + 9; the extra 1 makes up for a right
    // and bottom edge that is not drawn.
    dc.Ellipse({mx - l, my - l, mx + l + 1, my + l + 1});
    platform::Font font;
    font.face = "Arial";
    font.height = 2 * l;
    font.weight = 700;
    font.family = platform::FontFamily::Swiss;
    const platform::Font previousFont = dc.SelectFont(font);
    const platform::Color previousText = dc.SetTextColor(platform::Rgb(0, 0, 0));
    const platform::BackgroundMode previousMode = dc.SetBkMode(platform::BackgroundMode::Transparent);
    const std::string number = common::CFormat("%d", g_PathNumber++);
    const platform::IntSize extent = dc.GetTextExtent(number);
    // Half the text's extent is taken off on both axes: a number 10 wide and 16 high starts 5 left
    // of and 8 above the middle.
    dc.TextOut(mx - extent.cx / 2, my - extent.cy / 2, number);
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousText);
    dc.SelectFont(previousFont);

    // The arrow head at end 2: its base 16 pixels back along the line, 16 pixels wide.
    if (std::hypot(x2 - x1, y2 - y1) > 16 * f)
        dc.Polygon(ArrowHead(x1, y1, x2, y2, 16 * f));

    if (dCursorFraction >= 0.0 && dCursorFraction <= 1.0) {
        dc.SelectPen({platform::PenStyle::Solid, 0, platform::Rgb(0, 0, 0)});
        dc.SelectBrush({platform::BrushStyle::Null});
        double cx = 0, cy = 0;
        // The point is found in 3-D and then projected; a fraction of 0.25 lies a quarter of the
        // way from end 1.
        view.Project(ptCorner1 + (ptCorner2 - ptCorner1) * dCursorFraction, cx, cy);
        DrawHandleSmall(dc, view, render::Trunc(cx), render::Trunc(cy));
    }
    // The device context is the caller's, so brush and pen go back as they were, like the font and
    // text settings above.
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
}

// Both output strings may be null. The checks run from mode to ground model, and a warning does
// not stop the request.
std::optional<PathProfileRequest> GRD_Path::ProfileRequest(const GroundSolution& solution,
                                                           std::string* failure, std::string* warning) const {
    auto fail = [failure](const std::string& text) {
        if (failure != nullptr)
            *failure = text;
        return std::nullopt;
    };
    const int mode = GetEquipotentialReportMode();
    if (!IsVoltageProfileMode(mode) && !IsConductorProfileMode(mode))
        return fail(std::string("Invalid Equipotential Report Mode in GRD_Path::") +
                    (mode > kProfileStepVoltage ? "UpdatePathConductor()" : "UpdatePathVoltage()"));
    PathProfileRequest request;
    request.mode = mode;
    request.end1 = ptCorner1;
    request.end2 = ptCorner2;
    request.pathNumber = iPathNumber;
    // Conductor profiles need only the mode, the ends and the number, so the ground model is not
    // checked for them.
    if (IsConductorProfileMode(mode))
        return request;
    const int model = solution.groundModel;
    if (model < 0 || model > 3)
        return fail("Invalid Ground Model in GRD_Path::UpdatePathVoltage()");
    request.stepDistance = dStepDistance;
    if (mode == kProfileTouchVoltage) {
        // Ground model 0 finds the reference by group, the others by terminal.
        const auto reference = TouchReferenceVoltage(solution, model == 0 ? iGroupIndex : iTerminalIndex);
        if (!reference && warning != nullptr)
            *warning = kRefVoltageNotAvailable;
        request.touchReference = reference.value_or(0.0);
    }
    // Conductor modes have already returned, so this leaves touch and step voltage as the modes
    // with a limit.
    if (pDocument != nullptr && mode != kProfileEarthVoltage)
        request.limit = pDocument->GetSafetyVoltageLimit(mode);
    return request;
}

namespace {

/// Runs one computation of the line at once on the user-interface thread, with its messages.
int UpdateProfileNow(GRD_Path& path, bool conductor) {
    // Freed before the first check, so that every return of 0 below leaves the line without a
    // profile.
    path.FreeProfile();
    const int mode = path.GetEquipotentialReportMode();
    const char* routine = conductor ? "UpdatePathConductor()" : "UpdatePathVoltage()";
    // The caller's choice of routine must agree with the line's report mode: UpdatePathVoltage on
    // a line set to leakage current ends here.
    if (conductor ? !IsConductorProfileMode(mode) : !IsVoltageProfileMode(mode)) {
        KyrMessageBox(std::string("Invalid Equipotential Report Mode in GRD_Path::") + routine);
        return 0;
    }
    // Computed here and now from the solution of the model as it is.
    const auto solution = path.pDocument != nullptr ? path.pDocument->Solution() : nullptr;
    if (solution == nullptr) {
        KyrMessageBox(kNotSolved);
        return 0;
    }
    std::string failure, warning;
    const auto request = path.ProfileRequest(*solution, &failure, &warning);
    if (!warning.empty())
        KyrMessageBox(warning);
    if (!request) {
        KyrMessageBox(failure);
        return 0;
    }
    auto profile = ComputePathProfile(*solution, *request, &g_bStopRequested, &failure, true);
    if (!profile) {
        // A computation that gives no reason ends without a message box.
        if (!failure.empty())
            KyrMessageBox(failure);
        return 0;
    }
    // The finished profile is published as a shared constant object, so a reader that already
    // holds an earlier one can go on using it.
    path.ProfileSlot()->Publish(std::make_shared<const PathProfile>(std::move(*profile)));
    return 1;
}

/// Computes one line's profile on the plot-update worker and publishes it whole.
class PathProfileJob final : public PlotUpdateJob {
public:
    // The job holds the slot and its own copy of the request, not the line, so it does not depend
    // on the line's lifetime.
    PathProfileJob(std::shared_ptr<common::Published<PathProfile>> slot, PathProfileRequest request)
        : m_slot(std::move(slot)), m_request(std::move(request)) {}

    bool Run(const GroundSolution& solution, const std::atomic<int>& stop, PlotUpdateResult&,
             std::string& failure) override {
        auto profile = ComputePathProfile(solution, m_request, &stop, &failure, true);
        // The stop flag is tested again after the computation, so a profile completed after a stop
        // request is dropped.
        if (!profile || stop.load() != 0)
            return false;  // the line stays without a profile
        m_slot->Publish(std::make_shared<const PathProfile>(std::move(*profile)));
        return true;
    }

private:
    std::shared_ptr<common::Published<PathProfile>> m_slot;
    PathProfileRequest m_request;
};

}  // namespace

std::unique_ptr<PlotUpdateJob> GRD_Path::MakePlotUpdateJob(const GroundSolution& solution, int,
                                                           std::string* failure) {
    FreeProfile();
    std::string warning;
    auto request = ProfileRequest(solution, failure, &warning);
    // Shown here because the job itself runs on the worker; the job is still made after a warning.
    if (!warning.empty())
        KyrMessageBox(warning);
    if (!request)
        return nullptr;
    return std::make_unique<PathProfileJob>(m_profile, std::move(*request));
}

int GRD_Path::UpdatePathVoltage() {
    return UpdateProfileNow(*this, false);
}

int GRD_Path::UpdatePathConductor() {
    return UpdateProfileNow(*this, true);
}

int GRD_Path::ShowPlotValueAt(platform::IntPoint point, const ViewTransform& view) {
    // Holding the shared pointer keeps this profile alive to the end of the method, even if the
    // slot is cleared or refilled meanwhile.
    const auto profile = ProfileShown();
    if (!profile)
        return 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    view.Project(ptCorner1, x1, y1);
    view.Project(ptCorner2, x2, y2);
    if (PointSegmentDistance2D(point.x, point.y, x1, y1, x2, y2) >= kPickTolerancePixels)
        return 0;
    const double dx = x2 - x1, dy = y2 - y1, squared = dx * dx + dy * dy;
    // Projects the cursor onto the drawn line: with ends at (0, 0) and (100, 0) and the cursor at
    // (25, 3), t is 2500 / 10000 = 0.25, which on a 40 m path is 10 m. Beyond an end, t is held at
    // 0 or 1. A line whose ends fall on one screen point has squared = 0 and takes end 1 instead
    // of dividing by zero.
    const double t =
        squared > 0.0 ? std::clamp(((point.x - x1) * dx + (point.y - y1) * dy) / squared, 0.0, 1.0) : 0.0;
    double value = 0.0;
    if (!profile->ValueNearest(t * profile->dPathLength, value))
        return 0;
    std::string text = FormatProfileReading(*profile, t * profile->dPathLength, value);
    // A profile from an earlier solution is still shown, but with a note that it is out of date.
    if (!IsOfCurrentSolution(pDocument, profile->solutionRevision))
        text += std::string("   ") + kOutOfDateNote;
    SetStatusText(text);
    return 1;
}
