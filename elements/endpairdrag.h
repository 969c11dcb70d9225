#pragma once

#include <functional>

#include "geometry/point3d.h"

class ElementEditState;

/// Dragging of an element given by two ends (the straight conductors, the three-phase bus): drag
/// mode 0 moves both ends, modes 1 and 2 the first or the second end in plan (with `withDepth` in
/// z too), which the snap may then move on; at the end the grid rounds the ends that were moved and
/// did not snap to a point.
struct EndPairDrag {
    bool withDepth = false;

    /// Keeps the grab offsets of the ends that drag mode moves (points 0 and 1).
    void Begin(ElementEditState& edit, const Point3D& first, const Point3D& second, double x, double y,
               double z) const;
    /// Moves the ends to the cursor. `snap` moves a dragged end, given the other one, and answers
    /// 1 when it snapped to a point. Returns 0 for a whole move, else 1 when the end did not snap.
    int To(ElementEditState& edit, Point3D& first, Point3D& second, const Point3D& cursor,
           const std::function<int(Point3D& end, const Point3D& anchor)>& snap) const;
    /// The grid rounding of the moved ends, while grid snapping is on.
    static void End(const ElementEditState& edit, Point3D& first, Point3D& second, double stepX, double stepY,
                    double stepZ);
};
