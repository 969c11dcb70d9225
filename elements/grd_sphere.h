#pragma once

#include <cstddef>

#include "elements/centrerimelement.h"
#include "elements/elementclass.h"
#include "solver/elementtype.h"

class CxDialog;

/// The sphere (type 27, "SPH_CIV"): a solid ball standing for a civil structure such as a tank, in
/// the 2-D editor, the 3-D view and DXF drawings. It adds nothing to the electrical model. Its
/// radius is the plan distance of the centre and a rim point at the centre's height.
class GRD_Sphere final : public ElementClass<GRD_Sphere, CentreRimElement> {
public:
    static constexpr int kType = ElementType::kSphere;
    /// Positions in `vParameters`: radius and centre in feet, the colour as a number, the mass in
    /// the user's unit.
    struct Param {
        enum : std::size_t { kRadius, kCentreX, kCentreY, kCentreZ, kColour, kMass, kCount };
    };
    /// Slices and stacks of the 3-D sphere of `radius` metres.
    struct Divisions {
        int slices = 0;
        int stacks = 0;
    };
    static Divisions DivisionsForRadius(double radius);

    explicit GRD_Sphere(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    /// The nearest point of the surface; +infinity for end points.
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    /// -1 with the segment's closest point when the segment reaches into the ball.
    double SolidDistanceToSegment(const Point3D& a, const Point3D& b, Point3D& onSolid,
                                  Point3D& onSegment) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    void GetDescription(std::string& text) override;
    /// The properties form GRD_Sphere: name, radius, centre, mass, group, layer and colour.
    int Properties() override;
    void SetColor(platform::Color colour) override;
    platform::Color GetColor() override;
    int HasSolidModel() override;
    /// The projected area after the mass properties are brought up to date.
    double GetVolume() override;
    int IsCivilSolid() override;

    /// Radius, moment of inertia 2/5 m r^2 and projected area pi r^2.
    void ComputeMassProperties();

    platform::Color iColour = 0;
    double dScreenRadius = 0.0;  ///< pixels, of the last 2-D drawing
    double dMass = 0.0;
    double dInertia = 0.0;
    double dProjectedArea = 0.0;  ///< square metres
    double dRadius = 0.0;         ///< metres, of the last mass computation
    int bMassValid = 0;

protected:
    /// The circle of dScreenRadius around the centre.
    int OutlineHit(int screenX, int screenY, const ViewTransform& view,
                   const platform::IntPoint& centre) override;
    /// Name and radius.
    std::string DragStatus() const override;

private:
    /// Takes the form's edit boxes into the parameters and the geometry.
    void ApplyForm(CxDialog& form);
};
