#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elements/endpairelement.h"

/// A straight conductor between two end points, the geometry that the horizontal conductor, the
/// horizontal conductor in ground enhancement material and the slant conductor share: the end-pair
/// drags, distances and intersections for the snap searches, axis alignment, 3-D drawing, the DXF
/// line and the description. An end picked grabs that end (pick fraction 0 or 1), the line the
/// whole conductor (pick fraction along it). Lengths in metres.
class StraightConductor : public EndPairElement {
public:
    void UpdateConductorRadius() override;
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    double DistanceToSegment(const Point3D& a, const Point3D& b, Point3D& nearest) override;
    double IntersectSegment(const Point3D& a, const Point3D& b, Point3D& point) override;
    double IntersectElement(Electrode& other, Point3D& point) override;
    /// A cylinder per piece and a sphere at every end; final, so that DrawsRoundSolidsOnly holds.
    void Draw3D(GlDrawContext& context) final;
    bool DrawsRoundSolidsOnly() const final { return true; }
    int WriteDXF(common::TextFile& file) override;
    /// "name, type/size, Group group (length unit)" with the 3-D length.
    void GetDescription(std::string& text) override;
    double GetConductorDiameter() const override;
    /// A conductor nearly parallel to an axis becomes exactly so, on the grid line of its middle.
    void AlignToAxis() override;
    /// An axis-parallel conductor moves its end coordinates onto the nearest perpendicular
    /// horizontal conductors of the list within four grid steps.
    void JoinEndsToCrossConductors(const std::vector<Electrode*>& candidates) override;
    /// The chemical rod, shield conductor, overhead conductor and polygonal line along the
    /// conductor (elements/elementsubstitution.cpp says which classes offer them).
    std::unique_ptr<Electrode> SubstituteChemicalRod(double diameter);
    std::unique_ptr<Electrode> SubstituteShieldConductor();
    std::unique_ptr<Electrode> SubstituteOverheadConductor();
    std::unique_ptr<Electrode> SubstitutePolygonalLine();

    /// Plan and 3-D length of the conductor, metres.
    double PlanLength() const;
    double Length() const;

    Point3D ptEnd1;
    Point3D ptEnd2;
    double dRadius = 0.0;  ///< conductor radius, metres
    static constexpr double StraightConductor::*kClonedRadius =
        &StraightConductor::dRadius;  ///< kept by Clone

protected:
    /// `className` names the class in messages; the slant conductor drags and places with z.
    StraightConductor(ElementHost* host, const char* className, bool withDepth, int rectMargin,
                      int enlargedRectMargin);

    /// The line between the projected ends, a circle when they coincide, and while selected the end
    /// squares and, with `pickFraction` 0 or more, the pick marks there.
    void DrawConductorLine(platform::Dc& dc, const ViewTransform& view, double pickFraction);
    /// With the layer pen selected: `draw` given the projected ends; the pen is restored after.
    void DrawBetweenEnds(platform::Dc& dc, const ViewTransform& view,
                         const std::function<void(double x1, double y1, double x2, double y2)>& draw);
    /// The ends of a conductor at one depth from PARAMETERS 0 to 4 (x and y of each end, then the
    /// burial depth, feet), and back.
    void LevelEndsFromParameters();
    void LevelEndsToParameters();
    /// The end points in feet as the substitutions write them: x, y, z of each end (z signed,
    /// negative below ground).
    virtual std::vector<double> EndsInFeet();
    /// The data check of the conductor: 0 while the conductor is not in the data library; else 1,
    /// with `remove` set when the conductor (`length`, metres) is shorter than `diameters`
    /// conductor diameters (the segmentation leaves it out). With `lengthTest` false only the
    /// look-up runs.
    int CheckConductorLength(int& remove, double length, double diameters, bool lengthTest);
    /// The conductor as one segment between its ends as the parameters place them, with the
    /// diameter that `segmentDiameter` makes of the conductor's (the conductor's own when empty).
    /// With `lengthTest` a conductor shorter than `diameters` conductor diameters adds nothing (the
    /// data check has left it out). 0 when the conductor is not in the data library.
    int SegmentBetweenEnds(SegmentTable& segments, int group, int elementIndex, double diameters,
                           bool lengthTest, const std::function<double(double)>& segmentDiameter = {});
    /// Appends to the list the conductor-list record of the conductor.
    void FillConductorList(std::vector<ConductorListItem>& items, const char* kind, double depthFeet,
                           double lengthFeet);

    std::vector<Point3D*> PlanPoints() override { return {&ptEnd1, &ptEnd2}; }

    const char* m_className;
};
