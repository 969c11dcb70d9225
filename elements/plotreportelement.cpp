/*
 * Keeps the two corners of a report element in step with its parameters, which hold feet while the
 * corners hold metres. EndDrag snaps the corners and reports a real change through CornersMoved,
 * so that the derived class can drop its result. While g_PlotUpdateCount is not zero, DragRefused
 * makes EndDrag leave the corners as they are.
 */
#include "elements/plotreportelement.h"

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/numberformat.h"
#include "common/programsettings.h"
#include "elements/elementeditstate.h"
#include "elements/plotgridslot.h"

void PlotReportElement::ApplyReportDefaults(int type, int page) {
    ApplyNonConductorDefaults(type, 2, 1, true);
    iPageId = page;
}

// `at.z2` is not read here: the caller passes the slot of the second height itself, and may pass
// `at.z1` for a level element. CornersToParameters does write `at.z2`.
void PlotReportElement::CornersFromParameters(const CornerParameters& at, std::size_t z2) {
    const auto& p = vParameters;
    ptCorner1 = Point3D(p[at.x1], p[at.y1], p[at.z1]) * kMetresPerFoot;
    ptCorner2 = Point3D(p[at.x2], p[at.y2], p[z2]) * kMetresPerFoot;
}

void PlotReportElement::CornersToParameters(const CornerParameters& at) {
    auto& p = vParameters;
    p[at.x1] = ptCorner1.x * kFeetPerMetre;
    p[at.y1] = ptCorner1.y * kFeetPerMetre;
    p[at.z1] = ptCorner1.z * kFeetPerMetre;
    p[at.x2] = ptCorner2.x * kFeetPerMetre;
    p[at.y2] = ptCorner2.y * kFeetPerMetre;
    p[at.z2] = ptCorner2.z * kFeetPerMetre;
}

void PlotReportElement::EndDrag(const ElementEditState&, double stepX, double stepY, double stepZ) {
    if (!g_Snapping || DragRefused())
        return;
    // Corners already on the grid give a sum of exactly zero below, which keeps the computed
    // result.
    const Point3D before1 = ptCorner1, before2 = ptCorner2;
    SnapToGrid(ptCorner1, stepX, stepY, stepZ);
    SnapToGrid(ptCorner2, stepX, stepY, stepZ);
    if ((ptCorner1 - before1).SquaredLength() + (ptCorner2 - before2).SquaredLength() > 0.0)
        CornersMoved();
}

void PlotReportElement::GetDescription(std::string& text) {
    GeometryToParameters();
    const char* mark = LengthMark();
    text = common::CFormat("%s.  From (%.1f%s,%.1f%s) To (%.1f%s,%.1f%s).", sName.c_str(),
                           LengthToDisplayUnits(1, ptCorner1.x), mark, LengthToDisplayUnits(1, ptCorner1.y),
                           mark, LengthToDisplayUnits(1, ptCorner2.x), mark,
                           LengthToDisplayUnits(1, ptCorner2.y), mark);
}

bool PlotReportElement::DragRefused() const {
    return g_PlotUpdateCount.load() != 0;
}

// The limit applies to the square: corners 0.03 m apart give 0.0009 and set `remove`, 0.04 m apart
// give 0.0016 and clear it.
int PlotReportElement::Check(int& remove) {
    remove = (ptCorner2 - ptCorner1).SquaredLength() <= 0.001;
    return 1;
}
