#pragma once

#include "elements/handlepointselement.h"

/// An element given by two ends that the editor reshapes end by end (the straight conductors, the
/// three-phase bus): placing draws it out from the first end, drag mode 0 moves both ends, modes 1
/// and 2 the first or the second end in plan (with `withDepth` in z too), which the view's snaps may
/// then move on; the grid rounds the ends that moved and did not snap to a point. The ends stand at
/// one depth unless the class says otherwise.
class EndPairElement : public HandlePointsElement {
public:
    /// The ends' grid rounding, after which the class follows them (PlanPointsMoved).
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;

protected:
    EndPairElement(ElementHost* host, bool withDepth, int screenMargin, int enlargedScreenMargin);

    /// Answers 1 when the end did not snap to a point (the grid then rounds it), 0 when it did.
    int MoveHandle(ElementEditState& edit, const EditorViewState& state, int handle,
                   const Point3D& to) override;
};
