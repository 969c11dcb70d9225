/*
 * Sets up the shared handle dragging for elements with two ends and turns its snap answer round,
 * so that a nonzero result means the grid may still round the end.
 */
#include "elements/endpairelement.h"

#include "common/programsettings.h"

EndPairElement::EndPairElement(ElementHost* host, bool withDepth, int screenMargin, int enlargedScreenMargin)
    : HandlePointsElement(host, {.placedHandle = 1,
                                 .levelDepth = true,
                                 .snapsToModel = true,
                                 .handlesKeepHeight = !withDepth,
                                 .screenMargin = screenMargin,
                                 .enlargedScreenMargin = enlargedScreenMargin}) {}

int EndPairElement::MoveHandle(ElementEditState& edit, const EditorViewState& state, int handle,
                               const Point3D& to) {
    return !HandlePointsElement::MoveHandle(edit, state, handle, to);
}

void EndPairElement::EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) {
    if (!g_Snapping)
        return;
    // The rounding must come before PlanPointsMoved, so that whatever follows the ends sees their
    // final places.
    HandlePointsElement::EndDrag(edit, stepX, stepY, stepZ);
    PlanPointsMoved();
}
