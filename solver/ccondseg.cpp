#include "solver/ccondseg.h"

void CCondSeg::UpdateGeometry(int withResistance) {
    ptCentre.SetMidpoint(ptEnd1, ptEnd2);
    dRadius = dDiameter * 0.5;
    Point3D direction = ptEnd2 - ptEnd1;
    dLength = direction.Normalize();
    if (dLength > 0.0)
        ptDirection = direction;
    if (withResistance) {
        dResistance = dLength * dResistancePerLength;
        dConductance = dResistance > 0.0 ? 1.0 / dResistance : 0.0;
    }
}
