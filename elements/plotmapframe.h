#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "elements/planpointselement.h"
#include "elements/plotframe.h"
#include "elements/plotframe3d.h"
#include "elements/plotgridslot.h"
#include "solver/voltagegrid.h"

struct EquipotentialPlotPlacement;
struct EquipotentialPlotStyle;

/// How a plot frame draws its map, as its record stores it.
struct PlotMapStyle {
    int iEqpotScale = 0;  ///< 0 linear, 1 logarithmic contours
    int iLevelCount = 10;
    int iDecades = 3;
    int iQuantityFilter = 0;  ///< 0 every quantity, else the one the frame maps
    int iLabels = 1;
    double dTextSize = 0.3048;  ///< metres; 0 for the view's own text size
    int iExtraContour = 0;
    double dExtraLevel = 300.0;  ///< volts
    int iEnabled = 1;
};

/// What the rectangular and the polygonal plot frame share: the map style, the grid slot a worker
/// publishes the map into, the map's 3-D surface, the plot page they live on, the checks of a map
/// request, the drag that leaves a map behind, and the scaling, turning and mirroring of the points
/// a frame names, after which the map no longer fits (OutlineMoved). A frame adds its outline:
/// where the map lies, how it is picked, dragged and drawn.
class PlotMapFrame : public PlanPointsElement, public PlotFrame, public PlotMapStyle {
public:
    /// Shown on the plot page when the quantity filter takes the view's plot quantity.
    int IsVisible(const EditorViewState& state, int viewMode, int ignored) override;
    int IsEditable(const EditorViewState& state, int viewMode, int ignored) override;
    /// The map as a surface over the outline (pass 1) or the plane of the permissible voltage over
    /// it (pass 2); nothing without a current map or when disabled.
    void Draw3D(GlDrawContext& context) override;
    /// The surface's normals as red lines, for looking into its shading.
    void DrawSurfaceNormals(GlDrawContext& context);
    /// The map's value under the cursor in the status bar ("Earth Voltage = 12.3 V", followed by
    /// kOutOfDateNote for a map of another solution) where the frame reads one (ReadsValueAt); 1
    /// when one was shown.
    int ShowPlotValueAt(platform::IntPoint point, const ViewTransform& view) override;

    /// Where a worker publishes this frame's map; it outlives the frame while a worker holds it.
    std::shared_ptr<PlotGridSlot> GridSlot() const override { return m_grid; }
    void FreeVoltageGrid();
    /// The parameters a frame's form gives at OK; a map they make stale is freed, and the
    /// equipotential scales are drawn anew.
    void TakeMapSettings(std::vector<double> values, bool mapStale);
    /// Frees the map when the frame takes `quantity`.
    void InvalidateVoltageGrid(int quantity) override;
    /// The map published last, current or not.
    std::shared_ptr<const VoltageGrid> VoltageGridShown() const { return m_grid->Get(); }
    /// The map published last when it came from the solution the model holds now; null otherwise.
    std::shared_ptr<const VoltageGrid> CurrentVoltageGrid() const;
    /// True when `grid` came from the solution the model holds now: a map of another solution is
    /// drawn as out of date until Update Plots computes it again.
    bool IsCurrentMap(const VoltageGrid& grid) const;
    /// Whether the frame maps `quantity` (filter 0 takes every quantity).
    bool TakesQuantity(int quantity) const { return iQuantityFilter == 0 || iQuantityFilter == quantity; }
    /// The map's value at a world point: +infinity where the frame has none, without a map or when
    /// disabled.
    virtual double GetValueAt(double x, double y) const = 0;

    int iResolution = 64;  ///< grid points a side

protected:
    using PlanPointsElement::PlanPointsElement;

    /// The shared part of both frames' SetDefaults: the directive defaults without a conductor,
    /// page 2, no group, conductor "N/A".
    void ApplyFrameDefaults(int type, int shapeCode);
    /// Where the 3-D surface lies.
    virtual PlotFrameOutline Outline3D() const = 0;
    /// Whether the status bar reads the map at a world point.
    virtual bool ReadsValueAt(double x, double y) const = 0;
    /// The style of the map's 2-D drawing of `grid` in the screen box `at`: the text size scales
    /// with the box, or follows the view when the frame has none; a map of another solution than
    /// the model's notes that it is out of date.
    EquipotentialPlotStyle PlotStyle(const VoltageGrid& grid, const ViewTransform& view,
                                     const EquipotentialPlotPlacement& at) const;
    /// The checks before a request of the map of `quantity`: a map quantity the frame takes while
    /// enabled and without a map from `solution`, and a ground model the solution
    /// knows (named with `className` in the failure), in which maps `toNearestConductor` exist. The
    /// model, or nothing with a reason in `failure` where there is one.
    std::optional<int> RequestModel(const GroundSolution& solution, int quantity, bool toNearestConductor,
                                    const char* className, std::string* failure) const;
    /// A request of the map of `quantity` over the plan box from `low` to `high` at the frame's
    /// resolution, with the step distance of parameter `stepDistanceParameter` (feet).
    VoltageGridRequest BoxRequest(int quantity, const Point3D& low, const Point3D& high,
                                  std::size_t stepDistanceParameter) const;
    /// The touch reference of `request` from the ground group (model A) or terminal the parameters
    /// name; false, with its warning in `failure`, when a touch map needs it and the solution has none.
    bool SetTouchReference(VoltageGridRequest& request, const GroundSolution& solution, int model,
                           std::size_t groupParameter, std::size_t terminalParameter, bool needed,
                           std::string* failure) const;
    /// Red while selected, else light grey.
    platform::Color FrameColour() const;
    /// The thick pen of the outline, three pixels at the view's pixel factor.
    platform::Pen OutlinePen(const ViewTransform& view) const;
    /// The outline moved or changed size: the map no longer fits it, and the plot scales compute
    /// their legends again.
    void OutlineMoved();
    void PlanPointsMoved() override { OutlineMoved(); }
    /// Frees the map once the cursor has moved from the grab point by more than the drag tolerance.
    void FreeMapIfMoved(double x, double y);
    /// The drag tolerance follows the grid steps of a snapped drag.
    void SetDragTolerance(double stepX, double stepY);

    Point3D ptGrab;  ///< where the last drag began
    std::shared_ptr<PlotGridSlot> m_grid = std::make_shared<PlotGridSlot>();

private:
    double dDragTolerance = 0.001;
    PlotFrame3D m_surface3d;
};
