/*
 * Carries what the map frames have in common, from asking for a voltage grid to showing it.
 * RequestModel decides whether a map is needed, BoxRequest and SetTouchReference fill in the
 * request, and the finished grid is read back from the slot m_grid. Freeing that grid after a
 * change of settings or outline is what makes RequestModel ask again. A map of another solution is
 * left out of the 3-D view, while PlotStyle and the status text mark it as out of date.
 */
#include "elements/plotmapframe.h"

#include <algorithm>
#include <cmath>

#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/statustext.h"
#include "common/wholenumbers.h"
#include "elements/editorviewstate.h"
#include "elements/plot/equipotentialplot.h"
#include "elements/solutionresult.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"
#include "solver/groundsolution.h"

void PlotMapFrame::ApplyFrameDefaults(int type, int shapeCode) {
    ApplyNonConductorDefaults(type, shapeCode, 1, true);
    // IsVisible tests for the same page number, so the two must change together.
    iPageId = 2;
}

int PlotMapFrame::IsVisible(const EditorViewState& state, int, int) {
    return state.iCurrentPage == 2 && TakesQuantity(state.iPlotQuantity) ? 1 : 0;
}

int PlotMapFrame::IsEditable(const EditorViewState& state, int viewMode, int ignored) {
    return IsVisible(state, viewMode, ignored);
}

void PlotMapFrame::Draw3D(GlDrawContext& context) {
    if (!iEnabled)
        return;
    // The surface has no place to say that it is out of date: a map of another solution is left out.
    PlotGridSlot::Shown shown = m_grid->GetShown();
    if (shown.grid && !IsCurrentMap(*shown.grid))
        shown.grid = nullptr;
    // The grid and its range were taken together under one lock, so they belong to each other even
    // if a worker publishes meanwhile. A null grid makes Draw return at once.
    m_surface3d.Draw(context, shown.grid, shown.vmax, Outline3D());
}

void PlotMapFrame::DrawSurfaceNormals(GlDrawContext& context) {
    if (!iEnabled)
        return;
    PlotGridSlot::Shown shown = m_grid->GetShown();
    if (shown.grid && !IsCurrentMap(*shown.grid))
        shown.grid = nullptr;
    m_surface3d.DrawNormals(context, shown.grid, shown.vmax, Outline3D());
}

// Returns 1 when it has written the status text; on 0 the text is left as it was.
int PlotMapFrame::ShowPlotValueAt(platform::IntPoint point, const ViewTransform& view) {
    const auto grid = m_grid->Get();
    if (!grid || !iEnabled)
        return 0;
    Point3D world;
    if (!view.ScreenToWorld(point.x, point.y, world) || !ReadsValueAt(world.x, world.y))
        return 0;
    std::string text = std::string(PlotQuantityTitle(grid->quantity)) + " = " +
                       FormatValueWithUnit(GetValueAt(world.x, world.y), "V");
    if (!IsCurrentMap(*grid))
        text += std::string("   ") + kOutOfDateNote;
    SetStatusText(text);
    return 1;
}

std::shared_ptr<const VoltageGrid> PlotMapFrame::CurrentVoltageGrid() const {
    auto grid = m_grid->Get();
    return grid && IsCurrentMap(*grid) ? grid : nullptr;
}

// Maps are matched to the solution by its revision number, which the grid carries.
bool PlotMapFrame::IsCurrentMap(const VoltageGrid& grid) const {
    return IsOfCurrentSolution(pDocument, grid.solutionRevision);
}

void PlotMapFrame::FreeVoltageGrid() {
    m_grid->Free();
}

void PlotMapFrame::InvalidateVoltageGrid(int quantity) {
    if (TakesQuantity(quantity))
        FreeVoltageGrid();
}

EquipotentialPlotStyle PlotMapFrame::PlotStyle(const VoltageGrid& grid, const ViewTransform& view,
                                               const EquipotentialPlotPlacement& at) const {
    EquipotentialPlotStyle style;
    if (!IsCurrentMap(grid))
        style.note = kOutOfDateNote;
    style.scale = iEqpotScale;
    style.levelCount = iLevelCount;
    style.decades = iDecades;
    style.labels = iLabels != 0;
    // A set text size is a tenth of the map's longer side per unit: 0.5 on a map of 600 by 400
    // pixels gives 30, and the text grows with the map. At 0 or below the height is 16 pixels
    // times the pixel factor.
    style.textHeight = dTextSize > 0.0
                           ? render::Trunc(dTextSize * 0.1 * std::max(at.right - at.left, at.bottom - at.top))
                           : render::Trunc(16 * view.dPixelFactor);
    style.penWidth = view.iPenWidth;
    style.pixelFactor = view.dPixelFactor;
    style.extraContour = iExtraContour != 0;
    style.extraLevel = dExtraLevel;
    return style;
}

