#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "elements/electrode.h"
#include "elements/elementclass.h"
#include "elements/endpairelement.h"
#include "solver/elementtype.h"

/// The 3-phase bus (type 23, "RIG_BUS"): three parallel horizontal phases at one height, side by
/// side at a fixed spacing along a straight centre line from end A to end B. A civil object that
/// gives the solver no segments; it explodes into three overhead conductors. PARAMETERS: x, y of A,
/// x, y of B, the height, the phase spacing (feet) and the character codes of the three phase
/// labels (0 for none).
class GRD_GE23 final : public ElementClass<GRD_GE23, EndPairElement> {
public:
    static constexpr int kType = ElementType::kThreePhaseBus;
    struct Param {
        enum : std::size_t { kAX, kAY, kBX, kBY, kHeight, kSpacing, kLabels, kCount = kLabels + 3 };
    };

    explicit GRD_GE23(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// End A or B within the pick tolerance grabs that end (drag mode 1 or 2), a phase the whole bus.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    void UpdateConductorRadius() override;
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    double DistanceToSegment(const Point3D& a, const Point3D& b, Point3D& nearest) override;
    double IntersectSegment(const Point3D& a, const Point3D& b, Point3D& point) override;
    double IntersectElement(Electrode& other, Point3D& point) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    int GetMaterials(std::vector<MaterialItem>& items) override;
    int WriteDXF(common::TextFile& file) override;
    void GetDescription(std::string& text) override;
    int Properties() override;
    double GetConductorDiameter() const override;
    /// Three overhead conductors: the phase on the right of A to B, the centre phase, the phase on
    /// the left.
    int Explode(std::vector<std::unique_ptr<Electrode>>* pieces) override;
    /// The conductor must be in the library; a bus shorter in plan than three conductor diameters
    /// asks for its deletion.
    int Check(int& remove) override;

    /// The horizontal offset from the centre phase to the phase on the right of A to B. While the
    /// ends share a plan point the bus has no direction: the last offset stays.
    Point3D PhaseOffset() const { return m_phaseOffset; }
    /// The three phases as (start, end): right, centre, left.
    std::array<std::pair<Point3D, Point3D>, 3> Phases() const;

    Point3D ptEndA;
    Point3D ptEndB;
    double dRadius = 0.0;                                                   ///< conductor radius, metres
    double dPhaseSpacing = 0.0;                                             ///< metres
    static constexpr double GRD_GE23::*kClonedRadius = &GRD_GE23::dRadius;  ///< kept by Clone

protected:
    std::vector<Point3D*> PlanPoints() override { return {&ptEndA, &ptEndB}; }
    void PlanPointsMoved() override { UpdatePhaseOffset(); }
    /// A moved end turns the phases; a whole move keeps their offset.
    void PointsDragged(const ElementEditState& edit) override;

private:
    /// Takes the direction of A to B into the phase offset when the ends differ in plan.
    void UpdatePhaseOffset();

    Point3D m_phaseOffset;
};
