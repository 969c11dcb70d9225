#pragma once

#include <string>
#include <vector>

#include "solver/soillayer.h"

class CSoil;

// The soil interpretation without a case or windows: for the soil tool, the benchmarks and
// engineers planning a survey.

/// Diameter given to probes a .srd file does not describe: half an inch, as a new case has.
inline constexpr double kHeadlessProbeDiameter = 0.5 * 0.0254;

/// The method of the first section keyword of a .srd file: 1 Wenner, 2 driven rod, 4
/// Schlumberger-Palmer, 5 instrument (GSIM); 0 without a known keyword, -1 when it cannot be read.
int SrdMethodOf(const std::string& path);

/// Fits a soil of `layers` layers (2 or 3) to the Wenner or Schlumberger-Palmer measurements of a
/// .srd file (an instrument section reads as Schlumberger-Palmer), on the interpretation's worker
/// thread, and waits for it. 1 when the fit completed; otherwise 0 and the reason in `error`.
int FitSrdFile(CSoil& soil, const std::string& path, int layers, std::string& error);

/// Root mean square of the relative differences between the model and the corrected measured
/// resistances of the included measurements, in percent.
double RmsErrorPercent(const CSoil& soil);

/// Apparent resistivities of a Wenner traverse over the layered soil, from the solver's probe
/// kernels. 1, or 0 with the reason in `error` (a soil outside the permissible range).
int WennerApparentResistivities(const std::vector<SoilLayer>& layers, const std::vector<double>& spacings,
                                std::vector<double>& resistivities, std::string& error);

/// One Schlumberger-Palmer arrangement: potential electrodes `potential` apart in the middle of
/// current electrodes `current` apart (metres, potential < current).
struct SchlumbergerSpacing {
    double potential = 0.0;
    double current = 0.0;
};

/// Apparent resistivities of Schlumberger-Palmer soundings over the layered soil, from the solver's
/// probe kernels and the method's geometric factor; as WennerApparentResistivities.
int SchlumbergerApparentResistivities(const std::vector<SoilLayer>& layers,
                                      const std::vector<SchlumbergerSpacing>& spacings,
                                      std::vector<double>& resistivities, std::string& error);
