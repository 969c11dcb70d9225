// Series self and mutual impedances of segments (resistance and inductance).

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/messagebox.h"
#include "solver/ccondseg.h"
#include "solver/groundmodeloptions.h"
#include "solver/solvermodel.h"

namespace {

/// Permeability of free space (H/m).
constexpr double kMu0 = 1.2566370614359173e-6;
// Works out to 2e-7 H/m.
constexpr double kMu0Over2Pi = kMu0 / (2.0 * std::numbers::pi);
/// Beyond this many times the longer length the mutual inductance uses the centre distance.
constexpr double kFarFieldFactor = 100.0;
// A cosine above 0.999 means the axes lie within about 2.6 degrees of each other.
constexpr double kParallelLimit = 0.999;
// A cosine below 0.001 means within about 0.06 degrees of a right angle.
constexpr double kPerpendicularLimit = 0.001;

// A segment without a model falls back to the default options.
int ConductorImpedanceMode(const SolverModel* model) {
    return model != nullptr ? model->GetOptions().iGndConductorImpedance
                            : GroundModelOptions{}.iGndConductorImpedance;
}

}  // namespace

// Modes 1 and 2 share one formula. An unknown mode shows a message and returns 0 with z left as it
// was, so callers must test the result before using z.
int CCondSeg::SelfGroundSegmentSeriesImpedance(double omega, std::complex<double>& z) const {
    switch (ConductorImpedanceMode(pModel)) {
        case 0:
            z = {dResistance, 0.0};
            return 1;
        case 1:
        case 2:
            return SelfSeriesImpedanceFormula(omega, z);
        default:
            KyrMessageBox(
                "Invalid iGndConductorImpedance\r\nFunction CCondSeg::SelfGroundSegmentSeriesImpedance()");
            return 0;
    }
}

// Length and radius must be positive for the logarithm. With 10 m, 0.01 m and relative
// permeability 1, the bracket is ln(2000) - 0.75 = 6.85 and the inductance about 13.7 µH.
int CCondSeg::SelfSeriesImpedanceFormula(double omega, std::complex<double>& z) const {
    // Internal inductance mu_r / 4 plus the external inductance of a straight wire.
    const double inductance =
        kMu0Over2Pi * dLength * (std::log(2.0 * dLength / dRadius) - 1.0 + dRelPermeability / 4.0);
    z = {dResistance, omega * inductance};
    return 1;
}

// Mode 0 drops the coupling entirely, matching the purely resistive self impedance of that mode.
int CCondSeg::MutualGroundSegmentSeriesImpedance(const CCondSeg& q, double omega,
                                                 std::complex<double>& z) const {
    switch (ConductorImpedanceMode(pModel)) {
        case 0:
            z = {0.0, 0.0};
            return 1;
        case 1:
        case 2:
            return MutualSeriesImpedanceFormula(q, omega, z);
        default:
            KyrMessageBox(
                "Invalid iGndConductorImpedance\r\nFunction CCondSeg::MutualGroundSegmentSeriesImpedance()");
            return 0;
    }
}

int CCondSeg::MutualSeriesImpedanceFormula(const CCondSeg& q, double omega, std::complex<double>& z) const {
    const double d = ptCentre.Distance(q.ptCentre);
    const double longer = std::max(dLength, q.dLength);
    // This is the cosine of the angle between the axes provided both directions are unit vectors;
    // its sign carries the relative orientation into z.
    const double c = ptDirection.Dot(q.ptDirection);
    double p;
    // Tested first, so distant pairs skip the integrals whatever their angle. Lengths of 1 m and 2
    // m switch over beyond 200 m; at 250 m p is 2 / 250 = 0.008 m.
    if (d > kFarFieldFactor * longer)
        p = dLength * q.dLength / d;
    else if (std::fabs(c) > kParallelLimit)
        p = PairIntegralParallel(q.ptEnd1, q.ptEnd2, q.ptDirection, q.dRadius, q.dLength);
    else if (std::fabs(c) < kPerpendicularLimit)
        p = 0.0;
    else
        p = PairIntegralSkew(q.ptEnd1, q.ptEnd2, q.ptDirection, q.dLength);
    // Neumann's mutual inductance mu0 / (4 pi) · cos(theta) · P.
    z = {0.0, omega * kMu0Over2Pi * 0.5 * c * p};
    return 1;
}
