#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "elements/electrode.h"
#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/handlepointselement.h"
#include "elements/verticalspanelement.h"
#include "solver/elementtype.h"

/// The ground rod array (type 5, "AGR_ROD"): a straight row of equal driven rods at equal
/// spacing, edited as one element with two handles (first and last rod) and cut into one solver
/// segment per rod. PARAMETERS (feet): x and y of the first rod, a point giving the row's
/// direction (written back as the second rod), burial depth, number of rods, rod length, spacing.
/// A row has at least two rods; when its handles meet on one plan point it keeps its last
/// direction.
class GRD_GE05 final : public ElementClass<GRD_GE05, VerticalSpanElement<GRD_GE05, HandlePointsElement>> {
public:
    static constexpr int kType = ElementType::kRodArray;
    struct Param {
        enum : std::size_t { kX, kY, kDirectionX, kDirectionY, kDepth, kRods, kLength, kSpacing, kCount };
    };
    /// A row has at least this many rods.
    static constexpr int kFewestRods = 2;
    /// Most rods an array read from a file may have, as many as a rectangular mat's meshes.
    static constexpr int kMostRods = 10000;

    explicit GRD_GE05(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// Refuses fewer than two rods.
    int HasConsistentParameters(int defaultCount) override;
    /// A rod head at ground level (or at the rods' top, when below it) grabs the first rod (drag
    /// mode 1) or the last (2), which then moves in plan: direction and spacing change, the number
    /// of rods stays. The row picked elsewhere moves whole (0).
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void UpdateConductorRadius() override;
    /// The nearest rod head at ground level.
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    /// One row: the conductor, number of rods times rod length.
    int GetMaterials(std::vector<MaterialItem>& items) override;
    int WriteDXF(common::TextFile& file) override;
    /// Single rods at the array's positions, with its conductor, group and layer.
    int Explode(std::vector<std::unique_ptr<Electrode>>* pieces) override;
    /// Removes an array whose spacing is below three rod diameters or whose rods are shorter
    /// than one.
    int Check(int& remove) override;
    /// One segment per rod.
    int Segment(SegmentTable& segments, int group, int elementIndex) override;
    int Properties() override;
    static std::span<const elementform::ParameterField> FormFields();

    /// Top of rod i (0 to nRods - 1), metres.
    Point3D RodTop(int i) const;

    Point3D ptFirst;  ///< top of the first rod (z = -depth)
    Point3D ptLast;   ///< x and y of the last rod; z of the rods' bottom
    int nRods = 5;
    double dRodRadius = 0.0;  ///< metres, from the conductor library
    static constexpr double GRD_GE05::*kClonedRadius = &GRD_GE05::dRodRadius;  ///< kept by Clone
    static constexpr Point3D GRD_GE05::*kSpanUpper = &GRD_GE05::ptFirst;
    static constexpr Point3D GRD_GE05::*kSpanLower = &GRD_GE05::ptLast;

protected:
    /// Refuses more than kMostRods rods.
    std::string ClassValueFault() override;
    std::vector<Point3D*> PlanPoints() override { return {&ptFirst, &ptLast}; }
    /// Handles on one plan point keep the direction the row had.
    void PointsDragged(const ElementEditState& edit) override;

private:
    /// Unit plan vector along the row; kept while the handles meet so that the row never loses it.
    double m_directionX = 1.0;
    double m_directionY = 0.0;
    /// The row's plan direction from the first rod towards `to`, or the kept one when `to` lies on
    /// the first rod; the kept one becomes the answer.
    void TakeDirection(double dx, double dy);
    /// The points as ParametersToGeometry last made them: while the row stays there, the
    /// parameters are already its own and are written back unchanged (no rounding drift).
    Point3D m_decodedFirst;
    Point3D m_decodedLast;
    int m_decodedRods = 0;
    /// Rod positions (x, y in feet) as the parameters give them, for the solver and the explosion.
    Point3D RodFeet(int i) const;
};
