#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/plotmapframe.h"
#include "solver/elementtype.h"

/// The rectangular plot frame (type 14, "EQU_FRM"): a plan rectangle, turned about its centre,
/// over which the map of one voltage quantity of the solved system is computed and drawn as
/// contours. It lives on page 2 of the editor and shows when its quantity filter is 0 or the
/// view's plot quantity. PARAMETERS (lengths in feet): corners x1, y1, x2, y2, angle (degrees),
/// grid resolution, step distance, touch-reference group and terminal, contour scale, level count,
/// decade count, quantity filter, step method, labels flag, text size, extra-contour flag and
/// level (volts), enabled flag, one stored number.
class GRD_GE14 final : public ElementClass<GRD_GE14, PlotMapFrame> {
public:
    static constexpr int kType = ElementType::kPlotFrame;
    struct Param {
        enum : std::size_t {
            kX1,
            kY1,
            kX2,
            kY2,
            kAngle,
            kResolution,
            kStepDistance,
            kGroup,
            kTerminal,
            kScale,
            kLevelCount,
            kDecades,
            kQuantity,
            kStepMethod,
            kLabels,
            kTextSize,
            kExtraContour,
            kExtraLevel,
            kEnabled,
            kStored,
            kCount
        };
    };
    /// A turn of the frame stops at 54 degrees either way.
    static constexpr double kMaxAngle = 0.9424777960769379;
    /// The handle of the placing drag: the second corner, in x and y.
    static constexpr int kPlacingHandle = 6;

    explicit GRD_GE14(ElementHost* host);

    void ParametersToGeometry() override;
    /// Writes the parameters, then holds the members in their ranges: decades 1..10, levels 2..50,
    /// resolution 2..512.
    void GeometryToParameters() override;
    void SetDefaults() override;
    void PlaceAt(double x, double y, double z, int viewMode) override;
    /// Handles: 0 whole frame, 1 edge x = x1, 2 edge y = y2, 3 edge x = x2, 4 edge y = y1, 5 turn,
    /// 6 the second corner while the frame is placed (PlaceAt makes it current).
    void BeginDrag(ElementEditState& edit, double x, double y, double z) override;
    /// A frame with a map stays where it is when dragged whole; an edge or a turn frees the map.
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void GetDescription(std::string& text) override;
    /// The GRD_FRAME form; a change of the rectangle, grid or touch reference frees the map and is
    /// refused while the plots are being updated.
    int Properties() override;
    /// The edit boxes of the properties form bound to parameters.
    static std::span<const elementform::ParameterField> FormFields();
    void SetCorners(const Point3D& first, const Point3D& second) override;
    /// A frame is not turned or mirrored with the model (its map grid keeps its own turn).
    void Rotate(double cx, double cy, double cz, double angle) override;
    void Transform(double x, double y, double z, int mode) override;
    /// Sets `remove` for a rectangle 0.01 m or less wide or high.
    int Check(int& remove) override;

    /// The map's value at a world point: +infinity outside, without a map or when disabled.
    double GetValueAt(double x, double y) const override;
    /// Computes the map of `quantity` from the model's solution at once when the frame takes it
    /// and has no map from that solution: 1 with a current map afterwards; 0 without a solution;
    /// `stop` ends it early without a map. User-interface thread (the editor's plot-update pass
    /// computes GridRequest on its worker instead).
    int UpdateVoltageGrid(int quantity, const std::atomic<int>* stop, std::string* failure);
    /// What UpdateVoltageGrid computes, taken on the user-interface thread so that a worker never
    /// reads the live frame: nothing when the frame does not take `quantity`, is disabled or has
    /// its map from `solution` (with a reason in `failure` when the quantity cannot be mapped).
    std::optional<VoltageGridRequest> GridRequest(const GroundSolution& solution, int quantity,
                                                  std::string* failure) const override;

    /// The frame's own coordinates (unturned) of a world point, and back.
    void WorldToGrid(double& x, double& y) const;
    void GridToWorld(double& x, double& y) const;

    Point3D ptCorner1, ptCorner2;  ///< opposite corners of the unturned rectangle
    double dAngle = 0.0;           ///< radians, within +-pi
    int iStepMethod = 0;

protected:
    std::vector<Point3D*> PlanPoints() override { return {&ptCorner1, &ptCorner2}; }
    /// Scaled corners: the turn about the new centre, then the map and legends go.
    void PlanPointsMoved() override;
    PlotFrameOutline Outline3D() const override;
    /// Inside the rectangle, where the map has a value.
    bool ReadsValueAt(double x, double y) const override;

private:
    void UpdateRotation();
    /// The four corners, turned, in the order (x1,y1), (x1,y2), (x2,y2), (x2,y1).
    std::array<Point3D, 4> TurnedCorners() const;

    double dCos = 1.0, dSin = 0.0, dCentreX = 0.0, dCentreY = 0.0;
    double dAngleOffset = 0.0;
};
