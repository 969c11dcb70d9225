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

/// The non-uniform ground mat (type 6, "NGR_MAT"): a rectangular grid of buried conductors whose
/// spacings vary, given as a list along each of its own axes, turned about its centre.
/// PARAMETERS (feet): centre x, y, burial depth, the counts nx and ny of the spacings, the nx
/// spacings along its own x (smallest x first), the ny spacings along its own y, and, only for a
/// turned mat, the angle of its own x axis in degrees.
class GRD_GE06 final : public ElementClass<GRD_GE06, GroundMat> {
public:
    static constexpr int kType = ElementType::kNonUniformMat;
    /// Positions in `vParameters`: the head before the spacing lists (feet, counts); the nx + ny spacings
    /// start at kSpacings, the angle (degrees) follows them on a turned mat.
    struct Param {
        enum : std::size_t { kCentreX, kCentreY, kDepth, kCountX, kCountY, kSpacings };
    };
    /// Most spacings along one axis that a mat read from a file may have, as many as the
    /// rectangular mat's meshes.
    static constexpr int kMostSpacings = 10000;

    explicit GRD_GE06(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// Snaps the corners of an unturned mat to the grid.
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    /// With `endsOnly` the nearest node, else the nearest point of a conductor line.
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    /// The junction search of this mat has no plane test.
    int IntersectLineY(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) override;
    int GetMaterials(std::vector<MaterialItem>& items) override;
    int Properties() override;
    /// The edit boxes of the properties form bound to parameters.
    static std::span<const elementform::ParameterField> FormFields();
    /// Refuses non-uniform factors on a turned mat; otherwise every spacing scales with its side.
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;
    void Rotate(double cx, double cy, double cz, double angle) override;
    /// Mirrors the mat; the spacings along the mirrored axis run the other way.
    void Transform(double x, double y, double z, int mode) override;
    int Segment(SegmentTable& segments, int group, int elementIndex) override;
    int HasConsistentParameters(int defaultCount) override;
    bool TakesRecordLength() const override { return true; }

    /// The conductors in the world: the nx + 1 lines of constant own x, then the ny + 1 of constant
    /// own y (first and last of each on the outline).
    std::vector<Line> LinesOfConstantX() const;
    std::vector<Line> LinesOfConstantY() const;
    /// Outline points 1 (x1, y1), 2 (x1, y2), 3 (x2, y2), 4 (x2, y1) in the world.
    std::array<Point3D, 4> OutlinePoints() const;
    /// Own-frame positions of the lines: X0 = min(x1, x2), then each spacing added.
    std::vector<double> PositionsX() const;
    std::vector<double> PositionsY() const;
    /// A point of the mat's own (unturned) frame in the world.
    Point3D ToWorld(double x, double y) const;
    Point3D Centre() const;

    Point3D ptCorner1;  ///< own frame: smallest x and y after ParametersToGeometry; z of the mat
    Point3D ptCorner2;  ///< own frame: largest x and y
    std::vector<double> vSpacingFractionsX;  ///< spacings as fractions of the length along own x
    std::vector<double> vSpacingFractionsY;
    static constexpr double GRD_GE06::*kClonedRadius = &GRD_GE06::dCondRadius;  ///< kept by Clone

protected:
    /// OutlinePoints.
    std::array<Point3D, 4> Outline() const override;
    double PlaneZ() const override;
    std::array<std::vector<Line>, 2> Families() const override;
    /// The outline edges, then the inner lines of constant own x (the last on the outline again),
    /// then those of constant own y.
    std::vector<Line> SearchedLines() const override;
    /// The lines of the parameters (feet), brought up to date first.
    ListedLines LinesToList() override;
    void DrawSideView(platform::Dc& dc, const ViewTransform& view) override;
    /// Refuses more than kMostSpacings spacings along an axis, and a negative spacing.
    std::string ClassValueFault() override;
    /// The corners: placed together, moved together.
    std::vector<Point3D*> PlanPoints() override { return {&ptCorner1, &ptCorner2}; }
    /// The corners' own x and y from the diagonal; the spacings stretch with the sides.
    void SpanDiagonal(std::size_t corner, const Point3D& dragged, const Point3D& opposite, double centreX,
                      double centreY) override;
    /// No spacing along an axis, or the first spacing finer than the smallest; the mat stays in.
    MeshFault FindMeshFault(double smallestSpacing) const override;

private:
    void SetAngle(double angle);
    std::vector<Line> Lines(bool constantX, bool withOutline) const;
    /// The conductor lines from the parameters (feet, z negative below ground): constant own x
    /// first, then constant own y.
    std::vector<Line> ParameterLines() const;
};
