#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "elements/centrerimelement.h"
#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "solver/elementtype.h"

/// The circular ground conductor (type 12, "CRC_GRD"): a buried ring in a horizontal plane, given
/// by its centre and a point of the ring. The solver gets it as straight chords. PARAMETERS
/// (feet): radius, centre x, centre y, burial depth.
class GRD_GE12 final : public ElementClass<GRD_GE12, CentreRimElement> {
public:
    static constexpr int kType = ElementType::kCircularConductor;
    /// Positions in `vParameters`: radius, centre and depth in feet.
    struct Param {
        enum : std::size_t { kRadius, kCentreX, kCentreY, kDepth, kCount };
    };

    explicit GRD_GE12(ElementHost* host);

    /// Chords of a ring of `radius` metres in the segmentation and the explosion:
    /// 8 trunc(sqrt(radius + 1)).
    static int ChordCount(double radius);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    void UpdateConductorRadius() override;
    /// The nearest ring point (kept for IntersectElement); +infinity for end points.
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    /// Where the line through a and b meets the circle, the meeting point nearer to a.
    double DistanceToSegment(const Point3D& a, const Point3D& b, Point3D& nearest) override;
    double IntersectSegment(const Point3D& a, const Point3D& b, Point3D& point) override;
    /// The other element's intersection with the ring's tangent at the last nearest point.
    double IntersectElement(Electrode& other, Point3D& point) override;
    /// 24 points of the ring, the last equal to the first.
    int GetVertices(std::vector<Point3D>& points, int flag) override;
    int IntersectLineX(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) override;
    int IntersectLineY(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    int GetMaterials(std::vector<MaterialItem>& items) override;
    int GetConductorList(std::vector<ConductorListItem>& items) override;
    void GetDescription(std::string& text) override;
    int Properties() override;
    /// The edit boxes of the properties form bound to parameters.
    static std::span<const elementform::ParameterField> FormFields();
    double GetConductorDiameter() const override;
    /// Horizontal conductors along the chords of the segmentation.
    int Explode(std::vector<std::unique_ptr<Electrode>>* pieces) override;
    int Check(int& remove) override;
    int Segment(SegmentTable& segments, int group, int elementIndex) override;

    Point3D ptLastNearest;  ///< written by DistanceToPoint, read by IntersectElement
    double dCondRadius = 0.0;
    static constexpr double GRD_GE12::*kClonedRadius = &GRD_GE12::dCondRadius;  ///< kept by Clone
    int nDrawPoints = 16;  ///< points of the last 2-D drawing of the ring; the hit test walks them

protected:
    /// The ring as the last drawing showed it (nDrawPoints).
    int OutlineHit(int screenX, int screenY, const ViewTransform& view,
                   const platform::IntPoint& centre) override;
    /// Name, conductor, group and radius.
    std::string DragStatus() const override;

private:
    /// Where the line through a and b meets the circle in plan: the parameters along a to b.
    bool LineCircleParameters(const Point3D& a, const Point3D& b, double& t1, double& t2) const;
    int IntersectLine(const Point3D& a, const Point3D& b, std::vector<Point3D>& points, bool crossings);
};
