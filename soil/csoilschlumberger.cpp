// The Schlumberger-Palmer method: current electrodes at ±s/2 and potential probes at ±a/2 about a
// centre, in a line.

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/cformat.h"
#include "soil/csoil.h"
#include "soil/soildatamessages.h"

namespace {

double Depth(const CSoilMeasurement& m) {
    return m.Schlumberger_EquivalentDepth();
}

}  // namespace

// Collects every fault into one text, so that the user sees them together. The tests of single
// measurements run only when perMeasurement is 1.
int CSoil::Schlumberger_SoilDataChecks(int perMeasurement) {
    using common::CFormat;
    std::string text;
    // A single measurement is refused as well as none.
    if (nSoilMeas <= 1)
        AddDataFault(text, "No Measurement Data\r\n");
    AddNonPositiveFaults(text, {{dProbeLength, kNonPositiveProbeLength},
                                {dAnalysisFrequency, kNonPositiveFrequency},
                                {dProbeDiameter, kNonPositiveProbeDiameter}});
    if (perMeasurement == 1)
        for (std::size_t i = 0; i < vSoilMeas.size(); ++i) {
            const CSoilMeasurement& m = vSoilMeas[i];
            const std::string label = SoilMeasurementName(m, static_cast<int>(i));
            // The negated comparisons also catch values that are not numbers.
            if (!(m.dRawOhms > 0.0) || !(m.dRawRho > 0.0))
                AddDataFault(text, NonpositiveResistanceText(m, static_cast<int>(i)));
            if (!(m.dCurrentSpacing > 0.0))
                AddDataFault(text, CFormat("Invalid Current Electrode Separation in %s\r\n", label.c_str()));
            if (!(m.dSpacing > 0.0))
                AddDataFault(text, CFormat("Invalid Voltage Probe Separation in %s\r\n", label.c_str()));
        }
    // RawDataConsistent is an argument here, so it is evaluated even when faults have already been
    // found.
    return ReportDataChecks(text, RawDataConsistent(kSchlumbergerMethod));
}

// Strict ordering by equivalent depth, handed to BeginProbeStart by Schlumberger_InitState.
bool CSoil::Schlumberger_CompareDepth(const CSoilMeasurement& a, const CSoilMeasurement& b) {
    return a.Schlumberger_EquivalentDepth() < b.Schlumberger_EquivalentDepth();
}

int CSoil::Schlumberger_InitState() {
    if (!BeginProbeStart("Schlumberger_InitState", Schlumberger_CompareDepth))
        return 0;
    // Taking the first and last valid measurements as shallowest and deepest relies on the order
    // given by the comparison passed above.
    const double dFirst = Depth(vSoilValidMeas.front());
    const double dLast = Depth(vSoilValidMeas.back());
    dPlotRange = 1.5 * dLast;
    if (nSoilLayers == 2) {
        LineTwoLayerStart(dFirst, dLast, true);
        return 1;
    }
    LineThreeLayerStart(dLast / 5.0);
    LayersToState(vSoilLayers);
    SetThreeLayerResistivityLimits();
    // The height range follows the measured depths but is held between 0.1 and 1000 m, the same
    // bounds that StateLimitFault tests later.
    double hLower = std::max(dFirst * dMinHeightFactor, 0.1);
    double hUpper = std::min(dLast * dMaxHeightFactor, 1000.0);
    LimitRatio(hLower, hUpper, dMaxHeightRatio);
    // The two heights are state entries 3 and 4, after the three resistivities.
    SetStateLimits(3, 5, hLower, hUpper);
    RaiseHeightLowerLimits();
    return 1;
}

int CSoil::Schlumberger_PlaceProbeSegments(int measurement) {
    const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(measurement)];
    const double s = m.dCurrentSpacing, a = m.dSpacing;
    // Positions run along the line in the order current, potential, potential, current. With s =
    // 10 and a = 2 they are -5, -1, 1 and 5, all at zero in the second coordinate.
    return PlaceFourProbes({-s / 2.0, -a / 2.0, a / 2.0, s / 2.0}, {0.0, 0.0, 0.0, 0.0}, m.dLength);
}

// Exchanges only the two spacings and leaves the resistance and resistivity as they are; a second
// call restores the first state.
void CSoil::Schlumberger_SwapSpacings() {
    for (CSoilMeasurement& m : vSoilMeas)
        std::swap(m.dSpacing, m.dCurrentSpacing);
}
