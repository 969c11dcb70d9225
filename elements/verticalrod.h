#pragma once

#include <string>

#include "elements/electrode.h"

namespace common {
class TextFile;
}

/// What the vertical rods share (the single rod, the rod in ground enhancement material and the
/// chemical rod): a top and a bottom point on one vertical, with PARAMETERS 0 to 3 the x and y of
/// the top, the burial depth of the top and the rod length (feet). They are placed, dragged (the
/// top snapping to a conductor), picked, measured and transformed alike; the classes add their
/// drawing, solver model and form.
class VerticalRod : public Electrode {
public:
    void PlaceAt(double x, double y, double z, int viewMode) override;
    void BeginDrag(ElementEditState& edit, double x, double y, double z) override;
    /// Moves the rod; its top snaps to a conductor when one is near and the bottom follows it under
    /// the top. Returns 1 when it snapped.
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    /// Grid snapping of both ends keeping the rod length.
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    /// +infinity while the rod itself is being dragged, so that it never snaps to itself.
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    void SetDepth(double depth) override;
    double GetDepth() const override;
    void SetLength(double length) override;
    double GetLength() override;
    /// 0: a rod is no horizontal conductor for the equivalent-radius search.
    double GetConductorDiameter() const override;
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;
    void Rotate(double cx, double cy, double cz, double angle) override;
    void Transform(double x, double y, double z, int mode) override;

    Point3D ptTop;
    Point3D ptBottom;         ///< same x and y as the top
    double dRodRadius = 0.0;  ///< metres
    int bDragging = 0;        ///< set while DragTo looks for a conductor to snap to

protected:
    /// `rectMinimum` and `rectFactor` size the symbol square of GetScreenRect: the larger of the
    /// minimum and the factor times the view's pixel factor and the symbol scale, in pixels.
    VerticalRod(ElementHost* host, double rectMinimum, double rectFactor);

    /// Top and bottom from PARAMETERS 0 to 3.
    void RodFromParameters();
    /// PARAMETERS 0 to 3 from the top and bottom.
    void RodToParameters();
    /// What is wrong with the burial depth and rod length of PARAMETERS 2 and 3 as a properties form
    /// left them, as the user is told it; empty when they stand.
    std::string RodFormRefusal() const;
    /// The top and the bottom (metres) as the solver takes them: from PARAMETERS, not the geometry.
    void SegmentEnds(Point3D& top, Point3D& bottom) const;
    /// The rod's DXF entities: in 2-D its symbol at the top, in 3-D its axis and circles of the
    /// rod radius at both ends. 0 when the drawing factor or the layer fails.
    int WriteRodDxf(common::TextFile& file, const char* className) const;
    /// Height (metres, negative) of the interface below the top soil layer when the model has two
    /// layers or more; -1e6 (no interface) otherwise.
    double SoilInterfaceZ() const;
    /// One buried segment from `a` down to `b` of the diameter and resistance (ohm per metre),
    /// permeability 1, or two when the piece crosses the interface below the top soil layer, so
    /// that each piece lies in one layer. Returns 1.
    int AddSegmentSplitAtLayer(SegmentTable& segments, int group, const Point3D& a, const Point3D& b,
                               double diameter, double resistance, int elementIndex);

private:
    double m_rectMinimum;
    double m_rectFactor;
};

/// The DXF symbol of a rod seen from above: a polyline of width `w` through three vertices at
/// (x, y + w/2), (x, y - w/2), (x, y + w/2) joined by half circles (bulge -1), a ring.
std::string DxfRodSymbol(const std::string& layerGroup, double x, double y, double w);
/// A rod in 3-D: its axis and a circle of radius `radius` (DXF units) at each end.
std::string DxfRodSolid(const std::string& layerGroup, const Point3D& top, const Point3D& bottom,
                        double factor, double radius);
