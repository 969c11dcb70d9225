#pragma once

#include <array>
#include <cstddef>

#include "elements/cornerboxelement.h"
#include "elements/elementclass.h"
#include "solver/elementtype.h"

/// The planar ground electrode (type 7, "PGR_ELE"): a flat rectangular plate in one of the three
/// coordinate planes, given by its centre and sizes. The solver does not model plates: a plate is
/// named in the segmentation's warnings and left out of it.
class GRD_GE07 final : public ElementClass<GRD_GE07, CornerBoxElement> {
public:
    static constexpr int kType = ElementType::kPlanarElectrode;
    /// Positions in `vParameters`: the centre and the three sizes, feet; one size is 0.
    struct Param {
        enum : std::size_t { kX, kY, kZ, kSizeX, kSizeY, kSizeZ, kCount };
    };
    /// The plane of the plate.
    enum Plane { kHorizontal = 1, kPlaneXZ = 2, kPlaneYZ = 3 };

    explicit GRD_GE07(ElementHost* host);

    /// The plane follows the size that is 0; with none 0 it stays.
    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// Drag mode 0 moves the plate; 1 and 2 move one corner and keep the other in the plane.
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    /// A corner handle; else the outline when seen face-on, the screen rectangle when edge-on.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// The same shapes without a pen, filled light grey.
    void Draw2DSolid(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    /// The form GRD_GE07: centre, plane and its two sizes in the user's units, group and layer.
    int Properties() override;
    /// Only a horizontal plate has a depth.
    void SetDepth(double depth) override;
    double GetDepth() const override;
    /// Exact quarter turns only; an odd count turns a vertical plate into the other vertical plane.
    void Rotate(double cx, double cy, double cz, double angle) override;
    /// The conductor against the data library.
    int Check(int& remove) override;
    /// No segments: "planar electrode not supported" is shown and the segmentation stops.
    int Segment(SegmentTable& segments, int group, int elementIndex) override;

    /// The four corners in drawing order (all at the origin for an unknown plane).
    std::array<Point3D, 4> GetOutline() const;
    /// Whether the view shows the plate face-on (the perspective view always does).
    bool SeenFaceOn(int projection) const;

    int iPlane = kHorizontal;

private:
    void DrawShape(platform::Dc& dc, const ViewTransform& view) const;
};
