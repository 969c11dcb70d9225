/*
 * Drags an element with two ends by noting how far each end lies from the cursor and adding that
 * offset back at every cursor move. Begin comes first, then To for each move, then End. They share
 * the ElementEditState, where slot 0 belongs to the first end and slot 1 to the second.
 */
#include "elements/endpairdrag.h"

#include <cstddef>

#include "common/programsettings.h"
#include "elements/elementeditstate.h"

void EndPairDrag::Begin(ElementEditState& edit, const Point3D& first, const Point3D& second, double x,
                        double y, double z) const {
    if (edit.iDragMode == 0) {
        edit.GrabPoints({first, second}, Point3D(x, y, z));
        return;
    }
    if (edit.iDragMode != 1 && edit.iDragMode != 2)
        return;
    const std::size_t k = edit.iDragMode == 1 ? 0 : 1;
    Point3D& offset = edit.GrabOffset(k);
    const Point3D& end = k == 0 ? first : second;
    offset.x = end.x - x;
    offset.y = end.y - y;
    // Without depth the z offset keeps its old value, and To does not read it.
    if (withDepth)
        offset.z = end.z - z;
}

int EndPairDrag::To(ElementEditState& edit, Point3D& first, Point3D& second, const Point3D& cursor,
                    const std::function<int(Point3D& end, const Point3D& anchor)>& snap) const {
    if (edit.iDragMode == 0) {
        first = cursor + edit.GrabOffset(0);
        second = cursor + edit.GrabOffset(1);
        edit.SetMoved(0, 1);
        edit.SetMoved(1, 1);
        return 0;
    }
    if (edit.iDragMode != 1 && edit.iDragMode != 2)
        return 0;
    const std::size_t k = edit.iDragMode == 1 ? 0 : 1;
    Point3D& end = k == 0 ? first : second;
    const Point3D& anchor = k == 0 ? second : first;
    const Point3D offset = edit.GrabOffset(k);
    // An end at x = 10 grabbed at 10.4 has offset -0.4, so a cursor at 12 puts it at 11.6 without
    // a jump.
    end.x = cursor.x + offset.x;
    end.y = cursor.y + offset.y;
    if (withDepth)
        end.z = cursor.z + offset.z;
    const int snapped = snap(end, anchor);
    // A snapped end counts as not moved, so End does not round it off the point it snapped to.
    edit.SetMoved(k, !snapped);
    return !snapped;
}

void EndPairDrag::End(const ElementEditState& edit, Point3D& first, Point3D& second, double stepX,
                      double stepY, double stepZ) {
    if (!g_Snapping)
        return;
    if (edit.Moved(0))
        SnapToGrid(first, stepX, stepY, stepZ);
    if (edit.Moved(1))
        SnapToGrid(second, stepX, stepY, stepZ);
}
