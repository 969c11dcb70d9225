// Voltage distribution factors by complex images (soil model 3).
//
// Stand-in until the complex images of layered soil land: the solver builds no complex images yet,
// so these answer an invalid VDF and the callers' validity rules apply.

#include "solver/ccondseg.h"

double CCondSeg::PointVdfComplex(const Point3D& /*point*/) const {
    return -1.0;
}

double CCondSeg::SelfVdfComplex() const {
    return -1.0;
}

double CCondSeg::MutualVdfComplex(const CCondSeg& /*q*/, int /*retry*/) const {
    return -1.0;
}
