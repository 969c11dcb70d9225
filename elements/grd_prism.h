#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "elements/elementclass.h"
#include "elements/polylineelement.h"
#include "elements/turnedsolid.h"
#include "solver/elementtype.h"

class CxDialog;

/// The extruded polygon (type 16, "EXT_POL"): a vertical prism on a closed plan outline at one
/// elevation, rising by a signed height, optionally turned as a solid by three rotations about its
/// reference centre. Buildings and footings: concrete in the bill of materials, mass properties in
/// its form and, as a foundation, the re-bar rings and bars as solver conductors.
class GRD_Prism final : public ElementClass<GRD_Prism, TurnedSolidElement<PolylineElement>> {
public:
    static constexpr int kType = ElementType::kExtrudedPolygon;
    /// Fixed positions in `vParameters` (feet); x, y of vertex i at kVertices + 2i, then the tail
    /// (Tail) from kVertices + 2n on.
    struct Param {
        enum : std::size_t { kVertexCount, kElevation, kHeight, kColour, kVertices };
    };
    struct Tail {
        enum : std::size_t {
            kAngle0,
            kAxis0,
            kAngle1,
            kAxis1,
            kAngle2,
            kAxis2,
            kRotated,
            kMass,
            kTranslucent,
            kFoundation,
            kCount
        };
    };
    /// The mass properties of the outline's grid of cells.
    struct MassProperties {
        Point3D centroid;          ///< relative to the reference centre
        bool hasCentroid = false;  ///< false without a cell centre inside the outline
        double ixx = 0.0, iyy = 0.0, izz = 0.0;
        double sideAreaX = 0.0, sideAreaY = 0.0;
    };

    explicit GRD_Prism(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// The midpoint of the current vertex and the next, inserted between them; after the last, of
    /// the last and the first, inserted first (the outline is closed).
    void InsertVertex() override;
    void AppendVertex(double x, double y, double z) override;
    /// Base vertices (untilted solids), else any base, top or vertical edge within 8 pixels.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    /// Vertex mode: the nearest vertex; else the distance to the solid.
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    /// -1 when the segment passes through the solid.
    double SolidDistanceToSegment(const Point3D& a, const Point3D& b, Point3D& onSolid,
                                  Point3D& onSegment) override;
    int GetVertices(std::vector<Point3D>& points, int flag) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// The plan outline hatched, in the plan view only.
    void Draw2DSolid(platform::Dc& dc, const ViewTransform& view) override;
    /// A foundation lists its concrete.
    int GetMaterials(std::vector<MaterialItem>& items) override;
    /// One closed POLYLINE of the base outline.
    int WriteDXF(common::TextFile& file) override;
    void GetDescription(std::string& text) override;
    /// The form GRD_Prism: outline, elevation, height, rotation, flags, colour, layer and the
    /// mass properties.
    int Properties() override;
    void SetDepth(double depth) override;
    double GetDepth() const override;
    void SetLength(double length) override;
    int IsCivilSolid() override { return 1; }
    /// The larger side area of the mass properties.
    double GetVolume() override;
    std::unique_ptr<Electrode> SubstitutePolygonalLine();
    std::unique_ptr<Electrode> SubstituteBuriedConductor();
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;
    void Rotate(double cx, double cy, double cz, double angle) override;
    void Transform(double x, double y, double z, int mode) override;
    /// Rotation off, all angles 0, axes X, Y, Z.
    void ResetSurfaceModel() override;
    bool HasSurfaceRotation() const override;
    /// A shielding item at the top: a ridge along the longer plan side when the solid is lower
    /// than that side, else a mast over the reference centre.
    int GetLsaGeometry(std::vector<std::unique_ptr<LsaShieldItem>>& items) override;
    /// A foundation's re-bar: rings and bars at least 1.5 ft below ground.
    int Segment(SegmentTable& segments, int group, int elementIndex) override;

    /// A model-frame point turned as the solid is (about the reference centre), and back.
    Point3D ModelToDisplay(const Point3D& p) const;
    Point3D DisplayToModel(const Point3D& p) const;
    /// Inside the outline and between base and top, in the model frame.
    bool IsInsideSolid(const Point3D& model) const;
    /// Fills `mass` from the outline, height and mass; the centroid counts from then on.
    void ComputeMassProperties();
    /// The form's vertex table: a row per outline row (x, y in the shown unit), the element's
    /// current vertex selected when it is one of them.
    void FillVertexTable(CxDialog& form, const std::vector<std::array<double, 2>>& rows) const;
    /// The reference centre: mean plan position of the vertices at the base elevation.
    void RecomputeCentre();

    int bFoundation = 0;
    double dMass = 100.0;
    Point3D ptCentre;
    bool bCentroidValid = false;
    MassProperties mass;

protected:
    void DrawSolid(GlDrawContext& context) override;
    /// The reference centre follows the vertices; a moved vertex (or the grid rounding of one) makes
    /// the mass properties stale.
    void VerticesDragged(const ElementEditState& edit) override;

private:
    /// Base and top of every vertex through ModelToDisplay.
    void DisplayRings(std::vector<Point3D>& base, std::vector<Point3D>& top) const;
};
