#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/straightconductor.h"
#include "solver/elementtype.h"

/// The horizontal ground conductor (type 2, "HOR_CON"): a straight bare conductor buried at one
/// depth between two end points; the solver makes one segment of it. PARAMETERS (feet): x and y
/// of the first end, x and y of the second end, burial depth.
class GRD_GE02 final : public ElementClass<GRD_GE02, StraightConductor> {
public:
    static constexpr int kType = ElementType::kHorizontalConductor;
    /// Positions in `vParameters`: ends and depth in feet.
    struct Param {
        enum : std::size_t { kX1, kY1, kX2, kY2, kDepth, kCount };
    };

    explicit GRD_GE02(ElementHost* host);

    /// The parameters of a conductor from (x1, y1) to (x2, y2) at `depth`, all in feet.
    static std::vector<double> ParametersBetween(double x1, double y1, double x2, double y2, double depth);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// Cuts the conductor at a polygon's outline: 1 when the caller is to remove it, with the
    /// pieces on the kept side (moved `gap` metres back from the cuts) appended to `pieces`. Side 0
    /// keeps what lies outside, 1 what lies inside; with zMaximum above zMinimum a conductor whose
    /// depth lies outside that range is left alone.
    int SplitAtIntersections(int side, const std::vector<Point3D>& polygon, double zMinimum, double zMaximum,
                             double gap, std::vector<std::unique_ptr<Electrode>>& pieces) override;
    /// Cuts out the piece around the last picked point between the neighbouring crossings. When a
    /// piece remains beyond the cut, it is returned for the caller to add to the element list.
    std::unique_ptr<Electrode> TrimAtPick(int& counter) override;
    int ExtendEndsToCrossings() override;
    int IntersectLineX(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) override;
    int IntersectLineY(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    int GetMaterials(std::vector<MaterialItem>& items) override;
    int GetConductorList(std::vector<ConductorListItem>& items) override;
    int Properties() override;
    /// The edit boxes of the properties form bound to parameters.
    static std::span<const elementform::ParameterField> FormFields();
    /// The conductor in a trench of `width` metres filled with material of `resistivity` ohm-metres.
    std::unique_ptr<Electrode> SubstituteGemElement(double width, double resistivity);
    int Check(int& remove) override;
    int Segment(SegmentTable& segments, int group, int elementIndex) override;

    /// Also takes the pick point, which the pick marks and trimming use.
    void AcceptPick(const ElementEditState& edit) override;

    /// Where along the conductor the accepted pick lies (0 first end, 1 second end); -1 none.
    double dPickFraction = -1.0;

protected:
    std::vector<double> EndsInFeet() override;
};
