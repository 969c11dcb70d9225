#pragma once

// A two-layer soil measured along the probe line: the transfer impedances the unit sees on each
// probe, from the image series of a buried point source (an independent closed form the soil
// interpretation has to find again).

#include <array>
#include <cmath>

namespace winkyr_test {

struct TwoLayerSoil {
    double rho1 = 100.0;  ///< upper layer, ohm-m
    double rho2 = 300.0;  ///< lower layer, ohm-m
    double depth = 4.0;   ///< thickness of the upper layer, m
};

inline constexpr double kFootMetres = 0.3048;
inline constexpr double kProbeRodLength = 2.0 * kFootMetres;  // the probe rods of a new set-up

/// Surface potential per ampere at distance r of a rod from the surface to kProbeRodLength carrying a
/// uniform current: the image series of a buried point source, averaged over the rod.
inline double RodPotential(const TwoLayerSoil& soil, double r) {
    constexpr double kPi = 3.14159265358979323846;
    const double k = (soil.rho2 - soil.rho1) / (soil.rho2 + soil.rho1);
    constexpr int kPoints = 40;
    double sum = 0.0;
    for (int p = 0; p < kPoints; ++p) {
        const double z = (p + 0.5) * kProbeRodLength / kPoints;
        double v = 2.0 / std::hypot(r, z), kn = 1.0;
        for (int n = 1; n < 2000 && std::fabs(kn) > 1e-15; ++n) {
            kn *= k;
            v += 2.0 * kn *
                 (1.0 / std::hypot(r, 2.0 * n * soil.depth - z) +
                  1.0 / std::hypot(r, 2.0 * n * soil.depth + z));
        }
        sum += v;
    }
    return soil.rho1 / (4.0 * kPi) * sum / kPoints;
}

/// Transfer impedances of probes 1Y..3B on a line of spacing `s` feet as the probe line set-up
/// places them (current electrode -4s, blue probes -3s..-s, reference 0, yellow probes s..3s,
/// current return 4s): the probe's potential with the current entering at the return electrode and
/// leaving at the current electrode, less the reference's (0 on the symmetric line).
inline std::array<double, 6> LineTransfers(const TwoLayerSoil& soil, double s) {
    const double a = -4 * s * kFootMetres, b = 4 * s * kFootMetres;
    const double x[6] = {3 * s, 2 * s, s, -3 * s, -2 * s, -s};
    std::array<double, 6> ohms{};
    for (int k = 0; k < 6; ++k) {
        const double p = x[k] * kFootMetres;
        ohms[k] = RodPotential(soil, std::fabs(p - b)) - RodPotential(soil, std::fabs(p - a));
    }
    return ohms;
}

}  // namespace winkyr_test
