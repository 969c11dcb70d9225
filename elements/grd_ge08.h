#pragma once

#include <array>
#include <cstddef>

#include "elements/cornerboxelement.h"
#include "elements/elementclass.h"
#include "elements/twocorners.h"
#include "solver/elementtype.h"

/// How the intermediate bars of one pair of opposite cage faces with sides a and b are laid: along
/// the longer side (direction 1 along a when a > b, else direction 2 along b), `count` bars spaced
/// `spacing` apart across the shorter side, at least 1.524 m apart.
struct RebarSpacing {
    int direction = 1;
    int count = 0;
    double spacing = 0.0;
};
RebarSpacing ComputeRebarSpacing(double a, double b);

/// The steel re-bar concrete electrode (type 8, "SRE_BAR"): a buried concrete block aligned with
/// the axes whose reinforcing cage is the electrode. The solver sees the cage: STEEL 5/8 bars along
/// the twelve edges of a box 0.95 times the block and intermediate bars on each pair of faces. The
/// block keeps its own conductor fields; the cage's conductor is fixed.
class GRD_GE08 final : public ElementClass<GRD_GE08, CornerBoxElement> {
public:
    static constexpr int kType = ElementType::kRebarConcrete;
    /// Positions in `vParameters`: the centre and the three sizes in feet, and a seventh value
    /// that is only carried.
    struct Param {
        enum : std::size_t { kX, kY, kZ, kSizeX, kSizeY, kSizeZ, kSeventh, kCount };
    };
    static constexpr const char* kCageConductor = "STEEL";
    static constexpr const char* kCageSize = "5/8";
    /// The cage is this share of the block in each direction.
    static constexpr double kCageShare = 0.95;

    explicit GRD_GE08(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// Drag mode 0 moves the block, 1 the first corner, 2 the second.
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    /// A corner handle, else a face of the projected box.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    /// A hatched rectangle, or the wire box in perspective.
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    /// The form GRD_GE08: centre and sizes in the user's units, the group and the layer.
    int Properties() override;
    /// The top of the block goes to the depth; the height stays.
    void SetDepth(double depth) override;
    double GetDepth() const override;
    /// Exact quarter turns only (within 0.001 of one); other angles leave the block.
    void Rotate(double cx, double cy, double cz, double angle) override;
    /// A block above ground is reported (and answers 0); a degenerate one is marked for removal;
    /// one reaching above the ground is cut at it, and the cut is reported.
    int Check(int& remove) override;
    /// The cage's bars as segments of STEEL 5/8.
    int Segment(SegmentTable& segments, int group, int elementIndex) override;

    /// The eight box corners: bottom 0-1-2-3, top 4-5-6-7.
    std::array<Point3D, 8> GetBoxCorners() const;

    double dBlockParameter7 = 30.0;
};
