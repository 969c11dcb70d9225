#pragma once

#include <functional>
#include <string>

#include "elements/pointelement.h"

namespace common {
class TextFile;
}

/// What the connector and the pig tail share: one point of the ground system where conductors
/// are bonded, PARAMETERS 0 to 2 its x, y and z (feet, z negative below ground). It is dragged
/// with conductor snapping (and rounded to the grid only when it did not snap), measured by its
/// depth and moved by the plan transformations; it is no part of the grounding model.
class JointElement : public PointElement {
public:
    /// A click within the symbol's pick box (edges included) picks the joint whole.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    /// The symbol's drawing box.
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    /// The planar distance to the joint; +infinity while it is being dragged.
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;

    int bDragging = 0;  ///< set while DragTo looks for a conductor, which then never finds the joint
    int bSnapped = 0;   ///< 1 when the last DragTo put the joint on a conductor

protected:
    explicit JointElement(ElementHost* host) : PointElement(host, {}, true) {}
    /// Moves the dragged joint onto a conductor when the view's snaps find one; 1 then.
    int SnapWhole(ElementEditState& edit, const EditorViewState& state) override;
    /// The symbol's box on the screen about the joint's projected point `at`: where a click picks
    /// the joint (`pick`) or what its drawing covers.
    virtual platform::IntRect SymbolBox(const platform::IntPoint& at, const ViewTransform& view,
                                        bool pick) const = 0;
    /// The projected position and the symbol size max(1, 2 x pixel factor x symbol scale).
    double SymbolSize(const ViewTransform& view) const;
    /// Calls `symbol` with the projected position and the symbol size, the solid pen of the
    /// element's colour and no brush selected; both are restored after.
    void DrawJointSymbol(platform::Dc& dc, const ViewTransform& view,
                         const std::function<void(double x, double y, double size)>& symbol);
    /// Writes the joint's DXF symbol as one polyline of `className`'s layer whose VERTEX entities
    /// `vertices` makes from the layer group and the position and drawing factor (DXF units).
    /// 0 when the drawing factor or the layer fails.
    int WriteDxfPolyline(common::TextFile& file, const char* className,
                         const std::function<std::string(const std::string& layer, double x, double y,
                                                         double z, double factor)>& vertices);
};