std::optional<int> PlotMapFrame::RequestModel(const GroundSolution& solution, int quantity,
                                              bool toNearestConductor, const char* className,
                                              std::string* failure) const {
    // An empty result without a reason means there is nothing to do; the refusals further down
    // also fill in `failure`, if the caller passed one.
    if (quantity < kEarthVoltage || quantity > kConductorVoltage || !TakesQuantity(quantity) || !iEnabled)
        return std::nullopt;
    // A map from this solution stays until it is freed (a new quantity frees it); a map of another
    // solution is made again.
    if (const auto grid = m_grid->Get(); grid && grid->solutionRevision == solution.revision)
        return std::nullopt;
    const int model = solution.groundModel;
    if (model < 0 || model > 3) {
        if (failure != nullptr)
            *failure = std::string("Invalid Ground Model in ") + className + "::UpdateVoltageGrid()";
        return std::nullopt;
    }
    // The range check comes first, so this refusal concerns a valid model 0.
    if (toNearestConductor && model == 0) {
        if (failure != nullptr)
            *failure = "Touch voltage with respect to nearest conductor not supported under Model A";
        return std::nullopt;
    }
    return model;
}

VoltageGridRequest PlotMapFrame::BoxRequest(int quantity, const Point3D& low, const Point3D& high,
                                            std::size_t stepDistanceParameter) const {
    VoltageGridRequest request;
    request.quantity = quantity;
    request.x1 = low.x;
    request.y1 = low.y;
    request.x2 = high.x;
    request.y2 = high.y;
    request.resolution = iResolution;
    // The step distance is stored in feet and the request takes metres: 3 feet become 0.9144.
    request.stepDistance = vParameters[stepDistanceParameter] * kMetresPerFoot;
    return request;
}

bool PlotMapFrame::SetTouchReference(VoltageGridRequest& request, const GroundSolution& solution, int model,
                                     std::size_t groupParameter, std::size_t terminalParameter, bool needed,
                                     std::string* failure) const {
    // Model 0 reads its reference from another parameter than models 1 to 3. Parameters are stored
    // as doubles, hence the conversion to a whole number.
    const int reference =
        common::TruncatedWholeNumber(vParameters[model == 0 ? groupParameter : terminalParameter]);
    const auto touchReference = TouchReferenceVoltage(solution, reference);
    // Without its reference a touch map would be the earth potential under a touch title.
    if (needed && !touchReference) {
        if (failure != nullptr)
            *failure = kRefVoltageNotAvailable;
        return false;
    }
    // Reached without a reference only when none is needed, and then 0 stands in for it. On a
    // refusal the request is left unchanged.
    request.touchReference = touchReference.value_or(0.0);
    return true;
}

platform::Color PlotMapFrame::FrameColour() const {
    return GetSelected() ? platform::Rgb(255, 0, 0) : platform::Rgb(192, 192, 192);
}

platform::Pen PlotMapFrame::OutlinePen(const ViewTransform& view) const {
    return {platform::PenStyle::Solid, render::Trunc(3 * view.dPixelFactor), FrameColour()};
}

void PlotMapFrame::TakeMapSettings(std::vector<double> values, bool mapStale) {
    vParameters = std::move(values);
    // With mapStale false the map stays published, and RequestModel asks for no new one from the
    // same solution. The geometry and the scales are renewed in both cases.
    if (mapStale)
        FreeVoltageGrid();
    ParametersToGeometry();
    InvalidateEquiScales();
}

void PlotMapFrame::OutlineMoved() {
    FreeVoltageGrid();
    InvalidateEquiScales();
}

void PlotMapFrame::FreeMapIfMoved(double x, double y) {
    // The distance is the sum of the moves along x and y, not the straight line. With a tolerance
    // of 0.25, a move of 0.2 and 0.1 frees the map, while one of exactly 0.25 along x keeps it.
    if (std::fabs(x - ptGrab.x) + std::fabs(y - ptGrab.y) > dDragTolerance)
        FreeVoltageGrid();
}

void PlotMapFrame::SetDragTolerance(double stepX, double stepY) {
    // Half the smaller step: steps of 1 and 0.5 give 0.25.
    dDragTolerance = std::min(stepX, stepY) / 2;
}
