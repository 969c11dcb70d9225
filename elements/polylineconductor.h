#pragma once

#include <memory>
#include <string>
#include <vector>

#include "elements/electrode.h"

/// A buried conductor along an open polyline: the vertex machinery that the polyline ground
/// conductor and the 3-D polyline conductor share (placement, vertex insertion and removal, drags
/// with snapping and the Shift+Control neighbour slide, hit test, distances and intersections,
/// trimming and extension, detail reduction, transformations, drawing, the DXF polyline and the
/// description). Grab offsets and moved flags of a drag are
/// numbered by vertex. `iDragMode` holds the current vertex: 0 none (a drag moves the whole polyline), k the
/// vertex at position k - 1.
class PolylineConductor : public Electrode {
public:
    void PlaceAt(double x, double y, double z, int viewMode) override;
    /// Inserts the midpoint of the current vertex's segment (shows a message without one).
    void InsertVertex() override;
    int RemoveVertex(int doIt) override;
    void BeginDrag(ElementEditState& edit, double x, double y, double z) override;
    /// The current vertex with the editor's snaps (or the whole polyline without one); with Shift
    /// and Control (key flags 4 and 8) the neighbours slide so that both segments at the vertex keep
    /// their directions.
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    /// A vertex within 8 pixels becomes the pick's drag mode; else a segment within 8 pixels picks
    /// the whole, with the segment and the fraction along it.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    /// Also takes the picked segment and fraction, which vertex insertion and trimming use.
    void AcceptPick(const ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    void UpdateConductorRadius() override;
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    double DistanceToSegment(const Point3D& a, const Point3D& b, Point3D& nearest) override;
    double IntersectSegment(const Point3D& a, const Point3D& b, Point3D& point) override;
    double IntersectElement(Electrode& other, Point3D& point) override;
    int GetVertices(std::vector<Point3D>& points, int flag) override;
    /// Cuts the picked segment between its neighbouring crossings; the part beyond the cut, when
    /// there is one, is returned for the caller to add to the element list.
    std::unique_ptr<Electrode> TrimAtPick(int& counter) override;
    int ExtendEndsToCrossings() override;
    int IntersectLineX(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) override;
    int IntersectLineY(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    int WriteDXF(common::TextFile& file) override;
    void GetDescription(std::string& text) override;
    void SetDepth(double depth) override;
    double GetDepth() const override;
    double GetConductorDiameter() const override;
    /// Merges inner segments no longer than `tolerance` metres into their neighbours.
    int ReduceDetail(double tolerance) override;
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;
    void Rotate(double cx, double cy, double cz, double angle) override;
    void Transform(double x, double y, double z, int mode) override;
    /// The conductor's length from the parameters: plan length for the one-depth polyline, 3-D for
    /// the 3-D polyline.
    int GetMaterials(std::vector<MaterialItem>& items) override;
    /// The shield conductor, overhead conductor and polygonal line along the vertices (the first
    /// two need two vertices).
    std::unique_ptr<Electrode> SubstituteShieldConductor() override;
    std::unique_ptr<Electrode> SubstituteOverheadConductor() override;
    std::unique_ptr<Electrode> SubstitutePolygonalLine() override;
    /// The conductor must be in the data library; a polyline made only of pieces shorter than
    /// three conductor diameters is reported (the segmentation merges shorter pieces into their
    /// neighbours, and the element itself is never changed).
    int Check(int& remove) override;
    /// One segment per polyline segment of the parameters, short pieces merged as the check says.
    int Segment(SegmentTable& segments, int group, int elementIndex) override;

    /// Removes, from the first segment on, the first vertex of every segment shorter than
    /// `minimum` (plan or 3-D length) until none is left or fewer than two vertices remain: the
    /// polyline the analysis takes when its conductor is too thick for such short pieces.
    static void DropShortSegments(std::vector<Point3D>& vertices, double minimum, bool planar);
    /// A vertex inserted before `position`, or removed.
    void InsertVertexAt(std::size_t position, const Point3D& point);
    void RemoveVertexAt(std::size_t position);

    std::vector<Point3D> vVertices;
    double dRadius = 0.0;  ///< conductor radius, metres
    static constexpr double PolylineConductor::*kClonedRadius =
        &PolylineConductor::dRadius;  ///< kept by Clone
    int iNearestSegment = -1;         ///< end vertex of the segment the last distance search found; -1 none
    int iDraggedVertex = -1;          ///< skipped by the element's own distance tests while snapped
    int iPickSegment = -1;            ///< segment holding the accepted pick, -1 none
    double dPickFraction = -1.0;      ///< where along that segment the accepted pick lies

protected:
    /// `movesDepth`: a dragged vertex takes the z of the cursor as well.
    PolylineConductor(ElementHost* host, bool movesDepth);

    /// Sets the vertex list; every drag offset is its vertex and every moved flag 1.
    void SetVertices(std::vector<Point3D> vertices);
    /// The vertices as the parameters hold them: x, y, z in feet, z negative below ground.
    virtual std::vector<Point3D> ParameterTriples() const = 0;
    /// The same in metres.
    std::vector<Point3D> ParameterVertices() const;
    /// The value the segments take as their diameter; the conductor's own diameter by default.
    virtual double SegmentDiameter(double conductorDiameter) const;
    /// A new element of the type along the vertices (triples of ParameterTriples between the
    /// `head` and `tail` values), with this element's attributes; null while the type has no class.
    std::unique_ptr<Electrode> SubstituteAlong(int type, std::vector<double> head, std::vector<double> tail);

private:
    /// The Shift+Control slide of the neighbours of vertex c, which moved from `old`; `closed`
    /// tells whether the polyline was closed before the move.
    void SlideNeighbours(std::size_t c, const Point3D& old, bool closed);

    bool m_movesDepth;
};
