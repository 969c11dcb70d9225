/*
 * Picking, dragging and grid rounding for elements whose shape is a list of points. PlanPoints
 * supplies pointers that are written through, while Handles supplies copies for measuring and
 * picking; by default both have the same order, so handle k is point k-1. ElementEditState carries
 * a drag from step to step: BeginDrag stores offsets, DragTo applies them and marks the points it
 * moved, and EndDrag reads those marks to choose what the grid rounds.
 */
#include "elements/handlepointselement.h"

#include <cstddef>

#include "common/programsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementtransforms.h"
#include "elements/pointsets.h"

HandlePointsElement::HandlePointsElement(ElementHost* host, HandleRules rules)
    : PlanPointsElement(host), m_rules(rules) {}

std::vector<Point3D> HandlePointsElement::PointValues() const {
    // PlanPoints only names the points; reading them through it changes nothing.
    std::vector<Point3D> values;
    for (const Point3D* p : const_cast<HandlePointsElement*>(this)->PlanPoints())
        values.push_back(*p);
    return values;
}

std::vector<Point3D> HandlePointsElement::Handles() const {
    return PointValues();
}

void HandlePointsElement::PlaceAt(double x, double y, double z, int viewMode) {
    iDragMode = m_rules.placedHandle;
    for (Point3D* p : PlanPoints())
        PlaceInView(*p, x, y, z, m_rules.placesInPlan ? 1 : viewMode);
}

void HandlePointsElement::BeginDrag(ElementEditState& edit, double x, double y, double z) {
    const Point3D grab(x, y, z);
    // The offsets are indexed by handle here and by point in the whole move below, so DragTo must
    // run with the same drag mode that was set when the drag began.
    if (edit.iDragMode != 0) {
        edit.GrabPoints(Handles(), grab);
        return;
    }
    std::size_t k = 0;
    for (const Point3D* p : PlanPoints())
        edit.GrabOffset(k++) = *p - grab;
}

int HandlePointsElement::DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y,
                                double z, int) {
    if (DragRefused())
        return 0;
    const Point3D cursor(x, y, z);
    const int mode = edit.iDragMode;
    int snapped = 0;
    if (mode == 0) {
        std::size_t k = 0;
        // Each step starts from the stored offset, not from the last position, so steps do not
        // accumulate: a point at x 12 grabbed at 10 keeps offset 2 and lands on 17 when the cursor
        // is at 15.
        for (Point3D* p : PlanPoints()) {
            *p = cursor + edit.GrabOffset(k);
            edit.SetMoved(k++, 1);
        }
        snapped = SnapWhole(edit, state);
    } else if (mode >= 1 && mode <= static_cast<int>(Handles().size())) {
        snapped = MoveHandle(edit, state, mode, cursor + edit.GrabOffset(static_cast<std::size_t>(mode - 1)));
    } else {
        return 0;
    }
    PointsDragged(edit);
    return snapped;
}

int HandlePointsElement::MoveHandle(ElementEditState& edit, const EditorViewState& state, int handle,
                                    const Point3D& to) {
    const std::vector<Point3D*> points = PlanPoints();
    const auto k = static_cast<std::size_t>(handle - 1);
    Point3D& moved = *points[k];
    // Read before the assignment, because `moved` refers to the point itself and its old height
    // would be lost.
    const double height = moved.z;
    moved = to;
    if (m_rules.handlesKeepHeight)
        moved.z = height;
    int snapped = 0;
    if (m_rules.snapsToModel) {
        m_seeksSnap = true;
        // The anchor is the handle before this one, wrapping round: of 4 points, k = 0 gives (0 +
        // 4 - 1) % 4 = 3. Adding the size first keeps the unsigned index from going below zero.
        // The flag is raised just for this search.
        snapped = SnapDragPoint(state, moved, *points[(k + points.size() - 1) % points.size()]);
        m_seeksSnap = false;
    }
    // A snapped point is marked as not moved, so that EndDrag leaves it in place unless the rules
    // round every point.
    edit.SetMoved(k, !snapped);
    return snapped;
}

void HandlePointsElement::EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) {
    if (!g_Snapping)
        return;
    std::size_t k = 0;
    for (Point3D* p : PlanPoints())
        if (edit.Moved(k++) || m_rules.roundsEveryPoint)
            SnapToGrid(*p, stepX, stepY, stepZ);
}

int HandlePointsElement::HitTest(int screenX, int screenY, const ViewTransform& view,
                                 ElementEditState& edit) {
    const PointListPick pick =
        PickPointList(ProjectedPixels(Handles(), view), screenX, screenY, m_rules.closed);
    // A negative vertex is a miss and must not overwrite the stored fraction.
    if (pick.vertex >= 0)
        edit.dPickFraction = pick.fraction;
    return edit.TakePick(pick.vertex);
}

int HandlePointsElement::PickHandle(int screenX, int screenY, const ViewTransform& view) const {
    return PickedPoint(Handles(), screenX, screenY, view);
}

void HandlePointsElement::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    const int margin =
        enlarge && m_rules.enlargedScreenMargin >= 0 ? m_rules.enlargedScreenMargin : m_rules.screenMargin;
    rect = ProjectedBounds(Handles(), view, margin);
}

void HandlePointsElement::GetExtent(Point3D& minimum, Point3D& maximum) const {
    PointsExtent(Handles(), minimum, maximum);
}

void HandlePointsElement::SetDepth(double depth) {
    if (!m_rules.levelDepth)
        return;
    // Depth counts downward and z upward, so depth 1.5 puts every point at z = -1.5.
    for (Point3D* p : PlanPoints())
        p->z = -depth;
}

double HandlePointsElement::GetDepth() const {
    if (!m_rules.levelDepth)
        return PlanPointsElement::GetDepth();
    return -PointValues().front().z;
}
