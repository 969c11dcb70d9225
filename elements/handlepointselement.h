#pragma once

#include <vector>

#include "elements/planpointselement.h"

/// An element the editor reshapes by its handle points: a click near a handle picks it (drag mode
/// 1 to n, handle 1 first), a click on the pieces between the handles picks the whole element
/// (mode 0); a drag moves what was picked and the grid rounds what the drag moved. The class names
/// its points (PlanPoints, which the transforms move as well) and, where its handles are not those
/// points themselves (the corners of an outline kept as two points), its handles and how a handle
/// moves the points. Placing, picking, dragging, the screen rectangle and the extent are then
/// this base's.
class HandlePointsElement : public PlanPointsElement {
public:
    /// Every point at the cursor point as the view shows it (or in plan, whatever the view, when
    /// the rules say so); the drag that follows moves the handle the rules name.
    void PlaceAt(double x, double y, double z, int viewMode) override;
    /// The grab offsets from the cursor: of every point for a whole move, of every handle for the
    /// drag of one (each in its order).
    void BeginDrag(ElementEditState& edit, double x, double y, double z) override;
    /// Nothing while DragRefused. Mode 0 moves every point with the cursor (then SnapWhole), mode k
    /// hands handle k's new place to MoveHandle; PointsDragged follows. 1 when it snapped.
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    /// While grid snapping is on: the points the drag moved, unless a point snap placed them (or
    /// every point, when the rules say so).
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    /// A handle within the pick tolerance gives its drag mode, a piece between the handles the
    /// whole (PickPointList; round the outline when it is closed), with where along the piece the
    /// pick lies; a miss leaves `edit`.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    /// The projected handles' bounds, grown by the rules' margin (or their enlarged one).
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    /// Per coordinate the smallest and the largest of the handles.
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    /// Where the rules say the points keep one level: every point to the depth, and the depth of
    /// the first; else no depth (as every element).
    void SetDepth(double depth) override;
    double GetDepth() const override;

protected:
    struct HandleRules {
        /// The handle the drag after PlaceAt moves: 1 draws the element out from its last point,
        /// 2 from its first.
        int placedHandle = 1;
        /// The click sets the points' plan position in any view (a shape drawn out in plan).
        bool placesInPlan = false;
        /// The pieces run from the last handle back to the first (an outline).
        bool closed = false;
        /// The grid rounds every point after a drag, moved or not (points that hang together).
        bool roundsEveryPoint = false;
        /// The points stand at one level, which SetDepth and GetDepth mean.
        bool levelDepth = false;
        /// A dragged handle snaps to the model by the view's snaps, anchored at the handle before
        /// it (for two, the other one).
        bool snapsToModel = false;
        /// A dragged handle moves in plan only: it keeps its height whatever the cursor's.
        bool handlesKeepHeight = false;
        /// Pixels the screen rectangle leaves round the projected handles.
        int screenMargin = 2;
        /// Pixels of the enlarged screen rectangle; below 0 the same as screenMargin.
        int enlargedScreenMargin = -1;
    };
    HandlePointsElement(ElementHost* host, HandleRules rules);

    /// Where the handles stand, handle 1 first; by default the points themselves.
    virtual std::vector<Point3D> Handles() const;
    /// Moves handle `handle` (1 to n) to `to` and marks in `edit` the points it moved; 1 when it
    /// snapped to a point. By default the point of that number goes there (and snaps when the rules
    /// say so).
    virtual int MoveHandle(ElementEditState& edit, const EditorViewState& state, int handle,
                           const Point3D& to);
    /// After a whole move (drag mode 0): a class whose whole snaps to the model (a rod's top, a
    /// joint onto a conductor) moves it on here and marks in `edit` what the grid may round; 1 when
    /// it snapped. By default nothing snaps.
    virtual int SnapWhole(ElementEditState& edit, const EditorViewState& state) {
        (void)edit;
        (void)state;
        return 0;
    }
    /// After every drag step that moved points; `edit` says what was dragged.
    virtual void PointsDragged(const ElementEditState& edit) { (void)edit; }
    /// A class whose points must not move now (a computation reads them) refuses the drag.
    virtual bool DragRefused() const { return false; }
    /// The handle (1 to n) within the pick tolerance of the screen point, the first of several;
    /// 0 for none. For classes that pick their outline by themselves.
    int PickHandle(int screenX, int screenY, const ViewTransform& view) const;
    /// True while a dragged handle looks for a point to snap to: the element's own distances
    /// answer +infinity then, so that it never finds itself.
    bool SeeksSnap() const { return m_seeksSnap; }

private:
    /// The points PlanPoints names, read.
    std::vector<Point3D> PointValues() const;

    HandleRules m_rules;
    bool m_seeksSnap = false;
};
