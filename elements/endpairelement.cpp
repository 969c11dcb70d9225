#include "elements/endpairelement.h"

#include "common/programsettings.h"

EndPairElement::EndPairElement(ElementHost* host, bool withDepth, int screenMargin, int enlargedScreenMargin)
    : HandlePointsElement(host, {.placedHandle = 1,
                                 .levelDepth = true,
                                 .snapsToModel = true,
                                 .screenMargin = screenMargin,
                                 .enlargedScreenMargin = enlargedScreenMargin}),
      m_withDepth(withDepth) {}

int EndPairElement::MoveHandle(ElementEditState& edit, const EditorViewState& state, int handle,
                               const Point3D& to) {
    Point3D end = to;
    if (!m_withDepth)
        end.z = PlanPoints()[handle == 1 ? 0 : 1]->z;
    return !HandlePointsElement::MoveHandle(edit, state, handle, end);
}

void EndPairElement::EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) {
    if (!g_Snapping)
        return;
    HandlePointsElement::EndDrag(edit, stepX, stepY, stepZ);
    PlanPointsMoved();
}
