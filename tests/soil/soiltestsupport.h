#pragma once

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "soil/csoil.h"
#include "soil/soiltrialmodel.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "tests/common/testsupport.h"

namespace soiltest {

using commontest::RecordedUser;

constexpr double kPi = std::numbers::pi;

/// An 11-point Wenner traverse, metres: the spacings a survey of the top 30 m would use.
inline const std::vector<double> kTraverse{0.5, 1.0, 1.5, 2.0, 3.0, 5.0, 7.0, 10.0, 15.0, 20.0, 30.0};

/// The classical two-layer Wenner resistance (Tagg's series summed until its terms vanish): an
/// independent reference for the solver's image series.
inline double TaggWennerResistance(double rho1, double rho2, double h, double a) {
    const double k = (rho2 - rho1) / (rho2 + rho1);
    double sum = 0.0, kn = 1.0;
    for (int n = 1; n < 1000000 && std::fabs(kn) > 1e-18; ++n) {
        kn *= k;
        const double x = 2.0 * n * h / a;
        sum += kn * (1.0 / std::sqrt(1.0 + x * x) - 1.0 / std::sqrt(4.0 + x * x));
    }
    return rho1 * (1.0 + 4.0 * sum) / (2.0 * kPi * a);
}

/// Potential at distance r on the surface of a two-layer soil per ampere entering at a surface point:
/// the classical image series, an independent reference for any four-electrode arrangement.
inline double TwoLayerSurfacePotential(double rho1, double rho2, double h, double r) {
    const double k = (rho2 - rho1) / (rho2 + rho1);
    double sum = 1.0 / r, kn = 1.0;
    for (int n = 1; n < 1000000 && std::fabs(kn) > 1e-18; ++n) {
        kn *= k;
        sum += 2.0 * kn / std::hypot(r, 2.0 * n * h);
    }
    return rho1 / (2.0 * kPi) * sum;
}

/// Wenner resistances of a soil from the solver's probe kernel, with the controls a fit uses.
inline std::vector<double> KernelWennerResistances(const std::vector<SoilLayer>& layers,
                                                   const std::vector<double>& spacings) {
    SoilTrialModel model;
    model.vLayers = layers;
    M139Slvr solver;
    solver.AttachModel(nullptr, &model);
    std::vector<double> r;
    if (!solver.SetupSoilModel(-1.0, 0, 0))
        return r;
    for (double a : spacings)
        r.push_back(solver.Soil().WennerSoilKernel(a));
    return r;
}

/// Wenner records of the given spacings and resistances (probe length `length`, 0.5 inch probes),
/// the resistivities consistent with them.
inline void SetWennerData(CSoil& soil, const std::vector<double>& spacings, const std::vector<double>& ohms,
                          double length) {
    soil.iSoilDataCode = 1;
    soil.vSoilMeas.clear();
    for (std::size_t i = 0; i < spacings.size(); ++i) {
        CSoilMeasurement m;
        m.pSoil = &soil;
        m.dSpacing = spacings[i];
        m.dCurrentSpacing = 3.0 * spacings[i];
        m.dLength = length;
        m.dDiameter = 0.0127;
        m.dRawOhms = ohms[i];
        m.dRawRho = m.Wenner_GeometricFactor(0) * ohms[i];
        soil.vSoilMeas.push_back(m);
    }
    soil.nSoilMeas = static_cast<int>(soil.vSoilMeas.size());
    soil.dProbeLength = length;
    soil.dProbeDiameter = 0.0127;
}

/// Two-layer Wenner resistances of the traverse from Tagg's series.
inline std::vector<double> TaggWennerResistances(double rho1, double rho2, double h,
                                                 const std::vector<double>& spacings) {
    std::vector<double> r;
    for (double a : spacings)
        r.push_back(TaggWennerResistance(rho1, rho2, h, a));
    return r;
}

/// Relative difference of a to b.
inline double Relative(double a, double b) {
    return std::fabs(a - b) / std::fabs(b);
}

/// The relative deviation (a fraction) at which row k of the confidence table reaches `level` per
/// cent, interpolated linearly between the columns as the reports read it; infinity when the row
/// never reaches it.
inline double DeviationAtConfidence(const CSoil& soil, int k, double level) {
    const int n = soil.nSoilState;
    double** table = soil.dConfidenceTable;
    for (int c = 0; c < soil.nConfidenceSteps; ++c) {
        if (table[k][c] < level)
            continue;
        if (c == 0 || table[k][c] == table[k][c - 1])
            return table[n][c] / 100.0;
        const double t = (level - table[k][c - 1]) / (table[k][c] - table[k][c - 1]);
        return (table[n][c - 1] + t * (table[n][c] - table[n][c - 1])) / 100.0;
    }
    return std::numeric_limits<double>::infinity();
}

/// Whether every component of the fitted state lies within its band at `level` per cent of the
/// values in `truth` (the state's layout).
inline bool BandsHold(const CSoil& soil, const std::vector<double>& truth, double level) {
    for (int k = 0; k < soil.nSoilState; ++k)
        if (std::fabs(soil.dSoilState[k] / truth[static_cast<std::size_t>(k)] - 1.0) >
            DeviationAtConfidence(soil, k, level) * (1.0 + 1e-12))
            return false;
    return true;
}

/// Runs the whole interpretation on the worker thread and waits for it; 1 when it completed.
inline int RunAndWait(CSoil& soil) {
    if (!soil.RunInterpretation())
        return 0;
    soil.WaitForInterpretation();
    return soil.iInterpretationState == 2 ? 1 : 0;
}

}  // namespace soiltest
