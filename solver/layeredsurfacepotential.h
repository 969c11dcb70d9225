#pragma once

#include <vector>

#include "solver/soillayer.h"

/// The resistivity transform T(λ) of a layered soil (ohm-metres): the surface potential of a unit
/// point current at the surface is (1/2π)·∫ T(λ)·J0(λr) dλ. T tends to the top resistivity for
/// large λ and to the bottom one as λ → 0.
double ResistivityTransform(const std::vector<SoilLayer>& layers, double lambda);

/// The potential (volts per ampere) at horizontal distance r (metres, > 0) on the surface of the
/// layered soil from a unit current entering it at a surface point: the Hankel transform of the
/// resistivity transform, integrated numerically to about 1e-7 at every distance. NaN for no
/// layers or r ≤ 0.
double LayeredSurfacePotential(const std::vector<SoilLayer>& layers, double r);
