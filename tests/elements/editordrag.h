#pragma once

// One drag as the editor's tool makes it: pick a part, grab, move, let go with the grid steps.

#include "elements/editorviewstate.h"
#include "elements/electrode.h"
#include "elements/elementeditstate.h"
#include "geometry/point3d.h"

namespace elementtest {

struct EditorDrag {
    /// The picked part (drag mode).
    int mode = 0;
    Point3D grab;
    Point3D to;
};

/// Drags `element` as `drag` says and ends the drag with the grid steps `step`; DragTo's answer.
inline int DragAndRound(Electrode& element, const EditorViewState& view, const EditorDrag& drag,
                        const Point3D& step) {
    ElementEditState edit;
    edit.iDragMode = drag.mode;
    element.BeginDrag(edit, drag.grab.x, drag.grab.y, drag.grab.z);
    const int answer = element.DragTo(edit, view, drag.to.x, drag.to.y, drag.to.z, 0);
    element.EndDrag(edit, step.x, step.y, step.z);
    return answer;
}

}  // namespace elementtest
