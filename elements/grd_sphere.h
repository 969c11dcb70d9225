#pragma once

#include <cstddef>

#include "elements/electrode.h"
#include "elements/elementclass.h"
#include "solver/elementtype.h"

class CxDialog;

/// The sphere (type 27, "SPH_CIV"): a solid ball standing for a civil structure such as a tank, in
/// the 2-D editor, the 3-D view and DXF drawings. It adds nothing to the electrical model. Its
/// radius is the plan distance of the centre and a rim point at the centre's height.
class GRD_Sphere final : public ElementClass<GRD_Sphere> {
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
    /// Centre and rim at the cursor: the drag that follows draws the radius out.
    void PlaceAt(double x, double y, double z, int viewMode) override;
    void BeginDrag(ElementEditState& edit, double x, double y, double z) override;
    /// Mode 0 moves the sphere, 1 its centre, 2 its rim point (both in plan).
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    /// The centre grip gives drag mode 1, the rim grip 2, the drawn outline the whole sphere.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    /// The nearest point of the surface; +infinity for end points.
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    /// -1 with the segment's closest point when the segment reaches into the ball.
    double SolidDistanceToSegment(const Point3D& a, const Point3D& b, Point3D& onSolid,
                                  Point3D& onSegment) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    void Draw3DSurface(GlDrawContext& context) override;
    int WriteDXF(common::TextFile& file) override;
    void GetDescription(std::string& text) override;
    /// The properties form GRD_Sphere: name, radius, centre, mass, group, layer and colour.
    int Properties() override;
    void SetDepth(double depth) override;
    double GetDepth() const override;
    void SetColor(platform::Color colour) override;
    platform::Color GetColor() override;
    int HasSolidModel() override;
    /// The projected area after the mass properties are brought up to date.
    double GetVolume() override;
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;
    void Rotate(double cx, double cy, double cz, double angle) override;
    void Transform(double x, double y, double z, int mode) override;
    int IsCivilSolid() override;

    /// Radius, moment of inertia 2/5 m r^2 and projected area pi r^2.
    void ComputeMassProperties();
    double PlanRadius() const;

    Point3D ptCentre;  ///< metres
    Point3D ptRim;     ///< metres, at the centre's height
    platform::Color iColour = 0;
    double dScreenRadius = 0.0;  ///< pixels, of the last 2-D drawing
    double dMass = 0.0;
    double dInertia = 0.0;
    double dProjectedArea = 0.0;  ///< square metres
    double dRadius = 0.0;         ///< metres, of the last mass computation
    int bMassValid = 0;

private:
    /// Takes the form's edit boxes into the parameters and the geometry.
    void ApplyForm(CxDialog& form);
};
