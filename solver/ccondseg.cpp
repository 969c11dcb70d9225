#include "solver/ccondseg.h"

int CCondSeg::UpdateGeometry(int withResistance) {
    pCentre.SetMidpoint(p1, p2);
    dRadius = dDiameter * 0.5;
    Point3D direction = p2 - p1;
    const double length = direction.Normalize();
    if (length > 0.0)
        pDirection = direction;
    dLength = length;
    if (withResistance) {
        dResistance = dLength * dResPerLength;
        dConductance = dResistance > 0.0 ? 1.0 / dResistance : 0.0;
    }
    return 1;
}
