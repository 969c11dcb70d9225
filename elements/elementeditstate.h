#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "geometry/point3d.h"

/// What the active tool of one view knows about the element it picked and drags: the part a drag
/// moves, where the pick lies, the grab offsets and which points the drag moved. HitTest fills it,
/// BeginDrag, DragTo and EndDrag read and extend it, and the element itself keeps none of it, so
/// that picking never changes the model and two views pick and drag without disturbing each
/// other. For the drag that follows PlaceAt the tool takes the element's `iDragMode`.
struct ElementEditState {
    /// What a drag moves: 0 the whole element, 1 the first end, 2 the second (classes add codes:
    /// corners, vertices).
    int iDragMode = 0;
    /// The part of a symbol the pick hit (0: the symbol itself).
    int iHitPart = 0;
    /// Where the pick lies along the picked line or segment, 0 to 1; -1 for none.
    double dPickFraction = -1.0;
    /// The polyline segment holding the pick; -1 for none.
    int iPickSegment = -1;
    /// Dragged points minus the grab point, in the order the class numbers its points.
    std::vector<Point3D> vGrabOffsets;
    /// 1 for each point the drag moved without a point snap (grid rounding applies to it).
    std::vector<int> vMovedFlags;

    /// The grab offset of point k; zero until BeginDrag stored one.
    Point3D& GrabOffset(std::size_t k) {
        if (vGrabOffsets.size() <= k)
            vGrabOffsets.resize(k + 1);
        return vGrabOffsets[k];
    }
    /// A pick's answer taken as the drag mode: -1 (nothing reached) gives 0 and leaves the mode,
    /// any other the drag mode and 1.
    int TakePick(int hit) {
        if (hit < 0)
            return 0;
        iDragMode = hit;
        return 1;
    }
    /// Grab offsets 0, 1, ... of the points in order, from the grab point.
    void GrabPoints(std::span<const Point3D> points, const Point3D& grab) {
        std::size_t k = 0;
        for (const Point3D& point : points)
            GrabOffset(k++) = point - grab;
    }
    void GrabPoints(std::initializer_list<Point3D> points, const Point3D& grab) {
        GrabPoints(std::span<const Point3D>(points.begin(), points.size()), grab);
    }
    void SetMoved(std::size_t k, int moved) {
        if (vMovedFlags.size() <= k)
            vMovedFlags.resize(k + 1, 0);
        vMovedFlags[k] = moved;
    }
    int Moved(std::size_t k) const { return k < vMovedFlags.size() ? vMovedFlags[k] : 0; }
};
