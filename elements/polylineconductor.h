#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "elements/polylineelement.h"

/// A buried conductor along an open polyline: what the polyline ground conductor and the 3-D
/// polyline conductor add to the polyline vertex machinery (trimming and extension, detail
/// reduction, drawing, the description, materials, substitutions, the check and the segments).
class PolylineConductor : public PolylineElement {
public:
    void UpdateConductorRadius() override;
    /// Cuts the picked segment between its neighbouring crossings; the part beyond the cut, when
    /// there is one, is returned for the caller to add to the element list.
    std::unique_ptr<Electrode> TrimAtPick(int& counter) override;
    int ExtendEndsToCrossings() override;
    int IntersectLineX(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) override;
    int IntersectLineY(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// A cylinder per piece and a sphere at every end; final, so that DrawsRoundSolidsOnly holds.
    void Draw3D(GlDrawContext& context) final;
    bool DrawsRoundSolidsOnly() const final { return true; }
    void SetDepth(double depth) override;
    double GetDepth() const override;
    /// Merges inner segments no longer than `tolerance` metres into their neighbours.
    int ReduceDetail(double tolerance) override;
    /// The conductor's length from the parameters: plan length for the one-depth polyline, 3-D for
    /// the 3-D polyline.
    int GetMaterials(std::vector<MaterialItem>& items) override;
    /// A row per piece from the parameters (feet): a "Horizontal Conductor" of plan length at the
    /// polyline's depth, or for the 3-D polyline a "Conductor" of 3-D length at the mean depth of
    /// its ends.
    int GetConductorList(std::vector<ConductorListItem>& items) override;
    /// The shield conductor, overhead conductor and polygonal line along the vertices (the first
    /// two need two vertices).
    std::unique_ptr<Electrode> SubstituteShieldConductor();
    std::unique_ptr<Electrode> SubstituteOverheadConductor();
    std::unique_ptr<Electrode> SubstitutePolygonalLine();
    /// The conductor must be in the data library; a polyline made only of pieces shorter than
    /// three conductor diameters is reported (the segmentation merges shorter pieces into their
    /// neighbours, and the element itself is never changed).
    int Check(int& remove) override;
    /// One segment per polyline segment of the parameters, short pieces merged as the check says.
    int Segment(SegmentTable& segments, int group, int elementIndex) override;

protected:
    /// `movesDepth`: a dragged vertex takes the z of the cursor as well.
    PolylineConductor(ElementHost* host, bool movesDepth, VertexLayout vertices);

    /// The value the segments take as their diameter; the conductor's own diameter by default.
    virtual double SegmentDiameter(double conductorDiameter) const;
    /// A new element of the type along the vertices (triples of ParameterTriples between the
    /// `head` and `tail` values), with this element's attributes; null while the type has no class.
    std::unique_ptr<Electrode> SubstituteAlong(int type, std::vector<double> head, std::vector<double> tail);
};
