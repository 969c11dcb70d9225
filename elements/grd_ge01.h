#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/groundmat.h"
#include "platform/api/geometrytypes.h"
#include "solver/elementtype.h"

/// The rectangular ground mat (type 1, "RGR_MAT"): a grid of buried conductors with one spacing
/// along each of its own axes, in a horizontal plane and turned about its centre. PARAMETERS:
/// centre x, y (feet), spacings along its own x and y (feet), burial depth (feet), meshes along
/// its own x and y, angle of its own x axis (degrees).
class GRD_GE01 final : public ElementClass<GRD_GE01, GroundMat> {
public:
    static constexpr int kType = ElementType::kRectangularMat;
    /// Positions in `vParameters`: centre x and y, spacing along its own x and y, depth (feet), meshes along
    /// its own x and y, angle (degrees).
    struct Param {
        enum : std::size_t {
            kCentreX,
            kCentreY,
            kSpacingX,
            kSpacingY,
            kDepth,
            kMeshesX,
            kMeshesY,
            kAngle,
            kCount
        };
    };
    /// Most meshes along one axis that a mat read from a file may have.
    static constexpr int kMaxMeshes = 10000;

    explicit GRD_GE01(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// Puts all four corners at the cursor; the drag that follows draws the mat out.
    void PlaceAt(double x, double y, double z, int viewMode) override;
    /// Snaps the corners of an unturned mat to the grid.
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    /// With `endsOnly` the nearest mesh node, else the nearest point of a mesh line.
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    double DistanceToSegment(const Point3D& a, const Point3D& b, Point3D& nearest) override;
    int GetMaterials(std::vector<MaterialItem>& items) override;
    int Properties() override;
    /// The edit boxes of the properties form bound to parameters.
    static std::span<const elementform::ParameterField> FormFields();
    /// The centre goes to the depth with the corners.
    void SetDepth(double depth) override;
    /// Fewer meshes where the spacing is below `spacing` metres.
    int ReduceDetail(double spacing) override;
    /// Refuses non-uniform factors on a turned mat.
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;
    void Rotate(double cx, double cy, double cz, double angle) override;
    void Transform(double x, double y, double z, int mode) override;
    /// 0 for a mat the data check reports; merges meshes finer than the target spacing.
    int Segment(SegmentTable& segments, int group, int elementIndex) override;
    int HasConsistentParameters(int defaultCount) override;

    /// The mesh lines in their fixed order: the lines of the first family (constant own x), then
    /// those of the second (constant own y), with the given mesh counts.
    std::vector<Line> MeshLines(int meshesX, int meshesY) const;
    std::vector<Line> MeshLines() const { return MeshLines(nMeshX, nMeshY); }
    /// A point of the mat's own frame (origin at the centre) in the world.
    Point3D LocalToWorld(double u, double v) const;
    void RotateAboutCentre(Point3D& p) const;
    void UnrotateAboutCentre(Point3D& p) const;

    std::array<Point3D, 4> ptCorners;  ///< own frame (+a, +b), (-a, +b), (-a, -b), (+a, -b)
    Point3D ptCentre;                  ///< z is the mat's plane
    double dHalfLength = 0.0;          ///< a, along the mat's own x
    double dHalfWidth = 0.0;           ///< b, along the mat's own y
    static constexpr double GRD_GE01::*kClonedRadius = &GRD_GE01::dCondRadius;  ///< kept by Clone
    int nMeshX = 0;
    int nMeshY = 0;

protected:
    /// The corners in their handle order.
    std::array<Point3D, 4> Outline() const override;
    double PlaneZ() const override;
    /// MeshLines split into its two families.
    std::array<std::vector<Line>, 2> Families() const override;
    /// MeshLines, in metres.
    ListedLines LinesToList() override;
    void DrawSideView(platform::Dc& dc, const ViewTransform& view) override;
    /// The corners, which a whole move takes along (the centre follows them).
    std::vector<Point3D*> PlanPoints() override;
    void PointsDragged(const ElementEditState& edit) override;
    /// The diagonal's corners and the centre; the other two corners follow in the mat's own frame.
    void SpanDiagonal(std::size_t corner, const Point3D& dragged, const Point3D& opposite, double centreX,
                      double centreY) override;
    /// A mesh finer than the smallest spacing along either axis; the mat is left out then.
    MeshFault FindMeshFault(double smallestSpacing) const override;

private:
    void SetAngle(double angle);
    /// Corners again from centre, half extents and angle; the saved points follow.
    void RebuildCorners();
};
