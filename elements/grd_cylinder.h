#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "elements/elementclass.h"
#include "elements/handlepointselement.h"
#include "elements/turnedsolid.h"
#include "geometry/frustummass.h"
#include "solver/elementtype.h"

/// The civil cylinder (type 20, "CYL_CIV"): a vertical circular cylinder or, with a top radius of
/// its own, a truncated cone standing on its base centre, optionally tilted by three rotations about
/// the base centre. A structural solid: not in the grounding model, no segments. It gives clearances
/// to aerial conductors, mass properties in its form, and a DXF circle of its base. Its handles:
/// 1 the base centre, 2 the bottom rim, 3 the top rim; the click puts all three there in plan and
/// the drag that follows sets the radius.
class GRD_Cylinder final : public ElementClass<GRD_Cylinder, TurnedSolidElement<HandlePointsElement>> {
public:
    static constexpr int kType = ElementType::kCylinder;
    /// Positions in `vParameters`: lengths in feet, angles in degrees.
    struct Param {
        enum : std::size_t {
            kBottomRadius,
            kX,
            kY,
            kZ,
            kHeight,
            kColour,
            kTopRadius,
            kFreeTopRadius,
            kRotated,
            kAngle0,
            kAxis0,
            kAngle1,
            kAxis1,
            kAngle2,
            kAxis2,
            kMass,
            kMode,
            kTranslucent,
            kCount
        };
    };
    static constexpr int kDefaultSlices = 100;

    explicit GRD_Cylinder(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// The three handles (untilted solids), else the outline's chords and vertical edges.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    /// The distance to the solid (+infinity for conductor-only searches).
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    /// The clearance between a segment and the solid (golden-section search along the segment).
    double SolidDistanceToSegment(const Point3D& a, const Point3D& b, Point3D& onSolid,
                                  Point3D& onSegment) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// A CIRCLE of the base: z 0 in 2-D drawings, the base z in 3-D ones.
    int WriteDXF(common::TextFile& file) override;
    void GetDescription(std::string& text) override;
    /// The form GRD_Cylinder: sizes in the user's units, tilt, colour, layer and mass properties.
    int Properties() override;
    void SetDepth(double depth) override;
    double GetDepth() const override;
    void SetLength(double length) override;
    /// A mast: the axis at the top, while LSA_TYPE is 2.
    int GetLsaGeometry(std::vector<std::unique_ptr<LsaShieldItem>>& items) override;
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;
    void Rotate(double cx, double cy, double cz, double angle) override;

    /// A point of the untilted solid to where the tilt takes it (rotations 0, 1, 2 about the base).
    Point3D ToWorld(const Point3D& p) const;
    /// The inverse of ToWorld.
    Point3D ToLocal(const Point3D& p) const;
    double BottomRadius() const;
    double TopRadius() const;
    /// The mass properties of the solid with `nInertiaSlices`; empty (and none kept) where they are
    /// undefined.
    std::optional<FrustumMassProperties> ComputeMassProperties();

    Point3D ptBase;
    Point3D ptBottomRim;
    Point3D ptTopRim;
    int bFreeTopRadius = 0;
    int iCylinderMode = 0;
    int nInertiaSlices = kDefaultSlices;
    int nOutlinePoints = 24;
    double dMass = 0.0;
    /// The last mass properties computed; the centroid is marked in 2-D while there are some.
    std::optional<FrustumMassProperties> massProperties;

protected:
    void DrawSolid(GlDrawContext& context) override;
    std::vector<Point3D*> PlanPoints() override { return {&ptBase, &ptBottomRim, &ptTopRim}; }
    /// A handle moves in plan (a plain cylinder's rims together), showing the bottom radius in the
    /// status field.
    int MoveHandle(ElementEditState& edit, const EditorViewState& state, int handle,
                   const Point3D& to) override;
};
