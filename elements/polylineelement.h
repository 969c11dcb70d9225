#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "elements/electrode.h"
#include "elements/picktolerance.h"

namespace platform {
class Dc;
}

/// An element along a polyline of vertices: the vertex machinery that the buried polylines, the
/// aerial conductors and the polygonal chemical rod share (placement, vertex insertion and
/// removal, drags with snapping and the Shift+Control neighbour slide, hit test, distances and
/// intersections, the selection markers, transformations and the DXF polyline). Grab offsets and
/// moved flags of a drag are numbered by vertex. `iDragMode` holds the current vertex: 0 none (a
/// drag moves the whole polyline), k the vertex at position k - 1.
class PolylineElement : public Electrode {
public:
    /// Where a class keeps its vertices in the parameters (feet): the count at `count`, then from
    /// `first` on `stride` values a vertex: x, y and z (3), or x and y (2) at the one height the
    /// value at `height` gives (with `depth` a depth below ground).
    struct VertexLayout {
        std::size_t count = 0;
        std::size_t first = 1;
        std::size_t stride = 3;
        std::size_t height = 0;
        bool depth = false;
    };
    /// What differs between the polyline classes.
    struct Options {
        /// A dragged vertex takes the z of the cursor as well (else its z stays).
        bool movesDepth = false;
        /// Distance in pixels under which a click picks a vertex or a segment.
        int pickPixels = kPickTolerancePixels;
        /// Margin in pixels of the labelled screen rectangle; 0 for the conductor's own
        /// (the larger of 6 and its radius in pixels, plus 1).
        int labelMargin = 0;
        VertexLayout vertices;
    };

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
    /// A vertex within the pick distance becomes the pick's drag mode; else a segment within it
    /// picks the whole, with the segment and the fraction along it.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    /// Also takes the picked segment and fraction, which vertex insertion and trimming use.
    void AcceptPick(const ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    double DistanceToSegment(const Point3D& a, const Point3D& b, Point3D& nearest) override;
    double IntersectSegment(const Point3D& a, const Point3D& b, Point3D& point) override;
    double IntersectElement(Electrode& other, Point3D& point) override;
    int GetVertices(std::vector<Point3D>& points, int flag) override;
    int WriteDXF(common::TextFile& file) override;
    /// The current vertex and the 3-D length, or without one the conductor, group and length, in
    /// the user's unit.
    void GetDescription(std::string& text) override;
    double GetConductorDiameter() const override;
    /// Shifts every vertex so that the first gets z = -depth: the others keep their height above it.
    void SetDepth(double depth) override;
    /// The depth of the first vertex; +infinity without one.
    double GetDepth() const override;
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;
    void Rotate(double cx, double cy, double cz, double angle) override;
    void Transform(double x, double y, double z, int mode) override;
    /// The parameters reach the first vertex and hold every vertex the count announces, a whole
    /// number: what a record or an image must give before its vertices are decoded.
    int HasConsistentParameters(int defaultCount) override;
    bool TakesRecordLength() const override { return true; }

    /// Removes, from the first segment on, the first vertex of every segment shorter than
    /// `minimum` (plan or 3-D length) until none is left or fewer than two vertices remain: the
    /// polyline the analysis takes when its conductor is too thick for such short pieces.
    static void DropShortSegments(std::vector<Point3D>& vertices, double minimum, bool planar);
    /// A vertex inserted before `position`, or removed.
    void InsertVertexAt(std::size_t position, const Point3D& point);
    /// Whether a vertex is current (the drag mode 1 to n); if not, the user is asked to select one
    /// near where a new vertex should go.
    bool VertexChosenForInsert() const;
    void RemoveVertexAt(std::size_t position);
    /// Sets the vertex list.
    void SetVertices(std::vector<Point3D> vertices);

    std::vector<Point3D> vVertices;
    double dRadius = 0.0;  ///< conductor (or rod) radius, metres
    static constexpr double PolylineElement::*kClonedRadius = &PolylineElement::dRadius;  ///< kept by Clone
    int iNearestSegment = -1;     ///< end vertex of the segment the last distance search found; -1 none
    int iDraggedVertex = -1;      ///< skipped by the element's own distance tests while snapped
    int iPickSegment = -1;        ///< segment holding the accepted pick, -1 none
    double dPickFraction = -1.0;  ///< where along that segment the accepted pick lies

protected:
    PolylineElement(ElementHost* host, Options options);
    /// After every drag step and after the grid rounding at its end (snapping on or off): what a
    /// class computes from its vertices follows them.
    virtual void VerticesDragged(const ElementEditState& edit) { (void)edit; }

    /// The vertices as the parameters hold them (the layout of the options): x, y, z in feet.
    std::vector<Point3D> ParameterTriples() const;
    /// The vertices the count announces as far as the parameters hold them (a count no reader let
    /// in takes what is there); 0 for parameters that end before the first vertex.
    std::size_t HeldVertexCount() const;
    /// The same in metres.
    std::vector<Point3D> ParameterVertices() const;
    /// The vertices projected into the view, unrounded pixels.
    void ProjectVertices(const ViewTransform& view, std::vector<double>& sx, std::vector<double>& sy) const;
    /// The pieces between consecutive projected vertices, clipped, with the pen selected.
    static void DrawPieces(platform::Dc& dc, const ViewTransform& view, const std::vector<double>& sx,
                           const std::vector<double>& sy);
    /// The square markers of a selected polyline on its projected vertices, the current vertex's
    /// larger one with the cross where Add Vertex would insert, and the accepted pick.
    void DrawVertexMarkers(platform::Dc& dc, const ViewTransform& view, const std::vector<double>& sx,
                           const std::vector<double>& sy) const;
    /// With the layer pen selected: `draw` given the projected vertices, then the vertex markers;
    /// the pen is restored after.
    void DrawWithVertexMarkers(
        platform::Dc& dc, const ViewTransform& view,
        const std::function<void(const std::vector<double>& sx, const std::vector<double>& sy)>& draw);

    /// The element of one span of an explosion: its type and parameters.
    struct SpanPiece {
        int type;
        std::vector<double> parameters;
    };
    /// The explosion into one element per span, as `piece` makes it from the span's ends (feet, as
    /// ParameterTriples gives them; no piece leaves the span out), with this element's attributes
    /// and what `finish` gives each piece besides. 0 when a piece cannot be made; 1 and nothing made
    /// without `pieces`.
    int ExplodeSpans(std::vector<std::unique_ptr<Electrode>>* pieces,
                     const std::function<std::optional<SpanPiece>(const Point3D& a, const Point3D& b)>& piece,
                     const std::function<void(Electrode& piece)>& finish = {});

    const Options m_options;

private:
    /// The Shift+Control slide of the neighbours of vertex c, which moved from `old`; `closed`
    /// tells whether the polyline was closed before the move.
    void SlideNeighbours(std::size_t c, const Point3D& old, bool closed);
};
