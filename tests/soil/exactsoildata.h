#pragma once

// Exact measurements of known soils on every measuring set-up, from forward models written here and
// sharing nothing with the interpretation's: Tagg's two-layer series and the Hankel integration of a
// layered soil for probes short enough to be points, and rods integrated in closed form over the
// two-layer image series where the set-up's probes are rods (cut as the interpretation cuts them).
// A fit of such data has to give back the soil within 0.5 % in every layer resistivity and height.

#include <cmath>
#include <complex>
#include <ostream>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "soil/csoil.h"
#include "soil/gsimsoilcase.h"
#include "tests/soil/rodreference.h"
#include "tests/soil/soiltestsupport.h"
#include "tests/solver/hankelreference.h"

namespace soiltest {

enum class SetUp { kWenner, kSchlumberger, kInstrument, kDrivenRod };

/// One soil measured on one set-up; `layers` top first (the bottom layer of thickness 0).
struct ExactSoilCase {
    const char* name;
    SetUp setUp;
    std::vector<SoilLayer> layers;
};

inline void PrintTo(const ExactSoilCase& c, std::ostream* os) {
    *os << c.name;
}

/// The soils: rising, falling and steep two-layer soils, and three-layer soils with a resistive and
/// a conductive middle layer.
inline const std::vector<ExactSoilCase>& ExactSoilCases() {
    static const std::vector<ExactSoilCase> cases{
        {"WennerRising", SetUp::kWenner, {{2.0, 100.0}, {0.0, 400.0}}},
        {"WennerFalling", SetUp::kWenner, {{2.0, 400.0}, {0.0, 100.0}}},
        {"WennerSteepRise", SetUp::kWenner, {{3.0, 100.0}, {0.0, 1000.0}}},
        {"WennerResistiveMiddle", SetUp::kWenner, {{2.0, 100.0}, {5.0, 300.0}, {0.0, 50.0}}},
        {"WennerConductiveMiddle", SetUp::kWenner, {{1.5, 300.0}, {4.0, 60.0}, {0.0, 600.0}}},
        {"SchlumbergerRising", SetUp::kSchlumberger, {{2.0, 100.0}, {0.0, 400.0}}},
        {"SchlumbergerFalling", SetUp::kSchlumberger, {{4.0, 500.0}, {0.0, 50.0}}},
        {"SchlumbergerResistiveMiddle", SetUp::kSchlumberger, {{2.0, 100.0}, {5.0, 300.0}, {0.0, 50.0}}},
        {"InstrumentRods", SetUp::kInstrument, {{4.0, 100.0}, {0.0, 300.0}}},
        {"InstrumentRodsFalling", SetUp::kInstrument, {{3.0, 250.0}, {0.0, 60.0}}},
        {"InstrumentThreeLayers", SetUp::kInstrument, {{2.0, 100.0}, {5.0, 300.0}, {0.0, 50.0}}},
        {"DrivenRodRising", SetUp::kDrivenRod, {{2.0, 50.0}, {0.0, 300.0}}},
        {"DrivenRodFalling", SetUp::kDrivenRod, {{3.0, 300.0}, {0.0, 60.0}}},
    };
    return cases;
}

/// The soil as a state vector: the resistivities, then the heights of all layers but the last.
inline std::vector<double> TruthState(const ExactSoilCase& c) {
    std::vector<double> state;
    for (const SoilLayer& layer : c.layers)
        state.push_back(layer.dResistivity);
    for (std::size_t i = 0; i + 1 < c.layers.size(); ++i)
        state.push_back(c.layers[i].dThickness);
    return state;
}

inline TwoLayerSoil TwoLayers(const ExactSoilCase& c) {
    return {c.layers[0].dResistivity, c.layers[1].dResistivity, c.layers[0].dThickness};
}

/// Potential at distance r on the surface of the case's soil per ampere entering at the surface.
inline double SurfacePotential(const ExactSoilCase& c, double r) {
    if (c.layers.size() == 2)
        return TwoLayerSurfacePotential(c.layers[0].dResistivity, c.layers[1].dResistivity,
                                        c.layers[0].dThickness, r);
    return solvertest::ReferenceSurfacePotential(c.layers, r);
}

// ---- Wenner and Schlumberger-Palmer traverses, 1 cm probes (points) ----

inline const std::vector<double> kExactWennerSpacings{0.5,  1.0,  1.5,  2.0,  3.0,  5.0, 7.0,
                                                      10.0, 15.0, 20.0, 30.0, 45.0, 60.0};
/// Potential and current electrode spacings of the soundings, metres.
inline const std::vector<std::pair<double, double>> kExactSchlumbergerSpacings{
    {0.5, 2.0},  {0.5, 3.0},  {0.5, 5.0},  {1.0, 8.0},   {1.0, 12.0},  {1.0, 20.0},
    {2.0, 30.0}, {2.0, 50.0}, {5.0, 80.0}, {5.0, 120.0}, {10.0, 200.0}};
inline constexpr double kExactProbeLength = 0.01;

/// The .srd file of a Wenner or Schlumberger-Palmer case, lengths in feet and inches as it keeps them.
inline std::string ExactSrdText(const ExactSoilCase& c) {
    constexpr double ft = 3.28083989501312, inches = 39.37007874015747;
    std::string text;
    if (c.setUp == SetUp::kWenner) {
        text = "WENNER_DATA_BEGIN\n";
        for (double a : kExactWennerSpacings) {
            const double r = 2.0 * (SurfacePotential(c, a) - SurfacePotential(c, 2.0 * a));
            text += common::CFormat("%.9f, %.6f, %.12g, %.12g\n", a * ft, kExactProbeLength * inches, r,
                                    2.0 * kPi * a * r);
        }
    } else {
        text = "SCHLUMBERGER_DATA_BEGIN\n";
        for (const auto& [a, s] : kExactSchlumbergerSpacings) {
            const double r = 2.0 * (SurfacePotential(c, (s - a) / 2.0) - SurfacePotential(c, (s + a) / 2.0));
            const double factor = kPi * (s * s - a * a) / (4.0 * a);
            text += common::CFormat("%.9f, %.9f, %.6f, %.12g, %.12g\n", s * ft, a * ft,
                                    kExactProbeLength * inches, r, factor * r);
        }
    }
    return text + "END\n";
}

// ---- The eight-electrode set-up ----

/// Probe-line set-ups of these spacings (feet), processed together: the current electrode at -4 s,
/// the blue probes at -3 s .. -s, the reference at 0, the yellow probes at s .. 3 s, the current
/// return at 4 s.
inline const std::vector<double> kExactLineFeet{10.0, 20.0, 40.0};
/// Rods of 2 ft and 5/8 inch of the set-up; probes of 5 cm where the soil's reference takes points.
inline constexpr double kSetUpRodLength = 0.6096, kSetUpRodDiameter = 0.015875, kShortProbeLength = 0.05;

/// The case's measured set-ups, one per line spacing, with the transfer resistance each probe reads:
/// rods in a two-layer soil, short probes (points) otherwise.
inline std::vector<GsimSoilCase> ExactInstrumentCases(const ExactSoilCase& c) {
    const bool rods = c.layers.size() == 2;
    const double length = rods ? kSetUpRodLength : kShortProbeLength;
    std::vector<GsimSoilCase> cases;
    for (double feet : kExactLineFeet) {
        const double s = feet * 0.3048;
        // MAIN-GND, CURR-RET, PROBE-1Y .. 3Y, PROBE-1B .. 3B, REFERENCE.
        const double x[9] = {-4 * s, 4 * s, 3 * s, 2 * s, s, -3 * s, -2 * s, -s, 0.0};
        GsimSoilCase set;
        for (double at : x)
            set.vGroups.push_back({{at, 0.0, length, kSetUpRodDiameter}});
        for (int p = 2; p < 8; ++p) {
            // Current in at MAIN-GND and out at CURR-RET; the reference's potential less the probe's.
            double ohms = 0.0;
            if (rods) {
                std::vector<RodPiece> pieces;
                const double at[4] = {x[0], 0.0, x[p], x[1]};
                for (int g = 0; g < 4; ++g)
                    for (const RodPiece& piece : GoldenProbe(at[g], 0.0, length, 0.5 * kSetUpRodDiameter, g))
                        pieces.push_back(piece);
                const std::vector<double> v =
                    ConductorPotentials(TwoLayers(c), pieces, {1.0, 0.0, 0.0, -1.0});
                ohms = v[1] - v[2];
            } else {
                auto potential = [&](double point) {
                    return SurfacePotential(c, std::fabs(point - x[0])) -
                           SurfacePotential(c, std::fabs(point - x[1]));
                };
                ohms = potential(0.0) - potential(x[p]);
            }
            set.vProbeTransfer.push_back(std::vector<std::complex<double>>(8, {ohms, 0.0}));
        }
        set.dFreqStep = 20.0;
        set.sCaseName = common::CFormat("LINE%d", static_cast<int>(feet));
        set.sCaseTitle = "Exact " + set.sCaseName;
        set.sCasePath = "/cases/" + set.sCaseName;
        cases.push_back(set);
    }
    return cases;
}

// ---- The driven rod ----

/// The rod lengths of the survey, metres.
inline const std::vector<double> kExactRodLengths{0.5, 1.0, 1.5, 2.5, 3.5, 5.0, 6.5, 8.0, 10.0};
/// The rod at the origin, the voltage probe 62 m and the current return 100 m away: x, y, length,
/// diameter.
inline constexpr double kExactRod[4] = {0.0, 0.0, 1.0, 0.016};
inline constexpr double kExactRodProbe[4] = {62.0, 0.0, 0.5, 0.016};
inline constexpr double kExactRodReturn[4] = {100.0, 0.0, 0.5, 0.016};

/// Depth points of the rod as the interpretation cuts it for `interface`: the surface, every rod
/// length and the interface, and pieces of at most 1 m between them.
inline std::vector<double> RodCuts(double interface) {
    std::vector<double> cuts{0.0, interface};
    for (double length : kExactRodLengths)
        cuts.push_back(length);
    std::sort(cuts.begin(), cuts.end());
    std::vector<double> fine{0.0};
    for (std::size_t j = 1; j < cuts.size(); ++j) {
        const double span = cuts[j] - cuts[j - 1];
        const int parts = span > 1.0 ? static_cast<int>(std::floor(span + 1.0)) : 1;
        for (int k = 1; k <= parts; ++k)
            fine.push_back(cuts[j - 1] + k * span / parts);
    }
    return fine;
}

/// The .srd file of a driven-rod case: rod length (feet), resistance and apparent resistivity.
inline std::string ExactDrivenRodSrd(const ExactSoilCase& c) {
    const TwoLayerSoil soil = TwoLayers(c);
    const std::vector<double> cuts = RodCuts(soil.h);
    std::string text = "DRIVENROD_DATA_BEGIN\n";
    for (double length : kExactRodLengths) {
        std::vector<RodPiece> pieces =
            GoldenProbe(kExactRodProbe[0], 0.0, kExactRodProbe[2], 0.5 * kExactRodProbe[3], 0);
        for (const RodPiece& piece :
             GoldenProbe(kExactRodReturn[0], 0.0, kExactRodReturn[2], 0.5 * kExactRodReturn[3], 1))
            pieces.push_back(piece);
        for (std::size_t j = 1; j < cuts.size() && cuts[j] <= length + 1e-9; ++j)
            pieces.push_back({0.0, 0.0, cuts[j - 1], cuts[j], 0.5 * kExactRod[3], 2});
        const std::vector<double> v = ConductorPotentials(soil, pieces, {0.0, -1.0, 1.0});
        const double r = v[2] - v[0];
        const double factor = 2.0 * kPi * length / (std::log(8.0 * length / kExactRod[3]) - 1.0);
        text += common::CFormat("%.9f, %.12g, %.12g\n", length * 3.28083989501312, r, factor * r);
    }
    return text + "END\n";
}

}  // namespace soiltest
