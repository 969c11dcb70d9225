#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "elements/electrode.h"
#include "elements/handlepointselement.h"
#include "elements/propertiesformrunner.h"
#include "elements/verticalspanelement.h"
#include "platform/api/dc.h"

namespace common {
class TextFile;
}

/// What the vertical rods share (the single rod, the rod in ground enhancement material and the
/// chemical rod): a top and a bottom point on one vertical, with PARAMETERS 0 to 3 the x and y of
/// the top, the burial depth of the top and the rod length (feet). They are placed, dragged (the
/// top snapping to a conductor), picked, measured, transformed, drawn in 3-D and written to DXF
/// alike, take their radius from the conductor library unless they say otherwise, and keep their
/// connector type (at the way back to a single rod) in one parameter; the classes add their 2-D
/// symbol, solver model and form.
class VerticalRod : public VerticalSpanElement<VerticalRod, HandlePointsElement> {
public:
    /// Grid snapping of both ends keeping the rod length.
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    /// +infinity while the rod itself is being dragged, so that it never snaps to itself.
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    /// The radius of the library conductor.
    void UpdateConductorRadius() override;
    /// A hexagonal prism of the rod radius (at least the view's smallest) from top to bottom.
    void Draw3D(GlDrawContext& context) override;
    /// In 2-D the rod's symbol at the top, in 3-D its axis and circles of the rod radius at both
    /// ends. 0 when the drawing factor or the layer fails.
    int WriteDXF(common::TextFile& file) override;
    /// A single rod with the same top, length and connector.
    std::unique_ptr<Electrode> SubstituteBuriedConductor();
    /// A two-vertex shield conductor along the axis.
    std::unique_ptr<Electrode> SubstituteShieldConductor();

    Point3D ptTop;
    Point3D ptBottom;         ///< same x and y as the top
    double dRodRadius = 0.0;  ///< metres
    int bDragging = 0;        ///< set while DragTo looks for a conductor to snap to
    static constexpr double VerticalRod::*kClonedRadius = &VerticalRod::dRodRadius;  ///< kept by Clone
    static constexpr Point3D VerticalRod::*kSpanUpper = &VerticalRod::ptTop;
    static constexpr Point3D VerticalRod::*kSpanLower = &VerticalRod::ptBottom;

protected:
    std::vector<Point3D*> PlanPoints() override { return {&ptTop, &ptBottom}; }
    /// Scaled, turned or mirrored, the bottom stays under the top.
    void PlanPointsMoved() override;
    /// The rod moved whole: its top snaps to a conductor when one is near and the bottom follows
    /// it under the top; 1 when it snapped.
    int SnapWhole(ElementEditState& edit, const EditorViewState& state) override;
    /// `className` names the class in the DXF file; `connector` is the position of the connector
    /// type in PARAMETERS. `rectMinimum` and `rectFactor` size the symbol square of GetScreenRect:
    /// the larger of the minimum and the factor times the view's pixel factor and the symbol
    /// scale, in pixels.
    VerticalRod(ElementHost* host, const char* className, std::size_t connector, double rectMinimum,
                double rectFactor);

    /// The rod's properties form of `file`: PARAMETERS from the geometry before each showing, the
    /// geometry and the library radius from PARAMETERS after, the depth and length checked
    /// (RodFormRefusal).
    elementform::PropertiesForm RodForm(const char* file, std::span<const elementform::ParameterField> fields,
                                        const elementform::CommonItems& common);
    /// What the 2-D symbols are drawn from: the projected top and bottom, the plan view or not,
    /// the symbol radius (pixels) and the layer pen.
    struct SymbolFrame {
        double x, y, xb, yb;
        bool plan;
        double r;
        platform::Pen pen;
    };
    /// In the plan and side views (projections 1 to 4): a dot of radius `dot` times the symbol
    /// radius filled in the layer colour at the top, then `outline` with the layer pen and no
    /// brush; the pen and brush are restored after.
    void DrawRodSymbol(platform::Dc& dc, const ViewTransform& view, double dot,
                       const std::function<void(const SymbolFrame&)>& outline);

    /// Top and bottom from PARAMETERS 0 to 3.
    void RodFromParameters();
    /// PARAMETERS 0 to 3 from the top and bottom.
    void RodToParameters();
    /// What is wrong with the burial depth and rod length of PARAMETERS 2 and 3 as a properties form
    /// left them, as the user is told it; empty when they stand.
    std::string RodFormRefusal() const;
    /// The top and the bottom (metres) as the solver takes them: from PARAMETERS, not the geometry.
    std::pair<Point3D, Point3D> SegmentEnds() const;
    /// Height (metres, negative) of the interface below the top soil layer when the model has two
    /// layers or more; -1e6 (no interface) otherwise.
    double SoilInterfaceZ() const;
    /// One buried segment from `a` down to `b` of the diameter and resistance (ohm per metre),
    /// permeability 1, or two when the piece crosses the interface below the top soil layer, so
    /// that each piece lies in one layer. Returns 1.
    int AddSegmentSplitAtLayer(SegmentTable& segments, int group, const Point3D& a, const Point3D& b,
                               double diameter, double resistance, int elementIndex);

private:
    const char* m_className;
    std::size_t m_connector;
    double m_rectMinimum;
    double m_rectFactor;
};

/// The DXF symbol of a rod seen from above: a polyline of width `w` through three vertices at
/// (x, y + w/2), (x, y - w/2), (x, y + w/2) joined by half circles (bulge -1), a ring.
std::string DxfRodSymbol(const std::string& layerGroup, double x, double y, double w);
/// A rod in 3-D: its axis and a circle of radius `radius` (DXF units) at each end.
std::string DxfRodSolid(const std::string& layerGroup, const Point3D& top, const Point3D& bottom,
                        double factor, double radius);
